/*
 * Throws on an animation event and then waits, frame by frame, until SetIsConnected(true) marks
 * the catch, or a hit or the end of the game breaks the wait. On death the boomerang is either
 * sent hunting or dropped, and abilityStarted keeps the two apart.
 */
#include "enemies/Enemy_boomerang.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorNames.h"
#include "player/Ability.h"
#include "weapons/BoomerangController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_boomerang>("Enemy_boomerang");

}  // namespace

void Enemy_boomerang::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("shootPower", shootPower);
    s("shootPowerGain", shootPowerGain);
}

void Enemy_boomerang::AnimatorUses(eng::AnimatorNames& names) const {
    EnemyController::AnimatorUses(names);
    names.triggers.push_back("Catch");
    names.events = {"ShootBoomerang"};
}

void Enemy_boomerang::Init() {
    isConnected = true;
    canConnect = true;
    EnemyController::Init();
    boomCont = object().GetComponentInChildren<BoomerangController>();
    // Read once here, so a later SetAbilityIndex does not change it.
    isAbilityActive = abilityIndex == ability::HuntingBoomerang;
}

void Enemy_boomerang::Attack() {
    if (anim) anim->speed = timeFactor + 1;
}

void Enemy_boomerang::OnAnimationEvent(std::string_view name) {
    if (name == "ShootBoomerang") StartRoutine(ShootBoomerang());
}

eng::Routine Enemy_boomerang::ShootBoomerang() {
    if (isHit || gameOver) co_return;
    BoomerangController* b = boomCont.get();
    eng::Object* target = PlayerObject();
    // Only from the hand: a throw while it is still away would tear it out of its flight.
    if (!b || !target || !isConnected) co_return;
    b->Shoot(ShootPower(timeFactor), false, true, target->transform().position());
    // Must be cleared before the loop below, which would otherwise end at once and play the catch.
    isConnected = false;
    hasAttacked = true;
    while (!isConnected && !isHit && !gameOver) co_await eng::NextFrame();
    if (anim) anim->SetTrigger(gameOver ? "Run" : "Catch");
}

// The hunt starts before the base call because that starts Die, which drops the boomerang unless
// abilityStarted is set. The isHit test keeps a second contact from triggering it again.
void Enemy_boomerang::PlayerCollision(eng::Vec3 collisionDirection) {
    if (isAbilityActive && !isConnected && !isHit && boomCont) {
        boomCont->TriggerAbility();
        abilityStarted = true;
    }
    EnemyController::PlayerCollision(collisionDirection);
}

eng::Routine Enemy_boomerang::Die() {
    // The base sets isDead, so a repeated call skips the drop. This must run before the base
    // routine, which ends by destroying the enemy.
    if (!isDead) {
        if (boomCont && !abilityStarted) boomCont->Drop(isConnected);
        canConnect = false;
    }
    co_await EnemyController::Die();
}
