#pragma once
// The UI's part of the frame, made on first use (a canvas's creation makes it): at the start of
// each frame it lays the canvases out for the window and turns the finger into pointer events.
//
// The finger is mouse button 0 on desktop and the first touch on phones (Input::isPhone). A
// press goes to the topmost element under it that the finger can hit (an active graphic with
// raycastTarget on; overlay canvases above world ones, then by sortingOrder, then the later
// canvas; inside a canvas the later element in the tree). The events go to the nearest object
// at or above that element with a PointerReceiver (a Button is one), else to the element itself:
// every active and enabled component there gets OnPointerDown; at the release the same object
// gets OnPointerUp, and OnPointerClick too when the release is on it again. An element on top
// blocks the ones below even when it takes no events (a full-screen filter catches the finger).
#include <memory>
#include <vector>

#include "platform/Handle.h"
#include "platform/World.h"

namespace eng {

class Canvas;
class FontLibrary;
struct PointerEvent;

class UiSystem : public System {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    /// The world's UI system, made on first use.
    static UiSystem& Of(World& world);
    World& world() const { return world_; }

    /// Lays out every canvas for the current window size (BeginFrame does this).
    void LayoutAll();
    /// The topmost element at `screen` (window pixels, origin bottom left) that the finger can
    /// hit, or nullptr.
    Object* HitTest(Vec2 screen);
    /// Where the events of a hit on `element` go (see above).
    static Object* EventTarget(Object* element);

    bool pointerDown() const { return down_; }
    /// The object that took the current press (nullptr when none, or once it is gone).
    Object* pressedObject() const { return pressTarget_.get(); }

    FontLibrary& fonts();
    /// Tie-break among overlay canvases of one sortingOrder: later made, higher rank.
    int RankOf(Canvas& canvas);

    void BeginFrame(World& world) override;
    void Dump(World& world, nlohmann::json& out) override;

private:
    enum class Hook { Down, Up, Click };
    void ReadPointer();
    void Press(Vec2 position, int pointerId);
    void Release(Vec2 position);
    static void Deliver(Object* target, Hook hook, const PointerEvent& e);

    World& world_;
    std::unique_ptr<FontLibrary> fonts_;
    int nextRank_ = 0;

    bool down_ = false;
    int pointerId_ = 0;
    Vec2 lastPosition_;
    Ref<Object> pressTarget_;
    std::vector<int> fingersSeen_;  // touches present last frame
};

}  // namespace eng
