/*
 * Shows an entry's state on its button and decides what a tap does in that state. Lock covers the
 * two states before a purchase and ChangeState the two after it, and both set state, which
 * TaskOnClick then switches on. An owned ability is equipped through the parent entry, while one
 * for sale is passed to the buy button and the confirmation.
 */
#include "ui/AbilityStateButtonController.h"

#include <string>

#include "audio/AudioController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/ShopController.h"
#include "ui/AbilityButtonController.h"
#include "ui/BuyButtonController.h"
#include "ui/UIController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<AbilityStateButtonController>("AbilityStateButtonController");
}

void AbilityStateButtonController::Settings(eng::SettingsVisitor& s) {
    s("equippedStroke", equippedStroke);
    s("equipSound", equipSound);
    s("deniedSound", deniedSound);
    s("lockedColor", lockedColor);
    s("forSaleColor", forSaleColor);
    s("lockedStroke", lockedStroke);
    s("forSaleStroke", forSaleStroke);
    s("lockedDescription", lockedDescription);
    s("forSaleDescription", forSaleDescription);
    s("equippedColor", equippedColor);
    s("ownedColor", ownedColor);
    s("equippedTextColor", equippedTextColor);
    s("ownedTextColor", ownedTextColor);
    s("equippedStrokeColor", equippedStrokeColor);
    s("ownedStrokeColor", ownedStrokeColor);
}

void AbilityStateButtonController::Awake() {
    ClickButton::Awake();
    eng::Object& o = object();
    particles = o.GetComponentInChildren<eng::ParticleSystem>(true);
    lockObject = o.FindChild("Lock");
    check = o.FindChild("Check");
    if (eng::Object* s = o.FindChild("Stroke")) stroke = s->GetComponent<eng::UiImage>();
    if (eng::Object* d = o.FindChild("Description")) description = d->GetComponentInChildren<eng::Text>(true);
    image = GetComponent<eng::UiImage>();
    // One Text is taken from the whole subtree, and Lock and Description can hold texts too, so
    // the order of the children matters for which one becomes the label.
    label = o.GetComponentInChildren<eng::Text>(true);
    // The entry sits on the direct parent, so moving the button deeper in the hierarchy would
    // leave ability empty.
    if (eng::Object* p = o.parent()) ability = p->GetComponent<AbilityButtonController>();
    eng::World& w = world();
    buyButton = w.FindObjectOfType<BuyButtonController>(true);
    UICont = w.FindObjectOfType<UIController>(true);
    shopCont = w.FindObjectOfType<ShopController>(true);
}

// Read here and not in Awake because the entry works out its price in its own Awake, which may run
// after this one's.
void AbilityStateButtonController::Start() {
    if (ability) price = ability->GetPrice();
}

// Searched for on demand; null when there is no lock object or it holds no text.
eng::Text* AbilityStateButtonController::LockText() const {
    return lockObject ? lockObject->GetComponentInChildren<eng::Text>(true) : nullptr;
}

void AbilityStateButtonController::Lock(bool isLocked) {
    state = isLocked ? kLocked : kForSale;
    // The label gives way to the lock, whose text names the level needed.
    if (label) label->object().SetActive(!isLocked);
    if (lockObject) lockObject->SetActive(isLocked);
    if (image) image->color = isLocked ? lockedColor : forSaleColor;
    if (stroke) stroke->color = isLocked ? lockedStroke : forSaleStroke;
    // A locked button takes no taps; ChangeState turns them on again.
    if (button) button->SetInteractable(!isLocked);
    // Ability L goes on sale at level L.
    if (eng::Text* t = LockText()) t->text = "Level " + std::to_string(ability ? ability->GetNumber() : 0);
    if (description) description->color = isLocked ? lockedDescription : forSaleDescription;
}

void AbilityStateButtonController::ChangeState(bool isActive) {
    state = isActive ? kEquipped : kOwned;
    if (label) {
        // The check mark stands in for the label while the ability is equipped.
        label->object().SetActive(!isActive);
        if (!isActive) label->text = "Equip";
        label->color = isActive ? equippedTextColor : ownedTextColor;
    }
    if (check) check->SetActive(isActive);
    if (equippedStroke) equippedStroke->SetActive(isActive);
    if (image) image->color = isActive ? equippedColor : ownedColor;
    if (stroke) stroke->color = isActive ? equippedStrokeColor : ownedStrokeColor;
    // An earlier Lock(true) may have left the lock showing.
    if (lockObject) lockObject->SetActive(false);
    // The button stays interactable even when equipped; TaskOnClick simply has no action for that
    // state.
    if (button) button->SetInteractable(true);
}

void AbilityStateButtonController::TaskOnClick() {
    switch (state) {
        case kOwned:
            // Equipping has its own sound instead of the click.
            if (ability) ability->Pressed();
            if (audioCont && equipSound) audioCont->PlaySound(equipSound);
            if (particles) particles->Play();
            break;
        case kForSale:
            // Exactly the price is enough: at a price of 50 a wallet of 49 is refused and 50 goes
            // on. The entry's Buy compares again, since the wallet can change while the
            // confirmation is open.
            if (shopCont && shopCont->GetStars() < price) {
                if (audioCont && deniedSound) audioCont->PlaySound(deniedSound);
                if (UICont) UICont->StartRoutine(UICont->ShakeStars());
                break;
            }
            ClickButton::TaskOnClick();
            // The buy button is given the entry before the confirmation is requested, so it does
            // not still hold an earlier one.
            if (buyButton) buyButton->SetAbility(ability.get());
            if (UICont) UICont->SetBuyAbility(true, price, false);
            break;
        // Locked and equipped buttons do nothing, not even the click of the base class.
        default:
            break;
    }
}
