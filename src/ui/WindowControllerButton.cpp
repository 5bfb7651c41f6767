/*
 * Turns a click into a call on the UI controller or the game-over controller, both looked up once
 * at creation. The scene settings pick the window by number and say whether the click opens or
 * closes it. The click runs the base button's work first, and does nothing more if the controller
 * it needs is gone.
 */
#include "ui/WindowControllerButton.h"

#include "platform/Settings.h"
#include "platform/World.h"
#include "ui/GameOverController.h"
#include "ui/UIController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<WindowControllerButton>("WindowControllerButton");
}

void WindowControllerButton::Settings(eng::SettingsVisitor& s) {
    s("windowType", windowType);
    s("close", close);
}

void WindowControllerButton::Awake() {
    ClickButton::Awake();
    gameOverCont = world().FindObjectOfType<GameOverController>(true);
    UICont = world().FindObjectOfType<UIController>(true);
}

void WindowControllerButton::TaskOnClick() {
    ClickButton::TaskOnClick();
    UIController* ui = UICont.get();
    switch (windowType) {
        case 0:
            if (ui) ui->SetGameModesTable(!close);
            break;
        case 1:
            if (ui) ui->SetStatCanvas(!close);
            break;
        // Types 2, 6 and 7 ignore the close setting: their buttons can only close.
        case 2:
            if (gameOverCont) gameOverCont->Closed();
            break;
        case 3:
            if (ui) ui->SetAreYouSure(!close);
            break;
        case 4:
            if (ui) ui->SetChallengesTable(!close);
            break;
        case 5:
            if (ui) ui->SetShop(!close);
            break;
        case 6:
            if (ui) ui->CloseLevelUp();
            break;
        case 7:
            if (ui) ui->SetBuyAbility(false, -1, true);
            break;
        default:
            break;
    }
}
