/*
 * Throws a lance once, then fights with the inherited leap. Until the throw, Attack only clears
 * isRunning and sets the clip's pace; the clip's StartAttack event releases the lance and sets
 * hasThrown. From then on Attack leaps, at the range StartAttack has put in attackRange.
 */
#include "enemies/Enemy_nobleLancer.h"

#include <nlohmann/json.hpp>

#include "audio/AudioController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorNames.h"
#include "platform/audio/AudioClip.h"
#include "weapons/WeaponController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_nobleLancer>("Enemy_nobleLancer");

}  // namespace

void Enemy_nobleLancer::Settings(eng::SettingsVisitor& s) {
    Enemy_stealth::Settings(s);
    s("shootSound", shootSound);
    s("shootPower", shootPower);
    s("shootPowerGain", shootPowerGain);
    s("leapRange", leapRange);
}

void Enemy_nobleLancer::AnimatorUses(eng::AnimatorNames& names) const {
    Enemy_stealth::AnimatorUses(names);
    names.triggers.push_back("Leap");
    names.events = {"StartAttack"};
}

void Enemy_nobleLancer::Init() {
    // The stealth start-up has already chosen the one movement (the ladder for a noble below
    // the second floor, else the chase); starting a second chase here would only fight it.
    Enemy_stealth::Init();
    weaponCont = object().GetComponentInChildren<WeaponController>();
}

void Enemy_nobleLancer::Attack() {
    if (!hasThrown) {
        // The throw clip follows and throws at its release.
        isRunning = false;
        if (anim) anim->speed = timeFactor + 1;
        return;
    }
    if (anim) {
        // A pending Attack trigger is cleared so that it cannot start the throw clip beside the
        // leap.
        anim->ResetTrigger("Attack");
        anim->SetTrigger("Leap");
    }
    Leap();
}

void Enemy_nobleLancer::OnAnimationEvent(std::string_view name) {
    if (name == "StartAttack") StartAttack();
    Enemy_stealth::OnAnimationEvent(name);
}

void Enemy_nobleLancer::StartAttack() {
    // Once hasThrown is set, a repeated event does nothing. With no player the flag stays false,
    // so a later event can still throw.
    if (isHit || gameOver || hasThrown || !weaponCont) return;
    eng::Object* target = PlayerObject();
    if (!target) return;
    hasThrown = true;
    if (audioCont && shootSound) audioCont->PlaySound(shootSound);
    // By default, a timeFactor of 0.5 gives 150 + 25 x 0.5 = 162.5.
    weaponCont->Shoot(ShootPower(timeFactor), true, false, target->transform().position());
    weaponCont.Reset();
    if (anim) anim->speed = 1;
    const float y = transform().position().y;
    if (y < secondFloorHeight - secondFloorMargin) toLadder = true;
    attackRange = leapRange;
    turnBeforeAttack = false;
    // A noble climbs from anywhere below the second floor, even within the margin that the test
    // above leaves out.
    if (y < secondFloorHeight && isNoble) toLadder = true;
    RunSomewhere();
}

void Enemy_nobleLancer::DumpState(nlohmann::json& out) const {
    Enemy_stealth::DumpState(out);
    out["hasThrown"] = hasThrown;
}
