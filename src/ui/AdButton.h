#pragma once
// A button that asks for a rewarded video: 1 one more chance, 2 replace a challenge, 3 double
// the star reward. The game controller starts the video; the button hides what it offered.
#include <cstdint>

#include "platform/Handle.h"
#include "ui/ClickButton.h"

class GameController;
class UIController;

class AdButton : public ClickButton {
public:
    std::int32_t type = 1;
    std::int32_t challengeIndex = 0;  ///< the board slot a type-2 button replaces

    eng::Ref<GameController> gameCont;
    eng::Ref<UIController> UICont;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void TaskOnClick() override;
};
