/*
 * Resumes the run on a press and tests the circle's rectangle against two neighbours.
 * CheckOverlapping picks the neighbour, rectOverlaps brings both layouts up to date and turns
 * pivots into corners, and Overlaps compares the plain numbers.
 */
#include "ui/CircleButtonController.h"

#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {
const bool kRegistered = eng::RegisterComponent<CircleButtonController>("CircleButtonController");
}

void CircleButtonController::Settings(eng::SettingsVisitor& s) {
    s("muteButtons", muteButtons);
    s("quitButton", quitButton);
}

void CircleButtonController::Awake() {
    rectTrans = GetComponent<eng::RectTransform>();
    gameCont = world().FindObjectOfType<GameController>(true);
    button = GetComponent<eng::Button>();
}

void CircleButtonController::OnPointerDown(const eng::PointerEvent&) {
    if (button && !button->interactable()) return;
    if (gameCont) gameCont->ResumeGame();
}

int CircleButtonController::CheckOverlapping(int index) {
    eng::RectTransform* other = index == 2 ? quitButton.get() : index == 1 ? muteButtons.get() : nullptr;
    if (!other) return 0;
    // The result works as a sign: UIController multiplies the quit button's height by it to flip
    // the button to the other side.
    return rectOverlaps(*other) ? -1 : 1;
}

bool CircleButtonController::Overlaps(float ax, float ay, float aw, float ah, float bx, float by, float bw,
                                      float bh) {
    // Strict comparisons: with ax 0, aw 10 and bx 10, 10 > 10 fails and the rectangles count as
    // apart.
    return ax + aw > bx && bx + bw > ax && ay + ah > by && by + bh > ay;
}

bool CircleButtonController::rectOverlaps(eng::RectTransform& other) {
    if (!rectTrans) return false;
    // A menu shown this frame has not been laid out yet.
    rectTrans->SyncChain();
    other.SyncChain();
    // The corner is where the element's pivot puts it: the rectangles are the ones on screen.
    auto corner = [](eng::RectTransform& r) {
        // Position 100, width 80 and pivot 0.5 give a left edge of 100 - 0.5 * 80 = 60.
        const eng::Vec3 p = r.transform().localPosition();
        const eng::Vec2 size = r.size(), pivot = r.pivot();
        return eng::Vec2{p.x - pivot.x * size.x, p.y - pivot.y * size.y};
    };
    // Both corners are in parent coordinates, so the two parents must share one frame.
    const eng::Vec2 a = corner(*rectTrans), b = corner(other);
    const eng::Vec2 sa = rectTrans->size(), sb = other.size();
    return Overlaps(a.x, a.y, sa.x, sa.y, b.x, b.y, sb.x, sb.y);
}
