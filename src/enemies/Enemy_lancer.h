#pragma once
// The lancer: chases, stops and throws its lance at the player, then flees to the nearest exit
// (not scared: it keeps nothing to fight with).
#include <string_view>

#include "enemies/EnemyController.h"
#include "platform/Asset.h"
#include "platform/Handle.h"

namespace eng {
struct AudioClip;
}

class WeaponController;

class Enemy_lancer : public EnemyController {
public:
    // ---- scene settings ----
    /// Played at the throw.
    eng::Asset<eng::AudioClip> shootSound;
    /// Throw speed (units/s): shootPower + shootPowerGain x timeFactor.
    float shootPower = 150;
    float shootPowerGain = 50;

    // ---- found at start-up ----
    eng::Ref<WeaponController> weaponCont;

    void Init() override;
    /// Stops and winds up, faster with the difficulty.
    void Attack() override;
    /// The throw (animation event).
    void StartAttack();

    float ShootPower(float factor) const { return shootPower + shootPowerGain * factor; }

    void OnAnimationEvent(std::string_view name) override;
    void Settings(eng::SettingsVisitor& s) override;
};
