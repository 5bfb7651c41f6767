/*
 * Steps the x and y scale together and turns round once x has passed a bound, so the scale may
 * overshoot by up to one step.
 */
#include "effects/TextSizeOscillator.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace {
const bool kRegistered = eng::RegisterComponent<TextSizeOscillator>("TextSizeOscillator");
}

void TextSizeOscillator::Settings(eng::SettingsVisitor& s) {
    s("sizeBoundaries", sizeBoundaries);
    s("isShrinking", isShrinking);
}

void TextSizeOscillator::Update() {
    const float lo = sizeBoundaries.x, hi = sizeBoundaries.y;
    // The whole range takes one second: with bounds 0.75 and 1, a 0.02 s frame moves 0.005.
    const float step = (hi - lo) * world().clock().deltaTime();
    eng::Vec3 s = transform().localScale();
    if (s.x <= hi && !isShrinking) {
        s.x += step;
        s.y += step;
        if (s.x > hi) isShrinking = true;
    } else if (s.x >= lo && isShrinking) {
        s.x -= step;
        s.y -= step;
        if (s.x < lo) isShrinking = false;
    }
    transform().SetLocalScale(s);
}
