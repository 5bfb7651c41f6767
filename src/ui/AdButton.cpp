/*
 * Sends a click on a rewarded-video button to the controller that handles its type, and hides the
 * button by switching off its pictures. The first SetShown call gathers the graphics that may be
 * toggled; later calls switch that same list and the Button together, and shown_ also blocks the
 * click itself.
 */
#include "ui/AdButton.h"

#include "audio/AudioController.h"
#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "progression/ChallengeController.h"
#include "ui/UIController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<AdButton>("AdButton");
}

void AdButton::Settings(eng::SettingsVisitor& s) {
    s("adType", type);  // "type" names the component in scene files
    s("challengeIndex", challengeIndex);
    s("offerSound", offerSound);
}

void AdButton::Awake() {
    ClickButton::Awake();
    gameCont = world().FindObjectOfType<GameController>(true);
    UICont = world().FindObjectOfType<UIController>(true);
    challengeCont = world().FindObjectOfType<ChallengeController>(true);
}

void AdButton::TaskOnClick() {
    if (!shown_) return;  // a hidden button offers nothing
    ClickButton::TaskOnClick();
    if (audioCont && offerSound) audioCont->PlaySound(offerSound);
    if (gameCont) gameCont->ShowRewardedAd(type);
    if (type == 1 && UICont) UICont->OneMoreChanceClicked();
    if (type == 2 && challengeCont) StartRoutine(challengeCont->NewChallengeWithAd(challengeIndex));
    if (type == 3 && UICont) UICont->SetDoubleStarButton(false);
}

// Only graphics enabled at this moment are kept, so a picture the scene holds switched off is not
// turned on by a later SetShown(true).
void AdButton::CollectGraphics() {
    collected_ = true;
    std::vector<eng::Graphic*> all;
    object().GetComponentsInChildren(all, true);
    for (eng::Graphic* g : all)
        if (g->enabled()) graphics_.emplace_back(g);
}

void AdButton::SetShown(bool shown) {
    // Must come before any hiding: gathered afterwards, the disabled pictures would be left out of
    // the list and not shown again.
    if (!collected_) CollectGraphics();
    if (shown == shown_) return;
    shown_ = shown;
    for (auto& g : graphics_)
        if (g) g->SetEnabled(shown);
    if (auto* b = GetComponent<eng::Button>()) b->SetEnabled(shown);
}
