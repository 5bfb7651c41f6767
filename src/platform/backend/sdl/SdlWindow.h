#pragma once
// The game's window: "Bastion Brawl", resizable, high-DPI aware, F11 for full screen, with an
// accelerated renderer synchronised to the display (falling back to whatever SDL can give). It
// feeds SDL's events to the world's input and the window's pixel size to Input::SetScreenSize,
// and is the renderer's device.
#include <memory>
#include <string>

#include "platform/World.h"
#include "platform/backend/sdl/SdlDrawer.h"
#include "platform/backend/sdl/SdlInput.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class SdlWindow : public System {
public:
    struct Options {
        int width = 0, height = 0;  // 0: fit the display, twice as wide as high
        bool vsync = true;
        bool hidden = false;  // benchmarks: draw without showing
    };
    /// Opens the window; nullptr with `why` when there is no display (or no renderer).
    static std::unique_ptr<SdlWindow> Open(const Options& options, std::string& why);
    ~SdlWindow() override;

    /// Makes this window the world's renderer device and sets the input's screen size.
    void Attach(World& world);
    /// Reads the pending events into the world's input; false once the player closed the window.
    bool PumpEvents(World& world);
    void Present();

    bool CanScreenshot() const override { return true; }
    bool Screenshot(World& world, const std::string& file, std::string& error) override;

    SdlDrawer& drawer() { return *drawer_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    /// True when presenting waits for the display (else the loop paces itself).
    bool vsync() const { return vsync_; }
    const std::string& rendererName() const { return rendererName_; }

private:
    SdlWindow() = default;
    void UpdateSize(Input& input);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
    SdlInput events_;
    bool vsync_ = false;
    bool videoInit_ = false;
    std::string rendererName_;
};

}  // namespace eng
