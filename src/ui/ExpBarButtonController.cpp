/*
 * Starts the experience bar's slide on a click and keeps the button off for restTime seconds,
 * counted in real time so that slowed or paused game time does not stretch the rest.
 */
#include "ui/ExpBarButtonController.h"

#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "progression/LevelUpController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<ExpBarButtonController>("ExpBarButtonController");
}

void ExpBarButtonController::Settings(eng::SettingsVisitor& s) {
    s("restTime", restTime);
}

void ExpBarButtonController::Awake() {
    ClickButton::Awake();
    levelUpCont = world().FindObjectOfType<LevelUpController>(true);
}

void ExpBarButtonController::OnEnable() {
    if (button) button->SetInteractable(true);
}

void ExpBarButtonController::TaskOnClick() {
    ClickButton::TaskOnClick();
    if (button) button->SetInteractable(false);
    // The slide is the level-up controller's routine, so it does not hang on this button as the
    // rest below does.
    if (levelUpCont) levelUpCont->StartRoutine(levelUpCont->ExpBarFloat());
    StartRoutine(WaitToTurnOn());
}

eng::Routine ExpBarButtonController::WaitToTurnOn() {
    if (button) button->SetInteractable(false);
    co_await eng::RealSeconds(restTime);
    if (button) button->SetInteractable(true);
}
