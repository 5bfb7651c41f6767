/*
 * Finds the UI controller at creation; a click does the base button's work, then calls Quit if the
 * controller still exists.
 */
#include "ui/YesButtonController.h"

#include "platform/World.h"
#include "ui/UIController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<YesButtonController>("YesButtonController");
}

void YesButtonController::Awake() {
    ClickButton::Awake();
    UICont = world().FindObjectOfType<UIController>(true);
}

void YesButtonController::TaskOnClick() {
    ClickButton::TaskOnClick();
    if (UICont) UICont->Quit();
}
