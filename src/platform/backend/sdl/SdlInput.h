#pragma once
// SDL's events as the game's input: the mouse is the finger on desktop (left button and drags;
// other buttons as they are), SDL's touches are touches (and a touch screen in use makes the
// platform a phone, where the game reads touches), Escape and the Android back key are the back
// key. SDL also turns touches into mouse events; those are skipped, so a tap is not seen twice.
// Positions are output pixels from the bottom left, so they match what the renderer draws on
// a high-DPI screen too.
#include <cstdint>
#include <vector>

#include "platform/Input.h"

union SDL_Event;

namespace eng {

class SdlInput {
public:
    struct Outcome {
        bool quit = false;
        bool toggleFullscreen = false;
    };

    /// Window size in SDL's window units and the drawable output size in pixels.
    void SetSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight);
    void Handle(const SDL_Event& event, Input& input, Outcome& outcome);
    /// Fingers down now (the touches SDL has not yet lifted).
    std::size_t fingersDown() const { return fingers_.size(); }

private:
    Vec2 MousePixels(int x, int y) const;
    int FingerSlot(std::int64_t sdlFinger, bool create);

    float scaleX_ = 1, scaleY_ = 1;
    int outputWidth_ = 1, outputHeight_ = 1;
    bool leftDown_ = false;
    std::vector<std::pair<std::int64_t, int>> fingers_;  // SDL finger -> our small id
};

}  // namespace eng
