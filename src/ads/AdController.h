#pragma once
// The bridge to the ad service. Only the operations the game controller calls are declared so far.
#include "platform/Component.h"

class AdController : public eng::Component {
public:
    /// A video of the rewarded (`isRewarded`) or interstitial placement can be shown now.
    virtual bool IsReady(bool isRewarded) = 0;
    /// Shows a video; a rewarded one reports back through GameController::RewardedAdFinished with
    /// `type` (1 one more chance, 2 new challenge, 3 double stars; -1 for an interstitial).
    virtual void ShowAd(bool isRewarded, int type) = 0;
};
