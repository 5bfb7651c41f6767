/*
 * Awake() starts a coroutine that looks up the root only after the wait, so reparenting in the
 * meantime changes what is destroyed.
 */
#include "effects/AutoDestruct.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace {
const bool kRegistered = eng::RegisterComponent<AutoDestruct>("AutoDestruct");
}

void AutoDestruct::Settings(eng::SettingsVisitor& s) {
    s("waitTime", waitTime);
}

void AutoDestruct::Awake() {
    StartRoutine(Destruct());
}

eng::Routine AutoDestruct::Destruct() {
    co_await eng::Seconds(waitTime);
    world().Destroy(object().Root());
}
