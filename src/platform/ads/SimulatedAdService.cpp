/*
 * Plays one video at a time against a clock that moves only in Initialize and Update. Show starts
 * a video and its card, and End, reached by skipping, closing or failing, clears both and restarts
 * that placement's wait. Callbacks are queued by Post and delivered at the end of Update, so
 * listeners never run inside Show or a button press.
 */
#include "platform/ads/SimulatedAdService.h"

#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/ads/AdVideoCard.h"

namespace eng {

const char* AdResultName(AdResult result) {
    switch (result) {
        case AdResult::Failed:
            return "failed";
        case AdResult::Skipped:
            return "skipped";
        case AdResult::Finished:
            return "finished";
    }
    return "?";
}

SimulatedAdService::SimulatedAdService(World& world) : world_(world) {}

SimulatedAdService::~SimulatedAdService() = default;

double SimulatedAdService::ReadyDelay() const {
    return behaviour_.readyDelay >= 0 ? behaviour_.readyDelay : options_.readyDelay;
}

// Inserts unknown names even from const callers, which is why the map is mutable. Map references
// survive later insertions.
SimulatedAdService::Placement& SimulatedAdService::PlacementOf(std::string_view name) const {
    auto it = placements_.find(name);
    if (it == placements_.end()) it = placements_.emplace(std::string(name), Placement{}).first;
    return it->second;
}

void SimulatedAdService::Initialize(const AdServiceOptions& options) {
    options_ = options;
    initialized_ = true;
    now_ = world_.clock().realtimeSinceStartup();
    // Names already asked about are kept, so their ready callbacks still come. Their readyAt
    // returns to 0, so the delay counts from the clock's zero and not from this call: with a delay
    // of 2, initialising at 5 makes them ready at once.
    for (auto& [name, p] : placements_) p = Placement{};
}

bool SimulatedAdService::IsReady(std::string_view placement) const {
    const Placement& p = PlacementOf(placement);
    // A video on screen must end before another can start.
    return initialized_ && behaviour_.available && !video_ && now_ >= p.readyAt + ReadyDelay();
}

void SimulatedAdService::Post(std::function<void(AdListener&)> call) {
    pending_.push_back(std::move(call));
}

void SimulatedAdService::Show(std::string_view placement) {
    std::string name(placement);
    if (!IsReady(placement)) {
        // Nothing may wait for a video that will never come.
        Post([name](AdListener& l) {
            l.OnAdError("no video of '" + name + "' is ready");
            l.OnAdFinish(name, AdResult::Failed);
        });
        return;
    }
    Video v;
    v.placement = name;
    v.rewarded = name == options_.rewardedPlacement;
    v.start = now_;
    v.length = behaviour_.length >= 0 ? behaviour_.length
                                      : (v.rewarded ? options_.rewardedLength : options_.interstitialLength);
    // A rewarded video without the skippable override gets -1, which canSkip treats as never.
    v.skipAfter = !v.rewarded || behaviour_.skippable ? options_.skipAfter : -1;
    v.failAt = behaviour_.fail ? options_.failAfter : -1;
    // Set before the card is made, since Bind updates the card at once and reads the video from
    // here.
    video_ = v;
    // The video may end before Update next walks the placements. With no delay the placement is
    // then ready again at once, and a flag left true would swallow its OnAdReady.
    PlacementOf(placement).toldReady = false;
    if (options_.videoCard) {
        if (Object* card = world_.Instantiate(*options_.videoCard)) {
            card_ = Ref<Object>(card);
            if (auto* c = card->GetComponentInChildren<AdVideoCard>(true)) c->Bind(*this);
        }
    }
    Post([name](AdListener& l) { l.OnAdStart(name); });
}

std::string SimulatedAdService::showing() const {
    return video_ ? video_->placement : std::string();
}

double SimulatedAdService::elapsed() const {
    return video_ ? now_ - video_->start : 0;
}

// Skipping gives way to closing, so the two never hold together: with skipAfter 3 and length 8,
// skip is offered from 3 up to 8 and close from 8 on.
bool SimulatedAdService::canSkip() const {
    return video_ && video_->skipAfter >= 0 && elapsed() >= video_->skipAfter && !canClose();
}

bool SimulatedAdService::canClose() const {
    return video_ && elapsed() >= video_->length;
}

void SimulatedAdService::Skip() {
    if (canSkip()) End(AdResult::Skipped);
}

void SimulatedAdService::Close() {
    if (canClose()) End(AdResult::Finished);
}

void SimulatedAdService::Back() {
    // Whichever button shows is what the back key means; before either, the video plays on.
    if (canSkip())
        Skip();
    else if (canClose())
        Close();
}

// Needs a video on screen. The name is copied first because the reset destroys the string it comes
// from, and the callbacks still need it.
void SimulatedAdService::End(AdResult result) {
    const std::string name = video_->placement;
    if (card_) world_.Destroy(card_.get());
    card_ = {};
    video_.reset();
    lastResult_ = result;
    PlacementOf(name).readyAt = now_;  // the next one loads from now
    if (result == AdResult::Failed) Post([](AdListener& l) { l.OnAdError("the video stopped playing"); });
    Post([name, result](AdListener& l) { l.OnAdFinish(name, result); });
}

void SimulatedAdService::Update(double now) {
    now_ = now;
    // Failing comes before the readiness pass, so that pass already sees the screen free and the
    // new readyAt.
    if (video_ && video_->failAt >= 0 && elapsed() >= video_->failAt) End(AdResult::Failed);
    for (auto& [name, p] : placements_) {
        const bool ready = IsReady(name);
        // Posted only on the change from not ready to ready, so a placement that stays ready is
        // announced once.
        if (ready && !p.toldReady) Post([n = name](AdListener& l) { l.OnAdReady(n); });
        p.toldReady = ready;
    }
    // A callback may show a video and so post more: those wait for the next frame.
    std::vector<std::function<void(AdListener&)>> calls;
    // The swap also keeps the loop valid, as a Post from a callback grows pending_ and not the
    // list being walked. Without a listener the calls are dropped, not kept for a later one.
    calls.swap(pending_);
    for (auto& call : calls)
        if (listener_) call(*listener_);
}

void SimulatedAdService::Describe(nlohmann::json& out) const {
    out["kind"] = kind();
    out["initialized"] = initialized_;
    out["gameId"] = options_.gameId;
    out["available"] = behaviour_.available;
    out["fail"] = behaviour_.fail;
    out["skippable"] = behaviour_.skippable;
    nlohmann::json video = nullptr;
    if (video_)
        video = {{"placement", video_->placement},  {"rewarded", video_->rewarded}, {"elapsed", elapsed()},
                 {"length", video_->length},        {"canSkip", canSkip()},         {"canClose", canClose()},
                 {"card", static_cast<bool>(card_)}};
    out["video"] = std::move(video);
    out["lastResult"] = lastResult_ ? nlohmann::json(AdResultName(*lastResult_)) : nlohmann::json();
}

}  // namespace eng
