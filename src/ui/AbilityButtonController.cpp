/*
 * Ties one ability's store entry to the shop: it passes the ability's number, sprite and light
 * colour to ShopController::Equipped and BuyAbility, and relays ownership changes to its state
 * button. Awake must have found the shop and the price before the entry can be bought or restored.
 * The shop in turn calls Equip and Unequip to keep isActive in step with the equipped ability.
 */
#include "ui/AbilityButtonController.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/ShopController.h"
#include "ui/AbilityStateButtonController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<AbilityButtonController>("AbilityButtonController");
}

void AbilityButtonController::Settings(eng::SettingsVisitor& s) {
    s("abilityNumber", abilityNumber);
}

void AbilityButtonController::Awake() {
    eng::Object& o = object();
    if (eng::Object* i = o.Find("Icon/Icon")) icon = i->GetComponent<eng::UiImage>();
    // The outer "Icon" image gives the light colour; the sprite comes from the "Icon" nested
    // inside it.
    if (eng::Object* back = o.FindChild("Icon"))
        if (auto* img = back->GetComponent<eng::UiImage>()) lightColor = img->color;
    starsTag = o.FindChild("Stars");
    newSign = o.FindChild("New");
    stateButton = o.GetComponentInChildren<AbilityStateButtonController>(true);
    shopCont = world().FindObjectOfType<ShopController>(true);
    // Ability 0 is free and has no place in the price table, which starts with ability 1, hence
    // the shift by one. Without a shop the price is also 0.
    price = abilityNumber == 0 || !shopCont ? 0 : shopCont->GetAbilityPrice(abilityNumber - 1);
    if (starsTag)
        if (auto* t = starsTag->GetComponentInChildren<eng::Text>(true)) t->text = std::to_string(price);
}

eng::Asset<eng::Sprite> AbilityButtonController::IconSprite() const {
    return icon ? icon->sprite : eng::Asset<eng::Sprite>();
}

// Applies a state from the record; active matters only for a bought ability, and unknown states
// change nothing.
void AbilityButtonController::SetOwned(int state, bool active) {
    switch (state) {
        case ShopController::kBought:
            if (starsTag) starsTag->SetActive(false);
            isOwned = true;
            if (active) {
                isActive = true;
                if (stateButton) stateButton->ChangeState(true);
                // Under the shop, not this entry: the store may already be hidden at launch, and a
                // hidden entry runs no routine, so the equipped ability would never be restored.
                if (shopCont)
                    shopCont->StartRoutine(
                        shopCont->Equipped(abilityNumber, IconSprite(), lightColor, false));
            } else if (stateButton) {
                stateButton->ChangeState(false);
            }
            break;
        case ShopController::kForSale:
            if (starsTag) starsTag->SetActive(true);
            if (stateButton) stateButton->Lock(false);
            break;
        case ShopController::kLocked:
            if (stateButton) stateButton->Lock(true);
            break;
        default:
            break;
    }
}

// Ignoring an entry that is already active avoids setting and saving the same ability again.
// Passing false for wait equips it without the charge sound and delay of a purchase.
void AbilityButtonController::Pressed() {
    if (isOwned && !isActive && shopCont)
        shopCont->StartRoutine(shopCont->Equipped(abilityNumber, IconSprite(), lightColor, false));
}

// Changes this entry alone; ShopController::Equipped is what unequips the previous one.
void AbilityButtonController::Equip() {
    isActive = true;
    if (stateButton) stateButton->ChangeState(true);
}

void AbilityButtonController::Unequip() {
    isActive = false;
    if (stateButton) stateButton->ChangeState(false);
}

void AbilityButtonController::Buy() {
    // The confirmation was opened for a wallet that held the price; one that no longer does buys
    // nothing rather than going below zero.
    if (!shopCont || shopCont->GetStars() < price) return;
    isOwned = true;
    if (shopCont) shopCont->BuyAbility(abilityNumber, price, IconSprite(), lightColor);
    if (starsTag) starsTag->SetActive(false);
    // Shows the entry as equipped right away; the shop's own Equip call comes only after
    // chargeTime.
    Equip();
}

void AbilityButtonController::SetNewSign(bool newValue) {
    if (newSign) newSign->SetActive(newValue);
}
