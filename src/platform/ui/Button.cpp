/*
 * Turns pointer events into a tint and a click callback. The handlers change only the pressed and
 * interactable flags, and ShowState derives the colour from them, so it has to run after each
 * change.
 */
#include "platform/ui/Button.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/Graphic.h"

namespace eng {

static const bool kRegistered = RegisterComponent<Button>("Button");

void Button::Settings(SettingsVisitor& s) {
    s("interactable", interactable_);
    s("targetGraphic", targetGraphic);
    s("normalColor", normalColor);
    s("pressedColor", pressedColor);
    s("disabledColor", disabledColor);
}

Graphic* Button::tintTarget() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    // Drops a press in progress, so switching the button back on does not show it as pressed.
    if (!on) pressed_ = false;
    ShowState();
}

void Button::ShowState() {
    Graphic* g = tintTarget();
    if (!g) return;
    if (!isActiveAndEnabled())
        g->SetTint(Color::White());
    else
        g->SetTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::Awake() {
    ShowState();
}
void Button::OnEnable() {
    ShowState();
}

void Button::OnDisable() {
    pressed_ = false;
    // Not yet reported as disabled while this runs, so clear the tint by hand.
    if (Graphic* g = tintTarget()) g->SetTint(Color::White());
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    pressed_ = true;
    ShowState();
}

void Button::OnPointerUp(const PointerEvent&) {
    // Not guarded by interactable_, so a release clears the press in either state.
    pressed_ = false;
    ShowState();
}

void Button::OnPointerClick(const PointerEvent&) {
    // Checked again here because the button may have been switched off since the press.
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

}  // namespace eng
