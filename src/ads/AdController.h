#pragma once
// The bridge to the ad service: the only part of the game that talks to it. It starts the
// service with the game's identifier, answers whether a video can be shown, shows interstitials
// and rewarded videos, and hands a rewarded video's result to the game controller. The ad
// buttons show only while a rewarded video is ready.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "platform/ads/AdService.h"

class AdButton;
class AudioController;
class GameController;

class AdController : public eng::Component, public eng::AdListener {
public:
    static constexpr const char* kFailedWarning = "The ad did not finish due to an error.";

    eng::Ref<GameController> gameCont;
    eng::Ref<AudioController> audioCont;
    std::vector<eng::Ref<AdButton>> adButtons;
    /// The ad service's identifier of this game (decimal digits).
    std::string gameId;
    /// 0 none yet, 1 watched to its end, 2 skipped or failed.
    std::int32_t rewardedFinished = 0;

    // Settings: the service's placement names, and how the simulated service's videos run.
    std::string interstitialPlacement = "video";
    std::string rewardedPlacement = "rewardedVideo";
    eng::TemplateRef videoCard;
    float readyDelay = 2;
    float interstitialLength = 8;
    float rewardedLength = 15;
    float skipAfter = 3;
    float failAfter = 1;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// A video of the rewarded (`isRewarded`) or interstitial placement can be shown now.
    virtual bool IsReady(bool isRewarded);
    /// Shows a video; a rewarded one reports back through GameController::RewardedAdFinished with
    /// `type` (1 one more chance, 2 new challenge, 3 double stars; -1 for an interstitial).
    virtual void ShowAd(bool isRewarded, int type);
    /// Waits frame by frame (game time may be stopped) for the rewarded result, then passes it on.
    eng::Routine WaitResult(int type);

    void OnAdReady(const std::string& placement) override;
    void OnAdStart(const std::string& placement) override;
    void OnAdError(const std::string& message) override;
    void OnAdFinish(const std::string& placement, eng::AdResult result) override;

private:
    void ShowButtons(bool shown);
    /// Tells the audio controller whether a video is on screen, when that changes.
    void SyncAudio();
    bool audioHeld_ = false;
    eng::AdService* service_ = nullptr;
    std::string lastPlacement_, lastResult_;
    int failedWarnings_ = 0;
};
