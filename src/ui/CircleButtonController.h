#pragma once
// The pause menu's resume circle, put where the finger left the screen: the finger going down
// on it resumes the run. It also tells the screen flow whether it covers the quit button or the
// mute bar, so those can move out of its way.
#include "platform/Handle.h"
#include "platform/ui/PointerReceiver.h"

namespace eng {
class Button;
class RectTransform;
}  // namespace eng
class GameController;

class CircleButtonController : public eng::PointerReceiver {
public:
    // ---- settings ----
    eng::Ref<eng::RectTransform> muteButtons;
    eng::Ref<eng::RectTransform> quitButton;

    // ---- found at creation ----
    eng::Ref<eng::RectTransform> rectTrans;
    eng::Ref<GameController> gameCont;
    eng::Ref<eng::Button> button;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void OnPointerDown(const eng::PointerEvent& e) override;

    /// 2 the quit button, 1 the mute bar: -1 when the circle overlaps it, 1 when not; 0 for any
    /// other index.
    int CheckOverlapping(int index);
    /// The two rectangles as laid out in their parents (corner, width, height); edges that only
    /// touch do not overlap.
    bool rectOverlaps(eng::RectTransform& other);
    static bool Overlaps(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh);
};
