/*
 * Drives three small interface effects from the clock: a looping fill, a click response and a
 * timed animator trigger. A click reaches Press through the Button's onClick, which starts a timer
 * that Update then plays out; the other two run from their first Update.
 */
#include "app/sample/SampleUi.h"

#include <cmath>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"

namespace sample {

using eng::kPi;

static const bool kFill = eng::RegisterComponent<SampleFillCycle>("SampleFillCycle");
static const bool kFanfare = eng::RegisterComponent<SampleFanfareButton>("SampleFanfareButton");
static const bool kCue = eng::RegisterComponent<SampleAnimCue>("SampleAnimCue");

void SampleFillCycle::Settings(eng::SettingsVisitor& s) {
    s("period", period);
}

void SampleFillCycle::Start() {
    image_ = GetComponent<eng::UiImage>();
}

void SampleFillCycle::Update() {
    if (!image_ || period <= 0) return;
    // At the default period of 4 the bar is empty at 0 s, full at 2 s and empty again at 4 s.
    t_ += world().clock().deltaTime();
    // Starts empty, so the bar is seen filling rather than popping in full.
    image_->SetFillAmount(0.5f - 0.5f * std::cos(static_cast<float>(t_ * 2 * kPi / period)));
}

void SampleFanfareButton::Settings(eng::SettingsVisitor& s) {
    s("animator", animator);
    s("trigger", trigger);
    s("popScale", popScale);
    s("popTime", popTime);
}

void SampleFanfareButton::Start() {
    rest_ = transform().localScale();
    if (auto* button = GetComponent<eng::Button>()) button->onClick.Add(*this, [this] { Press(); });
}

void SampleFanfareButton::Press() {
    ++presses_;
    // Restarts a pop still running; rest_ dates from Start, so quick presses do not pile up scale.
    t_ = 0;
    if (auto* audio = GetComponent<eng::AudioSource>()) audio->Play();
    if (animator && !trigger.empty()) animator->SetTrigger(trigger);
}

void SampleFanfareButton::Update() {
    if (t_ < 0) return;
    // Unscaled time, so the pop keeps its length while the game clock is slowed.
    t_ += world().clock().unscaledDeltaTime();
    if (popTime <= 0 || t_ >= popTime) {
        t_ = -1;
        transform().SetLocalScale(rest_);
        return;
    }
    // Up and back down in one smooth hump.
    const float k = 1 + (popScale - 1) * std::sin(kPi * t_ / popTime);
    transform().SetLocalScale({rest_.x * k, rest_.y * k, rest_.z});
}

void SampleAnimCue::Settings(eng::SettingsVisitor& s) {
    s("trigger", trigger);
    s("delay", delay);
    s("interval", interval);
}

void SampleAnimCue::Update() {
    t_ += world().clock().deltaTime();
    if (next_ < 0) next_ = delay;
    if (t_ < next_) return;
    // Counts on from the due time, not from t_, so late frames do not add up: 1, 6, 11 s by
    // default. Without an interval the cue fires once.
    next_ = interval > 0 ? next_ + interval : 1e300;
    if (auto* animator = GetComponent<eng::Animator>()) animator->SetTrigger(trigger);
}

}  // namespace sample
