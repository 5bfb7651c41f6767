#pragma once
// The menu's start button: the finger going down on it (not a click) begins the start gesture.
#include "platform/Handle.h"
#include "platform/ui/PointerReceiver.h"

namespace eng {
class Button;
}
class UIController;

class StartButtonController : public eng::PointerReceiver {
public:
    static constexpr float kHoldTime = 2;  ///< s the finger stays down for a run to start

    eng::Ref<UIController> UICont;
    eng::Ref<eng::Button> button;

    void Awake() override;
    void OnPointerDown(const eng::PointerEvent& e) override;
};
