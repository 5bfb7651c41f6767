/*
 * Throws a weapon in two steps: Attack halts the run and speeds up the animation, whose
 * StartAttack event then does the throw. The weapon found at start-up is dropped after one throw.
 * With or without a throw, the event restores normal animation speed and sends the lancer off.
 */
#include "enemies/Enemy_lancer.h"

#include "audio/AudioController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "weapons/WeaponController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_lancer>("Enemy_lancer");

}  // namespace

void Enemy_lancer::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("shootSound", shootSound);
    s("shootPower", shootPower);
    s("shootPowerGain", shootPowerGain);
}

void Enemy_lancer::Init() {
    EnemyController::Init();
    weaponCont = object().GetComponentInChildren<WeaponController>();
}

void Enemy_lancer::Attack() {
    isRunning = false;
    if (anim) anim->speed = timeFactor + 1;
}

void Enemy_lancer::OnAnimationEvent(std::string_view name) {
    if (name == "StartAttack") StartAttack();
}

void Enemy_lancer::StartAttack() {
    // A lancer already hit, or one caught by the game's end, neither throws nor starts to flee.
    if (isHit || gameOver) return;
    eng::Object* target = PlayerObject();
    // Thrown once: a lancer without its lance only flees.
    if (weaponCont && target) {
        if (audioCont && shootSound) audioCont->PlaySound(shootSound);
        // With the default settings, a timeFactor of 0.5 gives 150 + 50 x 0.5 = 175.
        weaponCont->Shoot(ShootPower(timeFactor), true, false, target->transform().position());
        weaponCont.Reset();
    }
    if (anim) anim->speed = 1;
    isEscaping = true;
    RunSomewhere();
    if (rotateHelper) rotateHelper->transform().SetLocalRotation(eng::Quat{});
}
