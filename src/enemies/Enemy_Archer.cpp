/*
 * Shoots through animation events: CreateArrow puts an arrow in the hand, ShootArrow releases it,
 * and WaitToShoot pauses before setting the "Attack" trigger again. The first two share
 * arrowInstance, which holds the arrow only until it is shot. Being hit stops all three steps, and
 * AbilityArrowPlus can end the archer through the base class's death.
 */
#include "enemies/Enemy_Archer.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorNames.h"
#include "platform/audio/AudioClip.h"
#include "player/Ability.h"
#include "weapons/ArrowController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_Archer>("Enemy_Archer");

}  // namespace

void Enemy_Archer::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("arrow", arrow);
    s("isNoble", isNoble);
    s("shootSound", shootSound);
    s("arrowParent", arrowParent);
    s("shootPower", shootPower);
    s("shootPowerGain", shootPowerGain);
    s("nobleAttackRange", nobleAttackRange);
    s("arrowDepth", arrowDepth);
    s("arrowHoldAngle", arrowHoldAngle);
    s("waitToShoot", waitToShoot);
    s("waitToShootDrop", waitToShootDrop);
    s("maxAbilityArrows", maxAbilityArrows);
}

void Enemy_Archer::AnimatorUses(eng::AnimatorNames& names) const {
    EnemyController::AnimatorUses(names);
    // Replaces the whole event list; the names must match those compared in OnAnimationEvent.
    names.events = {"CreateArrow", "ShootArrow", "WaitToShoot"};
}

void Enemy_Archer::Init() {
    EnemyController::Init();
    // Set after the base Init, so the noble range stands whatever the base does.
    if (isNoble) attackRange = nobleAttackRange;
    // Every touch of the player fells an archer, however slow.
    minPushingForce = 0;
    abilityArrowCount = 0;
}

void Enemy_Archer::Attack() {
    isRunning = false;
}

void Enemy_Archer::OnAnimationEvent(std::string_view name) {
    if (name == "CreateArrow")
        CreateArrow();
    else if (name == "ShootArrow")
        ShootArrow();
    else if (name == "WaitToShoot")
        StartRoutine(WaitToShoot());
}

void Enemy_Archer::CreateArrow() {
    if (!arrow || isHit) return;
    // One arrow on the string at a time: a drawn one not yet shot stays.
    if (arrowInstance && arrowInstance->object().parent()) return;
    const eng::Object* proto = arrow->Prototype();
    const eng::Vec3 p = transform().position();
    eng::Object* copy = world().Instantiate(*arrow, {p.x, p.y, arrowDepth},
                                            proto ? proto->transform().localRotation() : eng::Quat{},
                                            arrowParent ? arrowParent.get() : &object());
    if (!copy) return;
    // The prototype's local offset replaces the spawn position, so the arrow sits alike in the
    // hand wherever the archer stands.
    copy->transform().SetLocalPosition(proto ? proto->transform().localPosition() : eng::Vec3{});
    copy->transform().SetLocalEulerAngles({0, 0, arrowHoldAngle});
    arrowInstance = copy->GetComponent<ArrowController>();
}

void Enemy_Archer::ShootArrow() {
    if (isHit || gameOver) return;
    ArrowController* a = arrowInstance.get();
    eng::Object* target = PlayerObject();
    if (!a || !target) return;
    PlaySound(shootSound);
    if (abilityIndex == ability::RicochetArrows && !isNoble)
        a->SetRicochetAbility(ArrowController::kRicochet, this);
    // With timeFactor 0.5 the default power is 200 + 50 x 0.5 = 225.
    a->Shoot(ShootPower(timeFactor), isNoble, true, target->transform().position());
    // Forgetting the shot arrow lets the next CreateArrow make a new one.
    arrowInstance.Reset();
}

eng::Routine Enemy_Archer::WaitToShoot() {
    // With the defaults, timeFactor 0.5 waits 1 - 1 x 0.5 = 0.5 s; from 1 upwards nothing is left
    // to wait.
    co_await eng::Seconds(waitToShoot - waitToShootDrop * timeFactor);
    if (isHit || gameOver) co_return;
    if (anim) anim->SetTrigger("Attack");
}

// TriggerDie leaves isHit as it is, and Die reports that flag with the kill before setting it.
// Further arrows do no harm, as Die returns at once when isDead is set.
void Enemy_Archer::AbilityArrowPlus() {
    ++abilityArrowCount;
    // Killed by its own arrows: a kill by enemies, not by the player.
    if (abilityArrowCount > maxAbilityArrows) TriggerDie();
}
