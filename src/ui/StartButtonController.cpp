/*
 * Turns a press on the start button into UIController::Tapped, passing the hold time; a button
 * that is not interactable ignores the press.
 */
#include "ui/StartButtonController.h"

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "ui/UIController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<StartButtonController>("StartButtonController");
}

void StartButtonController::Awake() {
    UICont = world().FindObjectOfType<UIController>(true);
    button = GetComponent<eng::Button>();
}

void StartButtonController::OnPointerDown(const eng::PointerEvent&) {
    if (button && !button->interactable()) return;
    if (UICont) UICont->Tapped(kHoldTime);
}
