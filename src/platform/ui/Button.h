#pragma once
// A clickable element. A click is a press on the button followed by a release on it; the
// button then calls onClick's handlers, unless it is not interactable. Its look follows its
// state by tinting a graphic (its own unless targetGraphic names another): pressed while the
// finger is down on it, disabled while not interactable.
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiEvent.h"

namespace eng {

class Graphic;

class Button : public PointerReceiver {
public:
    UiEvent onClick;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    /// Off: presses and clicks are ignored and the disabled look shows.
    void SetInteractable(bool on);
    bool isPressed() const { return pressed_; }
    /// The graphic that shows the state (targetGraphic, else the object's own).
    Graphic* tintTarget() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void Settings(SettingsVisitor& s) override;

private:
    void ShowState();
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace eng
