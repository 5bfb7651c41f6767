/*
 * Closes the purchase confirmation and passes the click to the entry last given to SetAbility.
 */
#include "ui/BuyButtonController.h"

#include "platform/World.h"
#include "ui/AbilityButtonController.h"
#include "ui/UIController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<BuyButtonController>("BuyButtonController");
}

void BuyButtonController::Awake() {
    ClickButton::Awake();
    UICont = world().FindObjectOfType<UIController>(true);
}

void BuyButtonController::SetAbility(AbilityButtonController* entry) {
    ability = entry;
}

void BuyButtonController::TaskOnClick() {
    ClickButton::TaskOnClick();
    if (UICont) UICont->SetBuyAbility(false, -1, false);
    // The window closes either way; a confirmation opened without an entry buys nothing.
    if (AbilityButtonController* entry = ability.get()) entry->Buy();
    // Forgetting the entry makes each confirmation good for one purchase: another click buys
    // nothing until SetAbility is called again.
    ability.Reset();
}
