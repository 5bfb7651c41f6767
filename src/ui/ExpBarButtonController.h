#pragma once
// The button that slides the experience bar out of its resting place (and back after a while).
// It rests for a moment after each slide, so a second tap cannot catch the bar mid-way.
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "ui/ClickButton.h"

class LevelUpController;

class ExpBarButtonController : public ClickButton {
public:
    float restTime = 0.6f;  ///< s of real time the button stays off after a slide

    eng::Ref<LevelUpController> levelUpCont;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    /// Back on whenever the bar shows again: a rest cut short by hiding it must not leave it off.
    void OnEnable() override;
    void TaskOnClick() override;
    eng::Routine WaitToTurnOn();
};
