/*
 * Draws frames into an in-memory surface through an SdlDrawer and saves that surface as a PNG.
 * Surface, renderer and drawer are created together on first need, and both Render and DrawNow go
 * through that step. A screenshot borrows the world's Renderer for one draw, then writes out the
 * pixels.
 */
#include "platform/backend/headless/HeadlessScreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Input.h"
#include "platform/backend/sdl/SdlDrawer.h"

namespace eng {

HeadlessScreen::HeadlessScreen(int width, int height) : width_(width), height_(height) {}

HeadlessScreen::~HeadlessScreen() {
    // The drawer's textures belong to the renderer, and the renderer draws into the surface, so
    // they go in that order.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessScreen::Attach(World& world) {
    Renderer::Of(world).SetDevice(this);
    world.input().SetScreenSize(width_, height_);
}

bool HeadlessScreen::Ensure(std::string& error) {
    if (renderer_) return true;
    // Made on the first screenshot: most headless runs never draw.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Also reached when the surface failed. Clearing surface_ lets a later call start afresh.
    if (!renderer_) {
        error = std::string("no software renderer: ") + SDL_GetError();
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    drawer_ = std::make_unique<SdlDrawer>(renderer_, false);
    return true;
}

void HeadlessScreen::OutputSize(int& width, int& height) {
    width = width_;
    height = height_;
}

void HeadlessScreen::Render(const RenderFrame& frame) {
    std::string error;
    if (!Ensure(error)) return;
    drawer_->Render(frame);
    // SDL queues draw commands; without the flush the surface could be read before they have run.
    SDL_RenderFlush(renderer_);
}

bool HeadlessScreen::DrawNow(World& world, std::string& error) {
    if (!Ensure(error)) return false;
    Renderer& r = Renderer::Of(world);
    RenderDevice* previous = r.device();
    r.SetDevice(this);
    r.RenderNow(world);
    // Restores the device that was set before; if there was none, this one stays.
    r.SetDevice(previous ? previous : this);
    return true;
}

bool HeadlessScreen::Screenshot(World& world, const std::string& file, std::string& error) {
    if (!DrawNow(world, error)) return false;
    if (IMG_SavePNG(surface_, file.c_str()) != 0) {
        error = "cannot write " + file + ": " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace eng
