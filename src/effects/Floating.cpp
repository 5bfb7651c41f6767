/*
 * Awake() fixes the rest position, the slide vector and the goal; the two coroutines then place
 * the element from these, frame by frame. Offsets are taken from the rest position and not added
 * up, so frame times cause no drift. Float() ends on the goal and FloatBack() on the rest
 * position.
 */
#include "effects/Floating.h"

#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
const bool kRegistered = eng::RegisterComponent<Floating>("Floating");
constexpr float kFirstStep = 0.01f;  // the slide's clock starts a hair in, so its first frame moves
}  // namespace

void Floating::Settings(eng::SettingsVisitor& s) {
    s("floatTime", floatTime);
    s("floatDirection", floatDirection);
    s("isConstant", isConstant);
    s("constantDirection", constantDirection);
    s("bumpX", bumpX);
    s("bumpY", bumpY);
    s("waitTime", waitTime);
}

void Floating::Awake() {
    if (isConstant) {
        realFloatDirection = constantDirection;
    } else {
        // Fractions of what the element's canvas spans, in the units its position is in; outside a
        // canvas, of the window.
        eng::Vec2 span{static_cast<float>(world().input().screenWidth()),
                       static_cast<float>(world().input().screenHeight())};
        if (auto* rt = GetComponent<eng::RectTransform>())
            if (eng::Canvas* c = rt->canvas()) span = c->size();
        realFloatDirection = {floatDirection.x * span.x, floatDirection.y * span.y};
    }
    // The layout places the element; its place is where it rests.
    if (auto* rt = GetComponent<eng::RectTransform>()) rt->SyncChain();
    // Read only after SyncChain(), or the slide would start from a place the layout has not set
    // yet.
    defaultPosition = transform().localPosition();
    goalPos = {defaultPosition.x + realFloatDirection.x, defaultPosition.y + realFloatDirection.y, 0};
}

void Floating::Place(eng::Vec2 offset) {
    transform().SetLocalPosition({defaultPosition.x + offset.x, defaultPosition.y + offset.y, 0});
}

eng::Routine Floating::Float() {
    co_await eng::RealSeconds(waitTime);
    const eng::Vec2 v = realFloatDirection;
    const eng::Vec2 bump{bumpX, bumpY};
    // With a floatTime of 1 the way out takes 0.6 s and the settling 0.4 s. A floatTime of 0 skips
    // both loops and lands on the goal directly.
    const float out = 0.6f * floatTime, back = 0.4f * floatTime;
    for (float t = kFirstStep; t < out; t += world().clock().unscaledDeltaTime()) {
        const float k = t / out;
        // For v.x = 100 and bump.x = 20, half the time gives 60 and the end nears 120; the second
        // loop then brings it down to 100. The bump is added as signed, so it overshoots only if
        // it points the same way as the slide.
        Place({k * (v.x + bump.x), k * (v.y + bump.y)});
        co_await eng::NextFrame();
    }
    for (float t = kFirstStep; t < back; t += world().clock().unscaledDeltaTime()) {
        const float k = (back - t) / back;
        Place({v.x + bump.x * k, v.y + bump.y * k});
        co_await eng::NextFrame();
    }
    // The loops stop short of their last step, so the exact goal is set here.
    transform().SetLocalPosition(goalPos);
}

eng::Routine Floating::FloatBack(float time) {
    // Starts from the goal wherever the element is now, and uses no bump.
    const eng::Vec2 v = realFloatDirection;
    for (float t = kFirstStep; t < time; t += world().clock().unscaledDeltaTime()) {
        const float k = 1 - t / time;
        Place({k * v.x, k * v.y});
        co_await eng::NextFrame();
    }
    transform().SetLocalPosition(defaultPosition);
}
