#include "app/Backends.h"

#include <SDL.h>

#include "app/GameMain.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessScreen.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/render/Renderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/BrowserPage.h"
#include "platform/Storage.h"
#endif

bool InstallBackends(eng::World& world, const GameOptions& options, std::string& why) {
    eng::Renderer::Of(world);
    // Sound comes up with the game, so the device opens at start-up and `set audio.capture`
    // exists before the first sound.
    eng::AudioSystem::Of(world);
    if (!options.headless) {
        if (auto window = eng::SdlWindow::Open({}, why)) {
            world.AddSystem(std::move(window))->Attach(world);
            return true;
        }
    }
    world.AddSystem(std::make_unique<eng::HeadlessScreen>())->Attach(world);
    return false;
}

namespace {

struct WindowLoop {
    eng::World* world = nullptr;
    eng::SdlWindow* window = nullptr;
    Uint64 last = 0;
};

// One frame: input, game, drawing, present. Nothing in here blocks, so the browser build can
// hand it to emscripten_set_main_loop_arg as it is.
bool RunFrame(WindowLoop& loop) {
    if (!loop.window->PumpEvents(*loop.world)) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double delta =
        static_cast<double>(now - loop.last) / static_cast<double>(SDL_GetPerformanceFrequency());
    loop.last = now;
    loop.world->Tick(delta);
    loop.world->Draw();
    loop.window->Present();
    return true;
}

#ifdef __EMSCRIPTEN__
// The page calls this once per animation frame. Until the saved files are back from IndexedDB
// it only keeps the clock current, so the game never reads a save that is still on its way.
void BrowserFrame(void* arg) {
    WindowLoop& loop = *static_cast<WindowLoop*>(arg);
    static double lastStart = 0;
    const double start = emscripten_get_now();
    if (!loop.world->storage().Ready()) {
        loop.last = SDL_GetPerformanceCounter();
        return;
    }
    if (!RunFrame(loop)) emscripten_cancel_main_loop();
    if (lastStart > 0) browser::RecordFrame(emscripten_get_now() - start, start - lastStart);
    lastStart = start;
}
#endif

}  // namespace

int RunWindowLoop(eng::World& world, const GameOptions&) {
    eng::SdlWindow* window = world.GetSystem<eng::SdlWindow>();
    if (!window) return 1;
    static WindowLoop loop;  // outlives this call in the browser, where the page runs the frames
    loop = {&world, window, SDL_GetPerformanceCounter()};
#ifdef __EMSCRIPTEN__
    browser::Attach(world);
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 1);
    return 0;
#else
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    while (RunFrame(loop)) {
        // Without vsync (some drivers, virtual displays) keep to about 60 frames a second.
        if (window->vsync()) continue;
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - loop.last) / static_cast<double>(frequency);
        if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    }
    return 0;
#endif
}
