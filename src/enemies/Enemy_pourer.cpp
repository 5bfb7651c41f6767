/*
 * Claims a pourer place, runs to its x position and pours there in a loop driven by animation
 * events. TriggerAttackAnim fires the Attack trigger; StartPouring creates the lead, waits out the
 * pour and fires Stop. The place taken in Init is held through point until Die or OnDestroy
 * releases it.
 */
#include "enemies/Enemy_pourer.h"

#include "arena/PourerPoint.h"
#include "arena/SpawnController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "weapons/LeadController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_pourer>("Enemy_pourer");

}  // namespace

void Enemy_pourer::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("lead", lead);
    s("pourTimeBase", pourTimeBase);
    s("pourTimeGain", pourTimeGain);
    s("tipSpeedGain", tipSpeedGain);
}

void Enemy_pourer::AnimatorUses(eng::AnimatorNames& names) const {
    EnemyController::AnimatorUses(names);
    names.triggers.push_back("Stop");
    names.events = {"TriggerAttackAnim", "StartPouring"};
}

void Enemy_pourer::Init() {
    leadInstance.Reset();
    toSomewhereElse = true;
    spawnCont = world().FindObjectOfType<SpawnController>();
    point = spawnCont ? spawnCont->GetFreePourerPoint(transform().position()) : nullptr;
    if (!point) {
        // Nowhere to stand: it never comes, and no kill is reported.
        world().Destroy(&object());
    } else {
        point->Take(&object());
        otherDestination = point->transform().position().x;
    }
    // The base start-up comes last, so toSomewhereElse and otherDestination are already set when
    // it chooses the movement.
    EnemyController::Init();
}

void Enemy_pourer::Attack() {
    // With tipSpeedGain 0.5 and timeFactor 0.5 the speed is 1 / 0.75, about 1.33. The product of
    // the two must stay below 1, or the divisor reaches zero or turns negative.
    if (anim) anim->speed = 1 / (1 - tipSpeedGain * timeFactor);
}

void Enemy_pourer::OnAnimationEvent(std::string_view name) {
    if (name == "TriggerAttackAnim")
        TriggerAttackAnim();
    else if (name == "StartPouring")
        StartRoutine(StartPouring());
}

void Enemy_pourer::TriggerAttackAnim() {
    // Its clips ask for the next pour at the end of each; one that is leaving pours no more.
    if (isHit || gameOver || isEscaping) return;
    if (anim) anim->SetTrigger("Attack");
}

eng::Routine Enemy_pourer::StartPouring() {
    if (!isHit && !gameOver && lead) {
        const eng::Object* proto = lead->Prototype();
        leadInstance = world().Instantiate(*lead, transform().position(),
                                           proto ? proto->transform().rotation() : eng::Quat{}, &object());
        // The stream and this routine share one duration, so Stop fires as the pour's time runs
        // out: by default 2 + 2 x 0.5 = 3 seconds at timeFactor 0.5.
        const float pourTime = PourTime(timeFactor);
        if (eng::Object* l = leadInstance.get())
            if (auto* leadCont = l->GetComponentInChildren<LeadController>())
                leadCont->StartPouring(pourTime);
        co_await eng::Seconds(pourTime);
    }
    if (anim) anim->SetTrigger("Stop");
}

eng::Routine Enemy_pourer::Die() {
    if (eng::Object* l = leadInstance.get())
        if (auto* leadCont = l->GetComponentInChildren<LeadController>()) leadCont->isAborted = true;
    StartRoutine(EnemyController::Die());
    // The place is freed without waiting for the base death routine to finish.
    if (point) point->Release(&object());
    co_await eng::NextFrame();
}

void Enemy_pourer::OnDestroy() {
    // Gone without dying (it left by an exit, or the arena was swept): its place is free again.
    if (point) point->Release(&object());
}
