/*
 * Turns SDL events into calls on Input's queue, with positions in output pixels and y growing
 * upwards. Left-button mouse input is sent as a finger, while real touches get small slot numbers
 * that last until the finger lifts. Requests that concern the application, quitting and toggling
 * fullscreen, go back through Outcome instead. SetSizes supplies the scale that positions depend
 * on, so it has to be called before events are handled and again when the window or output changes
 * size.
 */
#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

// Mouse events arrive in window units, which differ from output pixels on high-density displays: a
// window 800 wide with 1600 output pixels gives a scale of 2. The lower bound of 1 avoids dividing
// by zero.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight) {
    outputWidth_ = std::max(1, outputWidth);
    outputHeight_ = std::max(1, outputHeight);
    scaleX_ = static_cast<float>(outputWidth_) / static_cast<float>(std::max(1, windowWidth));
    scaleY_ = static_cast<float>(outputHeight_) / static_cast<float>(std::max(1, windowHeight));
}

// Adding 0.5 aims at the middle of the unit, and subtracting from the height flips y. With scale 2
// and height 1200, (10, 0) becomes (21, 1199).
Vec2 SdlInput::MousePixels(int x, int y) const {
    return {(static_cast<float>(x) + 0.5f) * scaleX_,
            static_cast<float>(outputHeight_) - (static_cast<float>(y) + 0.5f) * scaleY_};
}

// Returns the slot a finger already holds, otherwise the lowest free one, or -1 if `create` is
// false. With slots 0 and 1 held, lifting the first finger makes 0 the next slot given out.
int SdlInput::FingerSlot(std::int64_t sdlFinger, bool create) {
    for (auto& [f, id] : fingers_)
        if (f == sdlFinger) return id;
    if (!create) return -1;
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& p) { return p.second == id; })) ++id;
    fingers_.emplace_back(sdlFinger, id);
    return id;
}

void SdlInput::Handle(const SDL_Event& e, Input& input, Outcome& outcome) {
    switch (e.type) {
        case SDL_QUIT:
            outcome.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                input.QueueFocusLost();
#ifdef __EMSCRIPTEN__
            // A hidden tab is the browser's background (SDL sends it on visibilitychange).
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN) input.QueueFocusLost();
#endif
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            input.QueueFocusLost();
            break;
        case SDL_KEYDOWN:
            // Holding a key down must not queue back or toggle fullscreen again and again.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK ||
                e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                input.QueueBack();
            else if (e.key.keysym.sym == SDLK_F11)
                outcome.toggleFullscreen = true;
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches; the finger cases below handle those, so
            // taking both would count each touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // A drag is a finger that neither goes down nor comes up; without the button it is
            // plain hovering.
            if (leftDown_)
                input.QueueFinger(false, false, MousePixels(e.motion.x, e.motion.y));
            else
                input.QueueMouseMove(MousePixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p = MousePixels(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Letting only changes through keeps presses and releases strictly alternating.
                if (down == leftDown_) break;  // a release we never saw pressed (focus changes)
                leftDown_ = down;
                input.QueueFinger(down, !down, p);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                input.QueueMouseButton(1, down, p);
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                input.QueueMouseButton(2, down, p);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window, so they scale by the output size
            // directly: y = 0.25 at height 1200 becomes 900.
            const Vec2 p{e.tfinger.x * static_cast<float>(outputWidth_),
                         (1.0f - e.tfinger.y) * static_cast<float>(outputHeight_)};
            if (e.type == SDL_FINGERDOWN) {
                // The first touch switches Input to phone mode, and no event here switches it
                // back.
                if (!input.isPhone()) input.SetIsPhone(true);
                input.QueueTouch(FingerSlot(e.tfinger.fingerId, true), Touch::Phase::Began, p);
            } else {
                const int id = FingerSlot(e.tfinger.fingerId, false);
                // A move or release of a finger with no recorded press is dropped.
                if (id < 0) break;
                const bool up = e.type == SDL_FINGERUP;
                input.QueueTouch(id, up ? Touch::Phase::Ended : Touch::Phase::Moved, p);
                // The slot is freed only after Ended has been queued with its number.
                if (up)
                    fingers_.erase(
                        std::remove_if(fingers_.begin(), fingers_.end(),
                                       [&](const auto& f) { return f.first == e.tfinger.fingerId; }),
                        fingers_.end());
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace eng
