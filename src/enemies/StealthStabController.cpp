/*
 * Passes the HurtPlayer event of the hand's animation up to the Enemy_stealth on the root object,
 * looked up once in Start.
 */
#include "enemies/StealthStabController.h"

#include "enemies/Enemy_stealth.h"
#include "platform/Object.h"
#include "platform/anim/AnimatorNames.h"

namespace {

const bool kRegistered = eng::RegisterComponent<StealthStabController>("StealthStabController");

}  // namespace

void StealthStabController::Start() {
    enemyCont = object().Root()->GetComponent<Enemy_stealth>();
}

void StealthStabController::AnimatorUses(eng::AnimatorNames& names) const {
    names.events = {"HurtPlayer"};
}

void StealthStabController::OnAnimationEvent(std::string_view name) {
    if (name == "HurtPlayer") HurtPlayer();
}

void StealthStabController::HurtPlayer() {
    // The enemy itself drops the stab when it is not connected or is already hit.
    if (enemyCont) enemyCont->HurtPlayer();
}
