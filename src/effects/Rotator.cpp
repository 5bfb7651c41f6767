/*
 * Turns the object each frame by its per-axis rate times that frame's step, so the spin speed does
 * not depend on the frame rate.
 */
#include "effects/Rotator.h"

#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace {
const bool kRegistered = eng::RegisterComponent<Rotator>("Rotator");
}

void Rotator::Settings(eng::SettingsVisitor& s) {
    s("rotation", rotation);
    s("isUnscaled", isUnscaled);
}

void Rotator::Update() {
    const eng::Clock& c = world().clock();
    transform().Rotate(rotation * (isUnscaled ? c.unscaledDeltaTime() : c.deltaTime()));
}
