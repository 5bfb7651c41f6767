#pragma once
// The bomber: climbs to the second floor, chases along it and leaps at the player with its fuse
// lit, spinning, to explode on him (he loses life) or on the ground (he does not). The blast
// kills every other enemy near it. Touching a bomber sets it off too. Under the defusing ability
// a touch only lights the fuse: the bomber drops and goes off on the ground, harmless to the
// player.
#include "enemies/EnemyController.h"
#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
class AudioSource;
}  // namespace eng

class Enemy_demoltion : public EnemyController {
public:
    // ---- scene settings ----
    /// Damage of a blast on the player.
    float damage = 5;
    /// Read by nothing; the blast's reach is blastRadius.
    float explosionRange = 5;
    /// The flat blast near a floor and the round one in the air.
    eng::TemplateRef explosion;
    eng::TemplateRef circularExplosion;
    eng::Asset<eng::AudioClip> explosionSound;
    /// Played when the fuse is lit.
    eng::Asset<eng::AudioClip> ignition;
    /// Height of a bomber's root standing on the ground floor.
    float firstFloor = 10;
    /// Other enemies this close to a blast die in it.
    float blastRadius = 100;
    /// A blast this far above a floor still counts as on it; the flat blast is raised by
    /// flatBlastRise so it stands on the floor, and both are drawn at blastDepth.
    float floorBand = 5;
    float flatBlastRise = 10;
    float blastDepth = -20;
    /// Force factor of the leap at the player.
    float leapForce = 1000;
    /// Degrees the bomber turns each frame of its flight.
    float spinPerFrame = 1;

    // ---- found at start-up ----
    /// The bomber's own channel: the fuse's hiss.
    eng::Ref<eng::AudioSource> audioSource;

    // ---- state ----
    /// The fuse is lit: the bomber goes off when it touches the ground.
    bool isAttacking = false;
    bool isExplodingOnPlayer = true;
    bool canRotate = true;

    // ---- overrides, in slot order ----
    void Init() override;
    void CheckAbility(bool onEscape) override;
    /// The leap.
    void Attack() override;

    /// Replaces the base contact handling: a touch by the player or, once lit, the ground.
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;
    void Settings(eng::SettingsVisitor& s) override;

    /// The blast: sound, picture, damage (when `hurtPlayer`), the bomber's death, the enemies
    /// around it; then the bomber is gone.
    void Explode(bool hurtPlayer, eng::Vec3 direction);
    /// Spins the bomber while it flies.
    eng::Routine RotateWhileJump();

    bool GetIsAttacking() const { return isAttacking; }
    bool GetIsExplodingOnPlayer() const { return isExplodingOnPlayer; }

private:
    /// The fuse catches: the bomber stops running, hisses and spins.
    void Ignite();
    /// Lights the fuse and lets the bomber drop where it is (the defusing ability's touch).
    void LightFuse();
    int groundContacts_ = 0;  // ground shapes the root touches now
};
