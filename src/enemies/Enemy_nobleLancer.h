#pragma once
// The noble lancer: a stealth fighter in finery that first throws its lance at the player, then
// closes in and leaps at him like a hidden stabber (never invisible: it is the noble variant).
#include <string_view>

#include "enemies/Enemy_stealth.h"
#include "platform/Asset.h"
#include "platform/Handle.h"

namespace eng {
struct AudioClip;
}

class WeaponController;

class Enemy_nobleLancer : public Enemy_stealth {
public:
    Enemy_nobleLancer() { minBreakingVelocity = 50; }
    Enemy_nobleLancer(const Enemy_nobleLancer&) = default;

    // ---- scene settings ----
    /// Played at the throw.
    eng::Asset<eng::AudioClip> shootSound;
    /// Throw speed (units/s): shootPower + shootPowerGain x timeFactor.
    float shootPower = 150;
    float shootPowerGain = 25;
    /// The reach of the leap once the lance is gone.
    std::int32_t leapRange = 15;

    // ---- found at start-up ----
    eng::Ref<WeaponController> weaponCont;

    // ---- state ----
    bool hasThrown = false;

    void Init() override;
    /// The throw pose before the throw, the stealth leap after it.
    void Attack() override;
    /// The throw (animation event).
    void StartAttack();

    float ShootPower(float factor) const { return shootPower + shootPowerGain * factor; }
    bool GetHasThrown() const { return hasThrown; }

    void OnAnimationEvent(std::string_view name) override;
    void AnimatorUses(eng::AnimatorNames& names) const override;
    void DumpState(nlohmann::json& out) const override;
    void Settings(eng::SettingsVisitor& s) override;
};
