#include "ui/HoldToPlayController.h"

#include <algorithm>
#include <cmath>

#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/Text.h"

namespace {
const bool kRegistered = eng::RegisterComponent<HoldToPlayController>("HoldToPlayController");
constexpr float kHalfPulse = 1;  // s of game time from clear to full, and back
constexpr int kMaxAbandoned = 2;
}  // namespace

void HoldToPlayController::Settings(eng::SettingsVisitor& s) {
    s("text", text);
}

void HoldToPlayController::Awake() {
    if (!text) text = GetComponent<eng::Text>();
}

void HoldToPlayController::Start() {
    if (const auto* t = world().resources().Get<eng::TextAsset>(kLines)) lines = t->lines;
}

void HoldToPlayController::SetFade(bool isOn, bool isStarting) {
    if (isOn) {
        if (isStarting) {
            abandoned = 0;
            if (text) text->text = kHoldToPlay;
        }
        // One pulse at a time: a second would fight the first over the alpha.
        if (pulse_ && IsRoutineRunning(pulse_)) StopRoutine(pulse_);
        pulse_ = StartRoutine(Fade());
    } else {
        isFading = false;
        abandoned = std::min(abandoned + 1, kMaxAbandoned);
        // Within the frame, not at the routine's next turn.
        if (text) text->color.a = 0;
    }
}

eng::Routine HoldToPlayController::Fade() {
    isFading = true;
    float t = 0;
    while (isFading) {
        if (text) {
            const float phase = std::fmod(t, 2 * kHalfPulse);
            text->color.a = phase < kHalfPulse ? phase / kHalfPulse : 2 - phase / kHalfPulse;
        }
        co_await eng::NextFrame();
        t += world().clock().deltaTime();
    }
    if (text) text->color.a = 0;
}
