// The menu's windows and the back key: every window has a type; opening one starts a back-key
// listener for it, and only the youngest listener is armed.
#include <algorithm>
#include <string>

#include "arena/CameraController.h"
#include "core/GameController.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/ChallengeController.h"
#include "progression/ChallengeTextController.h"
#include "progression/LevelUpController.h"
#include "progression/ShopController.h"
#include "ui/GameOverController.h"
#include "ui/HoldToPlayController.h"
#include "ui/UIController.h"

namespace {
// The shorter range is applied by SetStatCanvas on opening, the normal one on closing.
constexpr float kStatsClipping = 80;  // camera far clipping while the statistics show
constexpr float kNormalClipping = 200;
constexpr float kShopLockTime = 1.5f;   // s of game time the shop's buttons rest after a purchase
constexpr float kShakeStep = 0.1f;      // s each way of the wallet shake
constexpr float kShakeDistance = 0.5f;  // units a frame
}  // namespace

// The type is removed before it is added, so openWindows_ holds it at most once and a window
// opened again moves to the end.
void UIController::SetWindowShown(int UIType, const eng::Ref<eng::Object>& window, bool shown) {
    openWindows_.erase(std::remove(openWindows_.begin(), openWindows_.end(), UIType), openWindows_.end());
    // The game-over table is no object of ours: it counts as open from when it is in place.
    if (shown && (window || UIType == kGameOverTable)) openWindows_.push_back(UIType);
    Show(window, shown);
}

void UIController::StartListener(int UIType) {
    StartRoutine(BackButtonListener(UIType));
}

// Closing only clears the flag. The listener sees this at its next check and ends without calling
// CloseWindow, so the window is not closed twice.
void UIController::SetGameModesTable(bool newValue) {
    if (newValue)
        StartListener(kGameModes);
    else
        isBackButtonActive = false;
    SetWindowShown(kGameModes, gameModesTable, newValue);
}

void UIController::SetStatCanvas(bool newValue) {
    SetWindowShown(kStats, stats, newValue);
    Show(mainMenu, !newValue);
    if (cameraCont) cameraCont->SetClipping(newValue ? kStatsClipping : kNormalClipping);
    if (newValue) {
        if (gameCont) gameCont->SetStats();
        StartListener(kStats);
    } else {
        // As the statistics listener ends, it also starts one for the window recorded in
        // currentListenerIndex, if there is one.
        isBackButtonActive = false;
        StartMenuWait();
        if (gameOver && holdToPlay) holdToPlay->SetFade(true, false);
    }
}

void UIController::SetChallengesTable(bool newValue) {
    SetWindowShown(kChallenges, challengesTable, newValue);
    if (newValue) {
        StartListener(kChallenges);
        if (challengeCont)
            for (auto& t : challengeTexts)
                if (t) t->SetText(challengeCont->GetChallenges());
    } else {
        isBackButtonActive = false;
    }
}

void UIController::SetShop(bool enabled) {
    SetWindowShown(kShop, shop, enabled);
    if (shopCont) shopCont->ShopOpened();
    if (enabled) {
        StartListener(kShop);
        if (cameraCont) cameraCont->StopScanning();
    } else {
        if (cameraCont) StartRoutine(cameraCont->ScanLevel());
        SetShopNewSign(false, -1);
        isBackButtonActive = false;
    }
}

void UIController::SetShopNewSign(bool newValue, int index) {
    Show(shopNewSign, newValue);
    if (shopCont) shopCont->SetNewSigns(newValue, index);
}

// The value is read only on opening. startListener matters only on closing: true gives the back
// key to the shop again, false leaves that to TurnOffShopButtons.
void UIController::SetBuyAbility(bool newValue, int value, bool startListener) {
    SetWindowShown(kBuyAbility, buyAbility, newValue);
    if (newValue) {
        if (buyStarValue) buyStarValue->text = std::to_string(value);
        StartListener(kBuyAbility);
        return;
    }
    isBackButtonActive = false;
    if (startListener)
        StartListener(kShop);
    else
        SetStatsButton(false);  // bought: back when the shop's buttons are
}

// Starts no listener: the level-up listener sees the cleared flag and starts the game-over table's
// itself.
void UIController::CloseLevelUp() {
    isBackButtonActive = false;
    SetWindowShown(kLevelUp, levelUp_, false);
    if (levelUpCont) levelUpCont->Close();
}

// Only shows the window; the back key closes it once StartListener(kLevelUp) has run.
void UIController::OpenLevelUp() {
    SetWindowShown(kLevelUp, levelUp_, true);
}

eng::Routine UIController::TurnOffShopButtons() {
    // Lets the shop's listener go, so the back key cannot close the shop during the wait.
    isBackButtonActive = false;
    std::vector<eng::Button*> buttons;
    if (shop) shop->GetComponentsInChildren(buttons, true);
    // Handles, not raw pointers: a button may be destroyed during the wait, so each is tested
    // again before use.
    std::vector<eng::Ref<eng::Button>> refs(buttons.begin(), buttons.end());
    for (auto& b : refs) b->SetInteractable(false);
    co_await eng::Seconds(kShopLockTime);
    for (auto& b : refs)
        if (b) b->SetInteractable(true);
    StartListener(kShop);
    SetStatsButton(true);
}

eng::Routine UIController::ShakeStars() {
    // One shake at a time: a second would take a displaced position for home and leave the wallet
    // there.
    if (!canShakeStars || !stars) co_return;
    canShakeStars = false;
    const eng::Vec3 home = stars->transform().localPosition();
    // Two rounds of left, then right. At 0.03 s a frame each way lasts 4 frames (t = 0, 0.03,
    // 0.06, 0.09), which moves it 2 units.
    for (int i = 0; i < 2 && stars; ++i) {
        for (int dir : {-1, 1}) {
            for (float t = 0; t < kShakeStep && stars; t += world().clock().deltaTime()) {
                stars->transform().SetLocalPosition(stars->transform().localPosition() +
                                                    eng::Vec3{dir * kShakeDistance, 0, 0});
                co_await eng::NextFrame();
            }
        }
    }
    // Frame times vary, so left and right may not cancel out; restoring the saved position removes
    // the remainder.
    if (stars) stars->transform().SetLocalPosition(home);
    canShakeStars = true;
}

// Uses the same closing methods as the window buttons, so the follow-up steps are the same for key
// and click.
void UIController::CloseWindow(int UIType) {
    switch (UIType) {
        case kGameModes:
            SetGameModesTable(false);
            break;
        case kStats:
            SetStatCanvas(false);
            break;
        case kAreYouSure:
            SetAreYouSure(false);
            break;
        case kGameOverTable:
            if (gameOverCont) gameOverCont->Closed();
            break;
        case kChallenges:
            SetChallengesTable(false);
            break;
        case kShop:
            SetShop(false);
            break;
        case kLevelUp:
            CloseLevelUp();
            break;
        case kBuyAbility:
            SetBuyAbility(false, -1, true);
            break;
        default:
            break;
    }
}

// backButtonListenerCount counts the listeners that have not finished. When the purchase window
// opens over the shop it goes from 1 to 2; the cleared flag makes the shop's listener leave, the
// count drops to 1 and the new listener arms itself.
eng::Routine UIController::BackButtonListener(int UIType) {
    // The statistics are not recorded, so the index keeps naming the window they cover and its
    // listener can be started again afterwards.
    if (UIType != kStats) currentListenerIndex = UIType;
    isBackButtonActive = false;  // the older listener lets go
    ++backButtonListenerCount;
    while (backButtonListenerCount > 1) co_await eng::NextFrame();

    isBackButtonActive = true;
    if (UIType == kGameOverTable) {
        if (closeGameOverButton) closeGameOverButton->SetInteractable(true);
        SetStatsButton(true);
    } else if (UIType == kStats) {
        SetStatsButton(false);
    }
    // The key as the platform gives it: a press is seen in one frame, so the listener armed after
    // this one closes nothing until the key is pressed again.
    while (!world().input().backPressed() && isBackButtonActive) co_await eng::NextFrame();
    // Still armed means the key ended the wait. A cleared flag means the window was closed another
    // way or a newer listener took over.
    if (isBackButtonActive) CloseWindow(UIType);

    if (UIType == kLevelUp) {
        StartListener(kGameOverTable);
        if (closeGameOverButton) closeGameOverButton->SetInteractable(true);
    } else if (UIType == kGameOverTable) {
        if (closeGameOverButton) closeGameOverButton->SetInteractable(false);
    } else if (UIType == kStats) {
        SetStatsButton(true);
        if (currentListenerIndex != -1) StartListener(currentListenerIndex);
    }
    const int before = backButtonListenerCount--;
    // A count of 1 means no successor was waiting, so no window is left to return to. With a
    // successor counted, before is 2 and the index stays.
    if (before == 1) currentListenerIndex = -1;
}
