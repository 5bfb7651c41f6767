#include "ui/AdButton.h"

#include "core/GameController.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "ui/UIController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<AdButton>("AdButton");
}

void AdButton::Settings(eng::SettingsVisitor& s) {
    s("adType", type);  // "type" names the component in scene files
    s("challengeIndex", challengeIndex);
}

void AdButton::Awake() {
    ClickButton::Awake();
    gameCont = world().FindObjectOfType<GameController>(true);
    UICont = world().FindObjectOfType<UIController>(true);
}

void AdButton::TaskOnClick() {
    ClickButton::TaskOnClick();
    if (gameCont) gameCont->ShowRewardedAd(type);
    // Type 2's challenge replacement belongs to the challenge board, which takes it from here.
    if (type == 1 && UICont) UICont->OneMoreChanceClicked();
    if (type == 3 && UICont) UICont->SetDoubleStarButton(false);
}
