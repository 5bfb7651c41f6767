/*
 * Slides a RectTransform back and forth along one line: Awake finds it, then each Update adds or
 * subtracts the frame's step and flips direction at the turning point.
 */
#include "arena/moveTexture.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"

namespace {
const bool kRegistered = eng::RegisterComponent<moveTexture>("moveTexture");
}  // namespace

void moveTexture::Settings(eng::SettingsVisitor& s) {
    s("movement", movement);
    s("turnX", turnX);
}

void moveTexture::Awake() {
    rect = object().GetComponent<eng::RectTransform>();
}

void moveTexture::Update() {
    if (!rect) return;
    const eng::Vec2 step = movement * world().clock().deltaTime();
    eng::Vec2 p = rect->anchoredPosition();
    if (toLeft) {
        p = p + step;
        // Tested after the step, so x can pass turnX by part of a frame's step before it turns.
        if (p.x >= turnX) toLeft = false;
    } else {
        p = p - step;
        if (p.x <= -turnX) toLeft = true;
    }
    rect->SetAnchoredPosition(p);
}
