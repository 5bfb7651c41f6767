#pragma once
// Opens (close false) or closes (close true) the window of its type; the types are the back
// key's (UIController::WindowType).
#include <cstdint>

#include "platform/Handle.h"
#include "ui/ClickButton.h"

class GameOverController;
class UIController;

class WindowControllerButton : public ClickButton {
public:
    std::int32_t windowType = 0;
    bool close = false;

    eng::Ref<GameOverController> gameOverCont;
    eng::Ref<UIController> UICont;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void TaskOnClick() override;
};
