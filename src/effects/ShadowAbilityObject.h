#pragma once
// The shadow a smashed knight leaves under the shadow ability: it shoots up, brakes, dives at a
// random place of the arena and, once diving, blows up on the first platform its trigger meets,
// killing the enemies around it (never the player). A dive that finds no platform falls out of
// the arena, whose boundary removes it.
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
class RigidBody2D;
}  // namespace eng

class AudioController;
class SpawnController;

class ShadowAbilityObject : public eng::Component {
public:
    // ---- scene settings ----
    /// Made where the shadow blows up.
    eng::TemplateRef explosion;
    eng::Asset<eng::AudioClip> shadowStart;
    eng::Asset<eng::AudioClip> shadowExplosion;
    /// The rise: straight up at riseSpeed, each frame a whole-number sideways wobble drawn from
    /// [-riseWobble, riseWobble), until the height reaches riseHeight.
    float riseHeight = 100;
    float riseSpeed = 200;
    int riseWobble = 20;
    /// The brake at the top: this linear drag for brakeTime seconds.
    float brakeDrag = 100;
    float brakeTime = 0.1f;
    /// The dive's target: a whole-number x in [-targetRange, targetRange) at diveFloor height,
    /// pulled towards with diveForce every frame while above diveFloor.
    int targetRange = 270;
    float diveFloor = -15;
    float diveForce = 200;
    /// The blast: enemies closer than this die.
    float blastRadius = 50;

    // ---- found before the first frame ----
    eng::Ref<eng::RigidBody2D> rig;
    eng::Ref<SpawnController> spawnCont;
    eng::Ref<AudioController> audioCont;

    // ---- state ----
    /// False until the dive begins: only a diving shadow blows up.
    bool hasTurnedBack = false;
    /// Where the dive goes (x at diveFloor); set at the top of the rise.
    float targetX = 0;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    eng::Routine Movement();
    /// The blast where it stands: sound, area blast, the explosion's copy, and the shadow goes.
    void Explode();

private:
    bool exploded_ = false;
};
