#pragma once
// The great lancer's spear: armed from the start, it strikes the player once, stays stuck in
// him and sends its lancer running. It never hurts enemies.
#include "platform/Handle.h"
#include "weapons/WeaponController.h"

class Enemy_greatLancer;

class GreatSpearController : public WeaponController {
public:
    /// The spear has struck once.
    bool hasAttacked = false;
    eng::Ref<Enemy_greatLancer> lancer;

    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;
};
