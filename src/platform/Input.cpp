/*
 * Turns queued mouse, touch, back and focus events into a state that holds still for a frame. The
 * Queue calls only append, clamping positions to the screen size of that moment. NewFrame clears
 * last frame's edges, replays the queue in order and empties it, so the getters show nothing
 * queued since then until it runs again.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool Input::GetMouseButton(int b) const {
    // Buttons run from 0 to 2; the range is tested before the array is read, and any other number
    // reads as not pressed.
    return b >= 0 && b < 3 && buttons_[b];
}
bool Input::GetMouseButtonDown(int b) const {
    return b >= 0 && b < 3 && downEdge_[b];
}
bool Input::GetMouseButtonUp(int b) const {
    return b >= 0 && b < 3 && upEdge_[b];
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<std::size_t>(index)];
}

void Input::SetScreenSize(int width, int height) {
    // At least one pixel, so the upper bound in ClampToScreen stays above its lower bound of 0.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

Vec2 Input::ClampToScreen(Vec2 p) const {
    // The finite test comes first because clamp would let NaN through. With a width of 1920, -5
    // becomes 0 and 2000 becomes 1920.
    auto clamp = [](float v, int size) { return std::isfinite(v) ? std::clamp(v, 0.0f, float(size)) : 0.0f; };
    return {clamp(p.x, width_), clamp(p.y, height_)};
}

void Input::QueueMouseMove(Vec2 pos) {
    queue_.push_back({Event::Kind::MouseMove, 0, false, {}, ClampToScreen(pos)});
}
void Input::QueueMouseButton(int button, bool down, Vec2 pos) {
    queue_.push_back({Event::Kind::MouseButton, button, down, {}, ClampToScreen(pos)});
}
void Input::QueueTouch(int id, Touch::Phase phase, Vec2 pos) {
    queue_.push_back({Event::Kind::Touch, id, false, phase, ClampToScreen(pos)});
}
void Input::QueueBack() {
    queue_.push_back({Event::Kind::Back, 0, false, {}, {}});
}

void Input::QueueFocusLost() {
    queue_.push_back({Event::Kind::FocusLost, 0, false, {}, {}});
}

void Input::QueueFinger(bool down, bool up, Vec2 pos) {
    // If both flags are set, down wins. With neither, a phone queues a move, which NewFrame
    // ignores when that finger is not tracked.
    if (phone_) {
        QueueTouch(fingerTouchId_,
                   down ? Touch::Phase::Began : (up ? Touch::Phase::Ended : Touch::Phase::Moved), pos);
    } else if (down || up) {
        QueueMouseButton(0, down, pos);
    } else {
        QueueMouseMove(pos);
    }
}

void Input::NewFrame() {
    std::fill(std::begin(downEdge_), std::end(downEdge_), false);
    std::fill(std::begin(upEdge_), std::end(upEdge_), false);
    backDown_ = false;
    focusLost_ = false;
    // Touches that ended last frame go; the rest stand still unless an event moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == Touch::Phase::Ended; }),
                   touches_.end());
    for (auto& t : touches_) t.phase = Touch::Phase::Stationary;

    for (const Event& e : queue_) {
        switch (e.kind) {
            case Event::Kind::MouseMove:
                mouse_ = e.pos;
                break;
            case Event::Kind::MouseButton:
                mouse_ = e.pos;
                if (e.id < 0 || e.id >= 3) break;
                // Edges are changes against the held state, so a repeated press sets none. A press
                // and release queued for the same frame set both edges and leave the button up.
                if (e.down && !buttons_[e.id]) downEdge_[e.id] = true;
                if (!e.down && buttons_[e.id]) upEdge_[e.id] = true;
                buttons_[e.id] = e.down;
                break;
            case Event::Kind::FocusLost:
                focusLost_ = true;
                break;
            case Event::Kind::Back:
                backDown_ = true;
                break;
            case Event::Kind::Touch: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId == e.id; });
                if (e.phase == Touch::Phase::Began) {
                    // A second Began for a finger already tracked is dropped, which keeps each
                    // fingerId unique in the list.
                    if (it != touches_.end()) break;
                    if (!multiTouch_ && !touches_.empty()) break;
                    touches_.push_back({e.id, e.pos, Touch::Phase::Began});
                } else if (it != touches_.end()) {
                    // A touch that ends stays listed for this frame and goes at the next NewFrame.
                    // A tap queued whole within one frame therefore shows only as Ended.
                    it->position = e.pos;
                    // A touch that began this frame keeps Began even if it also moved.
                    if (it->phase != Touch::Phase::Began || e.phase == Touch::Phase::Ended)
                        it->phase = e.phase;
                }
                break;
            }
        }
    }
    queue_.clear();
}

}  // namespace eng
