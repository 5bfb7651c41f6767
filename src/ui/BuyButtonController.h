#pragma once
// The purchase confirmation's buy button: buys the entry the confirmation was opened for.
#include "platform/Handle.h"
#include "ui/ClickButton.h"

class AbilityButtonController;
class UIController;

class BuyButtonController : public ClickButton {
public:
    eng::Ref<AbilityButtonController> ability;  // set by the state button that opened the window
    eng::Ref<UIController> UICont;

    void Awake() override;
    void TaskOnClick() override;
    void SetAbility(AbilityButtonController* entry);
};
