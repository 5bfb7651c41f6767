#include "enemies/Enemy_axe.h"

#include "platform/Object.h"
#include "weapons/WeaponController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_axe>("Enemy_axe");

}  // namespace

void Enemy_axe::Init() {
    EnemyController::Init();
    weaponCont = object().GetComponentInChildren<WeaponController>();
}

void Enemy_axe::Attack() {
    // Without this it would swing at the air forever once the player has moved off.
    StartRoutine(WaitToRunAgain());
}

void Enemy_axe::OnAnimationEvent(std::string_view name) {
    if (!weaponCont) return;
    if (name == "ArmWeapon")
        weaponCont->SetCanAttack(!isHit && !gameOver);
    else if (name == "DisarmWeapon")
        weaponCont->SetCanAttack(false);
}
