/*
 * Passes a click to the game controller and shows the state it is given. A click does not change
 * isOn or the picture here; both change in SetIsOn.
 */
#include "ui/MuteButtonController.h"

#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/UiImage.h"

namespace {
const bool kRegistered = eng::RegisterComponent<MuteButtonController>("MuteButtonController");
}

void MuteButtonController::Settings(eng::SettingsVisitor& s) {
    s("isMusic", isMusic);
    s("unmuted", unmuted);
    s("muted", muted);
}

void MuteButtonController::Awake() {
    ClickButton::Awake();
    gameCont = world().FindObjectOfType<GameController>(true);
}

void MuteButtonController::TaskOnClick() {
    ClickButton::TaskOnClick();
    if (gameCont) gameCont->Mute(isMusic);
}

void MuteButtonController::SetIsOn(bool newValue) {
    isOn = newValue;
    // Without a UiImage on this object only the flag changes.
    if (auto* image = GetComponent<eng::UiImage>()) image->sprite = newValue ? unmuted : muted;
}
