/*
 * Draws the simulated video's state and passes button presses back to the service. Update works
 * everything out from the service's elapsed time, so no motion accumulates between frames, and
 * Press ends the video through Skip or Close. Awake has to run before Bind, because Bind calls
 * Update at once and that offsets the moving parts from the homes Awake recorded.
 */
#include "platform/ads/AdVideoCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace eng {

namespace {
const bool kRegistered = RegisterComponent<AdVideoCard>("AdVideoCard");
constexpr float kTau = 6.2831853f;

// UI parts move by their anchored position, which their layout keeps; others by their transform.
Vec2 PlaceOf(Object& o) {
    if (auto* rt = o.GetComponent<RectTransform>()) return rt->anchoredPosition();
    const Vec3 p = o.transform().localPosition();
    return {p.x, p.y};
}

// Writes back to the same property PlaceOf reads, so a home plus an offset stays in one space; a
// plain transform keeps its z.
void Place(Object& o, Vec2 p) {
    if (auto* rt = o.GetComponent<RectTransform>())
        rt->SetAnchoredPosition(p);
    else
        o.transform().SetLocalPosition({p.x, p.y, o.transform().localPosition().z});
}

}  // namespace

void AdVideoCard::Settings(SettingsVisitor& s) {
    s("countdown", countdown);
    s("progress", progress);
    s("skipButton", skipButton);
    s("closeButton", closeButton);
    s("buttonSound", buttonSound);
    s("spinner", spinner);
    s("spinSpeed", spinSpeed);
    s("bobber", bobber);
    s("bobHeight", bobHeight);
    s("bobRate", bobRate);
    s("pulser", pulser);
    s("pulseScale", pulseScale);
    s("pulseRate", pulseRate);
    s("slider", slider);
    s("slideFrom", slideFrom);
    s("slideTime", slideTime);
}

void AdVideoCard::Awake() {
    for (auto [ref, skip] : {std::pair{&skipButton, true}, std::pair{&closeButton, false}}) {
        Object* o = ref->get();
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (b) b->onClick.Add(*this, [this, skip = skip] { Press(skip); });
        // Both buttons start hidden, whatever the template says, until Update finds the service
        // allowing them.
        if (o) o->SetActive(false);
    }
    if (bobber) bobHome_ = PlaceOf(*bobber);
    if (pulser) pulseHome_ = pulser->transform().localScale();
    if (slider) slideHome_ = PlaceOf(*slider);
}

void AdVideoCard::Bind(SimulatedAdService& service) {
    service_ = &service;
    Update();  // the first frame drawn already shows the countdown, not the template's text
}

void AdVideoCard::Press(bool skip) {
    if (!service_) return;
    // The sound starts first because Skip or Close may destroy this card. Both check again whether
    // they are allowed, so a press that comes too early ends nothing.
    if (buttonSound) AudioSystem::Of(world()).PlayOneShot(*buttonSound);
    if (skip)
        service_->Skip();
    else
        service_->Close();
}

void AdVideoCard::Update() {
    if (!service_ || !service_->video()) return;
    const SimulatedAdService::Video& v = *service_->video();
    const double t = service_->elapsed();
    const float ft = static_cast<float>(t);
    // Rounded up, so 0 shows only at the end: with a length of 8, 7.2 seconds in still reads 1.
    // The max holds it at 0 while the card waits to be closed.
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0, v.length - t))));
    // A video of no length shows a full bar instead of dividing by zero.
    if (progress) progress->SetFillAmount(v.length > 0 ? static_cast<float>(std::min(1.0, t / v.length)) : 1);
    if (skipButton && skipButton->activeSelf() != service_->canSkip())
        skipButton->SetActive(service_->canSkip());
    if (closeButton && closeButton->activeSelf() != service_->canClose())
        closeButton->SetActive(service_->canClose());
    if (spinner) spinner->transform().SetLocalEulerAngles({0, 0, -spinSpeed * ft});
    if (bobber) Place(*bobber, bobHome_ + Vec2{0, bobHeight * std::sin(kTau * bobRate * ft)});
    if (pulser)
        pulser->transform().SetLocalScale(pulseHome_ * (1 + pulseScale * std::sin(kTau * pulseRate * ft)));
    if (slider) {
        // Eased out: fast at first, settling into place.
        const float k = slideTime > 0 ? std::clamp(ft / slideTime, 0.0f, 1.0f) : 1;
        // The share of slideFrom still to cover: with a slideTime of 0.6, 0.3 seconds in gives k =
        // 0.5 and left = 0.125, so a start at -1400 is now at -175.
        const float left = (1 - k) * (1 - k) * (1 - k);
        Place(*slider, slideHome_ + slideFrom * left);
    }
}

}  // namespace eng
