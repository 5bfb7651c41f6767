/*
 * Starts a routine that widens x and y by the same amount each frame and destroys the object once
 * x reaches the limit.
 */
#include "effects/ShockwaveScript.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace {
const bool kRegistered = eng::RegisterComponent<ShockwaveScript>("ShockwaveScript");
}

void ShockwaveScript::Settings(eng::SettingsVisitor& s) {
    s("fullScale", fullScale);
    s("growth", growth);
}

void ShockwaveScript::Start() {
    StartRoutine(Shock());
}

eng::Routine ShockwaveScript::Shock() {
    eng::Clock& clock = world().clock();
    // Only x is tested, so an object already at fullScale goes without a frame of growth.
    while (transform().localScale().x < fullScale) {
        const float grow = growth * clock.deltaTime() * clock.timeScale();
        const eng::Vec3 s = transform().localScale();
        transform().SetLocalScale({s.x + grow, s.y + grow, s.z});
        co_await eng::NextFrame();
    }
    world().Destroy(&object());
}
