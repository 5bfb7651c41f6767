#pragma once
// The axe man: chases and swings its axe while the player is in reach. The swing itself arms and
// disarms the axe through its animation's events; between swings it hurts no one.
#include <string_view>

#include "enemies/EnemyController.h"
#include "platform/Handle.h"

class WeaponController;

class Enemy_axe : public EnemyController {
public:
    eng::Ref<WeaponController> weaponCont;

    void Init() override;
    /// The swing is the animation's; once the player is out of reach the axe man chases again.
    void Attack() override;

    void OnAnimationEvent(std::string_view name) override;
};
