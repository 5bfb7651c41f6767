#pragma once
// A screen without a display: SDL's software renderer drawing into a 1920x960 surface. Nothing
// is drawn frame by frame; a screenshot draws the current state and writes exactly what a window
// of that size would show. Needs no video driver at all (the software renderer runs on a plain
// surface), so it works in CI and over ssh.
#include <memory>
#include <string>

#include "platform/World.h"
#include "platform/render/Renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng {

class SdlDrawer;

class HeadlessScreen : public System, public RenderDevice {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 960;

    explicit HeadlessScreen(int width = kWidth, int height = kHeight);
    ~HeadlessScreen() override;

    /// Makes this the world's renderer device and sets the input's screen size.
    void Attach(World& world);
    /// Draws the world's current state into the surface; false with `error` if SDL cannot.
    bool DrawNow(World& world, std::string& error);
    /// The surface drawn into (RGBA32, rows top to bottom); nullptr before the first draw.
    SDL_Surface* surface() const { return surface_; }

    bool CanScreenshot() const override { return true; }
    bool Screenshot(World& world, const std::string& file, std::string& error) override;

    void OutputSize(int& width, int& height) override;
    void Render(const RenderFrame& frame) override;
    bool DrawsEveryFrame() const override { return false; }

private:
    bool Ensure(std::string& error);

    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
};

}  // namespace eng
