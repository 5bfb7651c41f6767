#pragma once
// The jester: runs across the arena towards the mirror of where it came in and does no harm. The
// player who smashes it pays: the picture turns upside down for a while, or, under the freeze
// ability, every enemy freezes instead.
#include "enemies/EnemyController.h"
#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
}

class CameraController;

class Enemy_jester : public EnemyController {
public:
    // ---- scene settings ----
    /// The laugh of the trick.
    eng::Asset<eng::AudioClip> attackLaugh;
    /// The burst where it was smashed.
    eng::TemplateRef particles;
    /// The sound of the freeze.
    eng::Asset<eng::AudioClip> freeze;
    /// Where it runs: this times the x it came in at (-2: across the arena and beyond the middle),
    /// held within the arena's strip.
    float destinationFactor = -2;
    /// Depth of the burst: in front of the fighters.
    float particlesDepth = -50;

    // ---- collaborators ----
    eng::Ref<CameraController> cameraCont;

    // ---- state ----
    bool isAbilityActive = false;

    // ---- overrides, in slot order ----
    void Init() override;
    void CheckAbility(bool onEscape) override;
    /// Harmless: the animation capers.
    void Attack() override;
    void PlayerCollision(eng::Vec3 collisionDirection) override;

    void Settings(eng::SettingsVisitor& s) override;
};
