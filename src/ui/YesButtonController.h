#pragma once
// The quit confirmation's yes: ends the run as a quit.
#include "platform/Handle.h"
#include "ui/ClickButton.h"

class UIController;

class YesButtonController : public ClickButton {
public:
    eng::Ref<UIController> UICont;

    void Awake() override;
    void TaskOnClick() override;
};
