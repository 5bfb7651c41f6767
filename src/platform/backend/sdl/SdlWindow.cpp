/*
 * Opens the SDL window with its renderer and drawer, turns SDL's events into the world's input,
 * shows frames and saves screenshots. Open returns an object only when window, renderer and drawer
 * all exist; on a failure after SDL has started, the half-built object is destroyed and its
 * destructor releases what was made. Attach then links the drawer to a world's renderer. Window
 * and output sizes pass through UpdateSize to both the event translator and the input, so the two
 * agree on pixels.
 */
#include "platform/backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/render/Renderer.h"

namespace eng {

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // Set only after SDL_InitSubSystem succeeded, so the destructor's SDL_QuitSubSystem is matched
    // by exactly one start.
    w->videoInit_ = true;  // from here on the destructor undoes what was done
    // Without a display SDL falls back to drivers that show nothing; the game would run an
    // invisible window. Those count as no display unless SDL_VIDEODRIVER asked for them.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        why = std::string("no display (SDL found only its ") + driver + " video driver)";
        return nullptr;
    }
    int width = options.width, height = options.height;
    // One missing dimension is enough to replace both, so a lone width or height is ignored.
    if (width <= 0 || height <= 0) {
        // Most of the display, keeping the game's 2:1 picture.
        SDL_Rect usable{0, 0, 1280, 720};
        // The preset 1280x720 stands in when SDL cannot tell the bounds. It gives width 1024 and
        // height 512. A flat 1000x400 area first gives 800x400, which is higher than 320, so it
        // becomes 640x320.
        SDL_GetDisplayUsableBounds(0, &usable);
        width = std::min(1600, usable.w * 4 / 5);
        height = width / 2;
        if (height > usable.h * 4 / 5) {
            height = usable.h * 4 / 5;
            width = height * 2;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : 0);
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    w->window_ = SDL_CreateWindow("Bastion Brawl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
    if (!w->window_) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const Uint32 sync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | sync);
    // Second try without demanding acceleration, so SDL may pick a software renderer; vsync is
    // still asked for.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, sync);
    if (!w->renderer_) {
        why = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->renderer_, &info);
    // Read back from the renderer, since asking for vsync does not mean it was granted.
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w->rendererName_ = info.name ? info.name : "";
    w->drawer_ = std::make_unique<SdlDrawer>(w->renderer_, true);
    Log::Info("window ", width, "x", height, ", renderer ", w->rendererName_, w->vsync_ ? " with vsync" : "");
    return w;
}

// Tears down in the reverse order of Open. Each step is guarded because Open may have given up
// before reaching it.
SdlWindow::~SdlWindow() {
    drawer_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::Attach(World& world) {
    Renderer::Of(world).SetDevice(drawer_.get());
    UpdateSize(world.input());
}

void SdlWindow::UpdateSize(Input& input) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Without a usable output size, window units count as pixels, so both pairs given to SetSizes
    // are equal.
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        ow = ww;
        oh = wh;
    }
    events_.SetSizes(ww, wh, ow, oh);
    input.SetScreenSize(ow, oh);
}

bool SdlWindow::PumpEvents(World& world) {
    Input& input = world.input();
    // Sizes first, so this frame's positions use the window as it is now.
    UpdateSize(input);
    SdlInput::Outcome outcome;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A resize in the middle of the queue applies at once, so the events after it are scaled
        // with the new size.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize(input);
        events_.Handle(e, input, outcome);
    }
    // Acted on after the queue is empty, so several toggle requests in one call switch the mode
    // once.
    if (outcome.toggleFullscreen) {
        // The desktop full-screen flag has more than one bit and shares one with plain full
        // screen, so the whole mask is compared rather than tested for non-zero.
        const bool full =
            (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        UpdateSize(input);
    }
    return !outcome.quit;
}

void SdlWindow::Present() {
    SDL_RenderPresent(renderer_);
}

// Draws the world afresh and reads the pixels back without calling Present. The drawer is set as
// the device first, so Attach need not have run, and it stays the device afterwards.
bool SdlWindow::Screenshot(World& world, const std::string& file, std::string& error) {
    Renderer& r = Renderer::Of(world);
    r.SetDevice(drawer_.get());
    r.RenderNow(world);
    int w = 0, h = 0;
    drawer_->OutputSize(w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    // The surface's own pitch is passed because its rows may be padded. A failed read skips the
    // save, and the surface is freed either way.
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (ok) ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) error = std::string("cannot write ") + file + ": " + SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
