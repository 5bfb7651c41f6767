#pragma once
// The finger, the mouse and the back key. Backends and the scripted driver queue events between
// frames; the world applies them at the start of a frame, so a press is seen for exactly that
// frame (GetMouseButtonDown, began touches) and state stays put while game code runs.
// Screen positions are in pixels with the origin at the bottom left.
#include <vector>

#include "platform/Math.h"

namespace eng {

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int fingerId = 0;
    Vec2 position;
    Phase phase = Phase::Began;
};

/// A pointer press or release on a scene or UI object.
struct PointerEvent {
    Vec2 screenPosition;
    int pointerId = 0;
};

class Input {
public:
    // ---- what game code reads ----
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    Vec2 mousePosition() const { return mouse_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch GetTouch(int index) const;
    /// The back key (Escape on desktop, the back button on Android) went down this frame.
    bool backPressed() const { return backDown_; }
    /// The app lost the focus or went to the background this frame.
    bool focusLost() const { return focusLost_; }
    /// When off, only the first finger down is tracked.
    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
    /// Phone or tablet: the game reads touches there and the mouse elsewhere.
    bool isPhone() const { return phone_; }
    void SetIsPhone(bool phone) { phone_ = phone; }

    // ---- what backends and the driver call ----
    void SetScreenSize(int width, int height);
    void QueueMouseMove(Vec2 pos);
    void QueueMouseButton(int button, bool down, Vec2 pos);
    void QueueTouch(int fingerId, Touch::Phase phase, Vec2 pos);
    void QueueBack();
    /// Something over the game (a video ad) took this frame's back press: the game does not see it.
    void ConsumeBack() { backDown_ = false; }
    void QueueFocusLost();
    /// The finger as the platform sees it: touches on a phone, the left mouse button elsewhere.
    void QueueFinger(bool down, bool up, Vec2 pos);
    /// `p` moved onto the screen (0..width, 0..height); non-finite coordinates become 0. Every
    /// queued position goes through it: a window can report a drag beyond its edges, and the
    /// finger's world position feeds physics.
    Vec2 ClampToScreen(Vec2 p) const;
    /// Viewport fraction (0..1 from the bottom left) to screen pixels.
    Vec2 ViewportToScreen(Vec2 v) const { return {v.x * width_, v.y * height_}; }

    /// Applies the queued events (called by the world at the start of each frame).
    void NewFrame();

private:
    struct Event {
        enum class Kind { MouseMove, MouseButton, Touch, Back, FocusLost } kind;
        int id = 0;
        bool down = false;
        Touch::Phase phase = Touch::Phase::Began;
        Vec2 pos;
    };
    std::vector<Event> queue_;
    int width_ = 1920, height_ = 960;
    Vec2 mouse_;
    bool buttons_[3] = {false, false, false};
    bool downEdge_[3] = {false, false, false};
    bool upEdge_[3] = {false, false, false};
    std::vector<Touch> touches_;
    bool backDown_ = false;
    bool focusLost_ = false;
    bool multiTouch_ = true;
    bool phone_ = false;
    int fingerTouchId_ = 0;
};

}  // namespace eng
