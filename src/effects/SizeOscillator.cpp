/*
 * Scales the object between two sizes in one of two modes picked by isLooping. Without it, Start
 * runs ChangeSize once and the object is destroyed; with it, Update steps the scale and uses
 * isShrinking to remember the direction.
 */
#include "effects/SizeOscillator.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace {
const bool kRegistered = eng::RegisterComponent<SizeOscillator>("SizeOscillator");
}

void SizeOscillator::Settings(eng::SettingsVisitor& s) {
    s("startsize", startsize);
    s("goalsize", goalsize);
    s("oscillationTime", oscillationTime);
    s("isLooping", isLooping);
    s("isShrinking", isShrinking);
}

void SizeOscillator::SetFlat(float x, float y) {
    transform().SetLocalScale({x, y, 0});
}

void SizeOscillator::Start() {
    if (!isLooping) StartRoutine(ChangeSize());
}

eng::Routine SizeOscillator::ChangeSize() {
    transform().SetLocalScale(startsize);
    const eng::Vec3 from = startsize, to = goalsize;
    for (int half = 0; half < 2; ++half) {
        const eng::Vec3 a = half == 0 ? from : to, b = half == 0 ? to : from;
        // An oscillationTime of 0 skips this loop, so the division below is never reached with 0.
        for (float t = 0; t < oscillationTime; t += world().clock().deltaTime()) {
            const float k = t / oscillationTime;
            SetFlat(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k);
            co_await eng::NextFrame();
        }
        // The last k in the loop stays below 1, so the end size is set here.
        SetFlat(b.x, b.y);
    }
    world().Destroy(&object());
}

void SizeOscillator::Update() {
    if (!isLooping) return;
    const float dt = world().clock().deltaTime();
    const eng::Vec3 s = transform().localScale();
    if (isShrinking && s.x > startsize.x) {
        const float nx = s.x + (startsize.x - goalsize.x) * dt, ny = s.y + (startsize.y - goalsize.y) * dt;
        SetFlat(nx, ny);
        if (nx <= startsize.x) isShrinking = false;
    } else {
        // The full difference takes one second: from 1 to 1.2, a 0.02 s frame adds 0.004. Only x
        // decides when to turn.
        const float nx = s.x + (goalsize.x - startsize.x) * dt, ny = s.y + (goalsize.y - startsize.y) * dt;
        SetFlat(nx, ny);
        if (nx >= goalsize.x) isShrinking = true;
    }
}
