/*
 * Connects the game to the ad service by polling and by callbacks. Awake looks up the buttons and
 * controllers, registers as the service's listener and starts it; from then on Update follows the
 * service's state each frame. A rewarded video runs through ShowAd, which starts it and leaves a
 * WaitResult routine behind. OnAdFinish and that routine meet only in rewardedFinished: the
 * callback sets it, the routine reads it and puts it back to 0.
 */
#include "ads/AdController.h"

#include <nlohmann/json.hpp>

#include "audio/AudioController.h"
#include "core/GameController.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ads/AdSystem.h"
#include "ui/AdButton.h"

namespace {
const bool kRegistered = eng::RegisterComponent<AdController>("AdController");
}

void AdController::Settings(eng::SettingsVisitor& s) {
    s("gameId", gameId);
    s("interstitialPlacement", interstitialPlacement);
    s("rewardedPlacement", rewardedPlacement);
    s("videoCard", videoCard);
    s("readyDelay", readyDelay);
    s("interstitialLength", interstitialLength);
    s("rewardedLength", rewardedLength);
    s("skipAfter", skipAfter);
    s("failAfter", failAfter);
}

void AdController::Awake() {
    eng::World& w = world();
    adButtons.clear();
    for (AdButton* b : w.FindObjectsOfType<AdButton>(true)) adButtons.emplace_back(b);
    gameCont = w.FindObjectOfType<GameController>(true);
    audioCont = w.FindObjectOfType<AudioController>(true);
    audioHeld_ = false;
    rewardedFinished = 0;
    service_ = &eng::AdSystem::Of(w).service();
    // The listener is set before Initialize, so a callback made while the service starts already
    // reaches this object.
    service_->SetListener(this);
    eng::AdServiceOptions o;
    o.gameId = gameId;
    o.testMode = false;
    o.videoCard = videoCard.get();
    o.readyDelay = readyDelay;
    o.interstitialLength = interstitialLength;
    o.rewardedLength = rewardedLength;
    o.skipAfter = skipAfter;
    o.failAfter = failAfter;
    o.rewardedPlacement = rewardedPlacement;
    service_->Initialize(o);
    ShowButtons(false);  // until a video is ready

    w.AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json& a = out["ads"];
        a["ready"] = {{interstitialPlacement, IsReady(false)}, {rewardedPlacement, IsReady(true)}};
        // Null in the dump means there is no service, while an empty string means that no video is
        // on screen.
        a["showing"] = service_ ? nlohmann::json(service_->showing()) : nlohmann::json();
        a["lastResult"] = lastResult_.empty()
                              ? nlohmann::json()
                              : nlohmann::json{{"placement", lastPlacement_}, {"result", lastResult_}};
        a["rewardedFinished"] = rewardedFinished;
        a["failedWarnings"] = failedWarnings_;
        if (gameCont) {
            a["adCounter"] = gameCont->adCounter;
            a["adLimit"] = gameCont->adLimit;
        }
        nlohmann::json buttons = nlohmann::json::array();
        for (auto& b : adButtons)
            if (b)
                buttons.push_back({{"path", b->object().Path()}, {"type", b->type}, {"shown", b->isShown()}});
        a["buttons"] = std::move(buttons);
    });
}

void AdController::OnDestroy() {
    if (audioHeld_ && audioCont) audioCont->SetAdShowing(false);
    audioHeld_ = false;
    // The service holds a plain pointer to this object, so it has to be cleared before the object
    // goes away.
    if (service_) service_->SetListener(nullptr);
    service_ = nullptr;
}

void AdController::SyncAudio() {
    const bool showing = service_ && !service_->showing().empty();
    // audioHeld_ is the state last passed on, so a video shown for 300 frames gives one
    // SetAdShowing(true) and, once it ends, one SetAdShowing(false).
    if (showing == audioHeld_) return;
    audioHeld_ = showing;
    if (audioCont) audioCont->SetAdShowing(showing);
}

void AdController::Update() {
    // The end of a video is picked up here, since OnAdFinish leaves the sound alone.
    SyncAudio();
    // Readiness can also go (a video on screen, a service that stops answering), so it is
    // looked at every frame rather than only at the ready callback.
    ShowButtons(IsReady(true));
}

void AdController::ShowButtons(bool shown) {
    for (auto& b : adButtons)
        if (b) b->SetShown(shown);
}

bool AdController::IsReady(bool isRewarded) {
    return service_ && service_->IsReady(isRewarded ? rewardedPlacement : interstitialPlacement);
}

void AdController::ShowAd(bool isRewarded, int type) {
    if (!service_) return;
    // An interstitial starts no routine, and its type goes unused.
    if (!isRewarded) {
        service_->Show(interstitialPlacement);
        SyncAudio();  // silent from the video's first frame
        return;
    }
    service_->Show(rewardedPlacement);
    SyncAudio();
    StartRoutine(WaitResult(type));
}

eng::Routine AdController::WaitResult(int type) {
    while (rewardedFinished == 0) co_await eng::NextFrame();
    const bool finished = rewardedFinished == 1;
    // Cleared before the call below, so that a video started from there waits for its own result
    // instead of taking this one.
    rewardedFinished = 0;
    if (gameCont) gameCont->RewardedAdFinished(finished, type);
}

void AdController::OnAdReady(const std::string&) {
    ShowButtons(IsReady(true));
}

void AdController::OnAdStart(const std::string&) {}

void AdController::OnAdError(const std::string&) {}

void AdController::OnAdFinish(const std::string& placement, eng::AdResult result) {
    // Kept ahead of the placement test, so the dump shows how interstitials ended too.
    lastPlacement_ = placement;
    lastResult_ = eng::AdResultName(result);
    if (placement != rewardedPlacement) return;  // an interstitial's end changes nothing
    if (result == eng::AdResult::Failed) {
        eng::Log::Warn(kFailedWarning);
        ++failedWarnings_;
    }
    // Skipped and failed both become 2: any value but 0 ends the wait in WaitResult, and only 1 is
    // passed on as finished.
    rewardedFinished = result == eng::AdResult::Finished ? 1 : 2;
}
