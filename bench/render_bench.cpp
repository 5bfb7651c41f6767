// Drawing cost of a frame at 1920x960: moving sprites and particle systems through the
// renderer, with SDL's software renderer (headless) and with the default accelerated renderer
// in a window (needs a display: xvfb-run -s "-screen 0 1920x1080x24" build/dev/render_bench).
//
//   Headless/Sprites/N     N moving sprites + 20 particle systems, software renderer
//   Window/Sprites/N       the same in a window with the default renderer
//   Window/SpritesOnly/N   N moving sprites alone, the engine's way
//   Window/Raw/N           the same quads moving the same way, written straight into one
//                          SDL_RenderGeometry call from one texture: the reference for the one above
//   Window/Empty           clear, background and present only: the floor under the others
//   Window/BusiestScene    what the game's busiest moment asks for: 60 enemies of 10 limbs,
//                          their weapons, effects and a UI layer (target: under 8 ms)
//   Window/BusiestArena    the same crowd in front of the real game scene: the arena's stage,
//                          the backdrop's parallax layers moving with the scanning camera, the
//                          HUD (target: under 8 ms); its window draws without vsync, which under
//                          Xvfb held every frame to 16.4 ms
//
// SpritesOnly and Raw time the drawing alone (the tick runs untimed). Counters: calls, items,
// fill (screens of pixels covered, clipped to the output) and blendFill (the blended part).
//
// Measured 2026-12-26 under xvfb-run on the shared 15-core machine at load 10 to 30, so wall
// times swing 2x between runs; pairs of builds were run alternately (before: whole quads;
// after: sprites send only the bands of their pictures that show):
//   BusiestArena fill 3.53 -> 3.16 screens, blended 2.53 -> 2.16 (exact, from the counters).
//   BusiestArena, llvmpipe on one thread (LP_NUM_THREADS=0), CPU ms, 5 pairs:
//     before 47.7 / 49.4 / 55.5 / 56.9 / 68.8, after 39.1 / 47.8 / 51.3 / 58.8 / 61.3.
//   BusiestArena wall ms, default threads, 5 pairs (vsync off): before 18.4 / 19.4 / 31.1 /
//     31.7 / 38.3, after 14.0 / 21.7 / 28.9 / 30.2 / 38.8.
//   SpritesOnly/2000 vs Raw/2000, drawing alone, wall ms: 10.9 / 9.56 / 12.5 vs 9.40 / 10.5 /
//     11.3 at lower load (medians 1.04x), 17.4 vs 8.39 in one pair at load 30; one thread,
//     CPU: 50.8 vs 41.1 (1.24x, one pair).
// Measured again the same night at load about 20, alternating pairs (before: bands as above;
// after: the opaque cores of big pictures drawn without blending, UI pictures in bands too):
//   BusiestArena blendFill 2.24 -> 1.58 screens, fill 3.24 -> 3.13, calls 85 -> 125 (the
//   counters are of the last frame timed, so they move by about 0.02 with the iteration count).
//   BusiestArena, llvmpipe on one thread (LP_NUM_THREADS=0), CPU ms, 5 pairs at load 20 to 28:
//     before 52.6 / 51.4 / 49.5 / 55.7 / 37.2, after 54.8 / 39.4 / 38.0 / 43.5 / 58.3 (medians
//     51.4 -> 43.5; the load's swing is as large as the gain).
//   BusiestArena wall ms, default threads, 4 pairs: before 33.2 / 16.9 / 27.5 / 27.1, after
//     29.3 / 32.3 / 24.4 / 27.6: no difference that this load lets through.
//   BB_RENDER_SHOT frames before and after: 430 of 1536 x 768 pixels differ, by 1/255 at most
//     (edges of UI pictures now drawn as several quads).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/backend/headless/HeadlessScreen.h"
#include "platform/backend/sdl/SdlDrawer.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace eng;

namespace {

// Ten limb-like pictures in different colours: rounded bars with an outline.
std::vector<std::unique_ptr<Sprite>> MakeLimbs() {
    const char* fills[] = {"#c9a27e", "#8c5a33", "#6a7078", "#b8492f", "#2f5f9e",
                           "#e3b23c", "#5e9b3f", "#aaa293", "#7d2f1c", "#c4bdb0"};
    std::vector<std::unique_ptr<Sprite>> out;
    for (int i = 0; i < 10; ++i) {
        const int w = 3 + i % 3, h = 6 + i % 4;
        std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                          "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w * 10) +
                          " " + std::to_string(h * 10) + "\"><rect x=\"2\" y=\"2\" width=\"" +
                          std::to_string(w * 10 - 4) + "\" height=\"" + std::to_string(h * 10 - 4) +
                          "\" rx=\"8\" fill=\"" + fills[i] +
                          "\" stroke=\"#2f2b33\" stroke-width=\"3\"/></svg>";
        std::string err;
        out.push_back(Sprite::FromSvg("limb" + std::to_string(i), svg, err));
    }
    return out;
}

// Moves across the view and turns, bouncing at its edges.
struct Wander : Component {
    Vec2 velocity;
    float spin = 0;
    void Update() override {
        const float dt = world().clock().deltaTime();
        Vec3 p = transform().localPosition();
        p.x += velocity.x * dt;
        p.y += velocity.y * dt;
        if (std::abs(p.x) > 118) velocity.x = -velocity.x;
        if (std::abs(p.y) > 58) velocity.y = -velocity.y;
        transform().SetLocal(p, {0, 0, transform().localEulerAngles().z + spin * dt},
                             transform().localScale());
    }
};

// A flat screen-space panel, as UI elements submit them.
struct Panel : Drawable {
    Vec2 at, size;
    void Submit(DrawList& list, const Camera*) override {
        const Vec2 c[4] = {at, at + Vec2{size.x, 0}, at + size, at + Vec2{0, size.y}};
        list.AddQuad(nullptr, DrawSpace::Screen, 0, 0, c, {0, 0}, {1, 1}, {0.1f, 0.1f, 0.15f, 0.6f});
    }
};

struct Scene {
    std::unique_ptr<World> world;
    std::vector<std::unique_ptr<Sprite>> limbs = MakeLimbs();
    Vec2 centre{0, 0};  // of the crowd, world units

    Scene() : world(std::make_unique<World>()) {
        Object* cam = world->CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 60;  // 240 x 120 units, 8 px per unit
    }
    /// A world that has its own camera (the game scene), the crowd about `crowdCentre`.
    Scene(std::unique_ptr<World> existing, Vec2 crowdCentre)
        : world(std::move(existing)), centre(crowdCentre) {}
    void Sprites(int count, int sortingOrders) {
        Random& r = world->random();
        for (int i = 0; i < count; ++i) {
            Object* o = world->CreateObject("S");
            o->transform().SetPosition({r.Range(-115.0f, 115.0f), r.Range(-55.0f, 55.0f), 0});
            auto* s = o->AddComponent<SpriteRenderer>();
            s->SetSprite(limbs[static_cast<std::size_t>(i % 10)].get());
            s->sortingOrder = i % sortingOrders;
            auto* w = o->AddComponent<Wander>();
            w->velocity = {r.Range(-30.0f, 30.0f), r.Range(-20.0f, 20.0f)};
            w->spin = r.Range(-90.0f, 90.0f);
        }
    }
    // 60 enemies: a body and nine limbs each, limbs turning about the body, plus a weapon.
    void Enemies() {
        Random& r = world->random();
        for (int e = 0; e < 60; ++e) {
            Object* body = world->CreateObject("Enemy");
            body->transform().SetPosition(
                {centre.x + r.Range(-110.0f, 110.0f), centre.y + r.Range(-40.0f, 40.0f), 0});
            if (e % 2) body->transform().SetEulerAngles({0, 180, 0});  // facing left
            auto* w = body->AddComponent<Wander>();
            w->velocity = {r.Range(-20.0f, 20.0f), 0};
            for (int limb = 0; limb < 11; ++limb) {
                Object* part = world->CreateObject("Part", body);
                part->transform().SetLocalPosition({r.Range(-3.0f, 3.0f), r.Range(-6.0f, 6.0f), 0});
                auto* s = part->AddComponent<SpriteRenderer>();
                s->SetSprite(limbs[static_cast<std::size_t>(limb % 10)].get());
                s->sortingOrder = limb;
                auto* turn = part->AddComponent<Wander>();
                turn->spin = r.Range(-120.0f, 120.0f);
            }
        }
    }
    void Effects(int count) {
        for (int i = 0; i < count; ++i) {
            Object* o = world->CreateObject("Fx");
            o->transform().SetPosition(
                {centre.x - 100.0f + 10.0f * i, centre.y - 20.0f + (i % 5) * 10.0f, 0});
            auto* ps = o->AddComponent<ParticleSystem>();
            ps->rateOverTime = 30;
            ps->startLifetime = Range(0.6f, 1.2f);
            ps->startSpeed = Range(5, 20);
            ps->startSize = Range(1, 3);
            ps->shape = EmissionShape::Circle;
            ps->gravity = {0, -10};
            ps->colorOverLifetime = {{0, {1, 0.9f, 0.5f, 1}}, {1, {1, 0.3f, 0.1f, 0}}};
            ps->randomSeed = static_cast<std::uint32_t>(i + 1);
            ps->Reseed(ps->randomSeed);
            ps->sortingOrder = 50;
        }
    }
    void Ui(int panels) {
        for (int i = 0; i < panels; ++i) {
            auto* p = world->CreateObject("Panel")->AddComponent<Panel>();
            p->at = {20.0f + (i % 10) * 180.0f, 20.0f + (i / 10) * 60.0f};
            p->size = {160, 40};
        }
    }
    /// Particles reach their steady count (and, in the game scene, the morning is over).
    void Warm(int frames = 60) {
        for (int i = 0; i < frames; ++i) world->Tick(1.0 / 60);
    }
};

// The area of triangle (a, b, c) inside the output, in pixels: only that part is filled.
double AreaOnScreen(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c, float w, float h) {
    std::vector<std::pair<float, float>> poly{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}}, next;
    // Against each edge of the output in turn (x >= 0, x <= w, y >= 0, y <= h).
    for (int edge = 0; edge < 4; ++edge) {
        auto inside = [&](std::pair<float, float> p) {
            const float v = edge < 2 ? p.first : p.second, limit = edge % 2 ? (edge < 2 ? w : h) : 0;
            return edge % 2 ? v <= limit : v >= limit;
        };
        auto cut = [&](std::pair<float, float> p, std::pair<float, float> q) {
            const float pv = edge < 2 ? p.first : p.second, qv = edge < 2 ? q.first : q.second;
            const float limit = edge % 2 ? (edge < 2 ? w : h) : 0, t = (limit - pv) / (qv - pv);
            return std::pair<float, float>{p.first + t * (q.first - p.first),
                                           p.second + t * (q.second - p.second)};
        };
        next.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto p = poly[i], q = poly[(i + 1) % poly.size()];
            if (inside(p)) next.push_back(p);
            if (inside(p) != inside(q)) next.push_back(cut(p, q));
        }
        poly.swap(next);
    }
    double area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto p = poly[i], q = poly[(i + 1) % poly.size()];
        area += static_cast<double>(p.first) * q.second - static_cast<double>(q.first) * p.second;
    }
    return std::abs(area) * 0.5;
}

// Fill is what a software GPU pays for: the triangles' area on screen, in screens, and the part
// of it that blends (reads the pixel under it before writing).
void ReportFrame(benchmark::State& state, World& world) {
    const RenderFrame& f = Renderer::Of(world).lastFrame();
    state.counters["items"] = static_cast<double>(f.items);
    state.counters["calls"] = static_cast<double>(f.batches.size());
    double all = 0, blended = 0;
    const float w = static_cast<float>(f.width), h = static_cast<float>(f.height);
    for (const RenderBatch& b : f.batches)
        for (std::uint32_t i = b.firstVertex; i + 2 < b.firstVertex + b.vertexCount; i += 3) {
            const double area = AreaOnScreen(f.vertices[i], f.vertices[i + 1], f.vertices[i + 2], w, h);
            all += area;
            if (!b.opaque) blended += area;
        }
    const double screen = std::max(1, f.width * f.height);
    state.counters["fill"] = all / screen;
    state.counters["blendFill"] = blended / screen;
}

// Texture uploads per frame of a window's loop: a page or picture sent again every frame costs
// more than drawing it.
void ReportUploads(benchmark::State& state, SdlWindow& window, std::uint64_t before) {
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["uploads"] = static_cast<double>(window.drawer().uploads() - before) / frames;
    state.counters["textures"] = static_cast<double>(window.drawer().textureCount());
}

void Headless(benchmark::State& state) {
    Scene scene;
    auto* screen = scene.world->AddSystem(std::make_unique<HeadlessScreen>());
    screen->Attach(*scene.world);
    scene.Sprites(static_cast<int>(state.range(0)), 20);
    scene.Effects(20);
    scene.Warm();
    std::string error;
    for (auto _ : state) {
        scene.world->Tick(1.0 / 60);
        if (!screen->DrawNow(*scene.world, error)) state.SkipWithError(error.c_str());
    }
    ReportFrame(state, *scene.world);
}
BENCHMARK(Headless)
    ->Name("Headless/Sprites")
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// A window under the default (accelerated) renderer; skipped without a display.
struct WindowScene : Scene {
    SdlWindow* window = nullptr;
    std::string why;
    using Scene::Scene;
    WindowScene() = default;
    /// False, and the benchmark skipped, without a display.
    bool Open(benchmark::State& state) {
        auto w = SdlWindow::Open({1920, 960, false, false}, why);
        if (!w) {
            state.SkipWithError(("skipped: " + why + "; run under xvfb-run").c_str());
            return false;
        }
        window = world->AddSystem(std::move(w));
        window->Attach(*world);
        return true;
    }
    void Frame() {
        window->PumpEvents(*world);
        world->Tick(1.0 / 60);
        world->Draw();
        window->Present();
    }
    /// A frame of which only the drawing counts: events and the world's tick run untimed.
    void DrawnFrame(benchmark::State& state) {
        state.PauseTiming();
        window->PumpEvents(*world);
        world->Tick(1.0 / 60);
        state.ResumeTiming();
        world->Draw();
        window->Present();
    }
};

void Window(benchmark::State& state) {
    WindowScene scene;
    if (!scene.Open(state)) return;
    scene.Sprites(static_cast<int>(state.range(0)), 20);
    scene.Effects(20);
    scene.Warm();
    for (auto _ : state) scene.Frame();
    ReportFrame(state, *scene.world);
    state.SetLabel(scene.window->rendererName());
}
BENCHMARK(Window)->Name("Window/Sprites")->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2);

void SpritesOnly(benchmark::State& state) {
    WindowScene scene;
    if (!scene.Open(state)) return;
    scene.Sprites(static_cast<int>(state.range(0)), 20);
    scene.Warm();
    for (auto _ : state) scene.DrawnFrame(state);
    ReportFrame(state, *scene.world);
    state.SetLabel(scene.window->rendererName());
}
BENCHMARK(SpritesOnly)->Name("Window/SpritesOnly")->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

// What a program without the engine does for the same picture: the ten limbs rasterised at their
// drawn size into one texture, N quads moved and turned as Wander does, one draw call.
void Raw(benchmark::State& state) {
    WindowScene scene;
    if (!scene.Open(state)) return;
    SDL_Renderer* r = scene.window->renderer();
    constexpr float kPxPerUnit = 8;  // 960 pixels for an orthographic size of 60
    struct Limb {
        float w, h, v0, v1;
    };
    std::vector<Limb> limbs;
    std::vector<Image> rasters;
    int texW = 0, texH = 0;
    for (auto& sprite : scene.limbs) {
        Image img;
        sprite->Rasterise(static_cast<int>(sprite->size().x * kPxPerUnit),
                          static_cast<int>(sprite->size().y * kPxPerUnit), img);
        texW = std::max(texW, img.width);
        limbs.push_back({sprite->size().x, sprite->size().y, static_cast<float>(texH), 0});
        texH += img.height;
        rasters.push_back(std::move(img));
    }
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texW, texH);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    for (std::size_t i = 0, y = 0; i < rasters.size();
         y += static_cast<std::size_t>(rasters[i].height), ++i) {
        const SDL_Rect at{0, static_cast<int>(y), rasters[i].width, rasters[i].height};
        SDL_UpdateTexture(tex, &at, rasters[i].rgba.data(), rasters[i].width * 4);
        limbs[i].v1 = (limbs[i].v0 + static_cast<float>(rasters[i].height)) / static_cast<float>(texH);
        limbs[i].v0 /= static_cast<float>(texH);
        limbs[i].w = static_cast<float>(rasters[i].width) / static_cast<float>(texW);  // u of the right edge
    }
    struct Quad {
        float x, y, vx, vy, angle, spin;
        int limb;
    };
    Random& rnd = scene.world->random();
    std::vector<Quad> quads;
    for (int i = 0; i < state.range(0); ++i)
        quads.push_back({rnd.Range(-115.0f, 115.0f), rnd.Range(-55.0f, 55.0f), rnd.Range(-30.0f, 30.0f),
                         rnd.Range(-20.0f, 20.0f), 0, rnd.Range(-90.0f, 90.0f), i % 10});
    std::vector<SDL_Vertex> v(quads.size() * 6);
    const float dt = 1.0f / 60;
    for (auto _ : state) {
        // The tick, untimed as in SpritesOnly: events and the moves.
        state.PauseTiming();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        for (Quad& q : quads) {
            q.x += q.vx * dt;
            q.y += q.vy * dt;
            if (std::abs(q.x) > 118) q.vx = -q.vx;
            if (std::abs(q.y) > 58) q.vy = -q.vy;
            q.angle += q.spin * dt;
        }
        state.ResumeTiming();
        SDL_Vertex* out = v.data();
        for (const Quad& q : quads) {
            const Sprite& s = *scene.limbs[static_cast<std::size_t>(q.limb)];
            const Limb& l = limbs[static_cast<std::size_t>(q.limb)];
            const float c = std::cos(q.angle * 0.0174533f), sn = std::sin(q.angle * 0.0174533f);
            const float hx = 0.5f * s.size().x * kPxPerUnit, hy = 0.5f * s.size().y * kPxPerUnit;
            const float cx = 960 + q.x * kPxPerUnit, cy = 480 - q.y * kPxPerUnit;
            auto corner = [&](float dx, float dy, float u, float vv) {
                return SDL_Vertex{
                    {cx + c * dx + sn * dy, cy - sn * dx + c * dy}, {255, 255, 255, 255}, {u, vv}};
            };
            const SDL_Vertex a = corner(-hx, -hy, 0, l.v0), b = corner(hx, -hy, l.w, l.v0),
                             cc = corner(hx, hy, l.w, l.v1), d = corner(-hx, hy, 0, l.v1);
            *out++ = a, *out++ = b, *out++ = cc, *out++ = a, *out++ = cc, *out++ = d;
        }
        SDL_SetRenderDrawColor(r, 90, 110, 140, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(tex);
    state.SetLabel(scene.window->rendererName());
}
BENCHMARK(Raw)->Name("Window/Raw")->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The floor under every window frame: clear, background, present, nothing else.
void EmptyWindow(benchmark::State& state) {
    WindowScene scene;
    if (!scene.Open(state)) return;
    for (auto _ : state) scene.Frame();
    state.SetLabel(scene.window->rendererName());
}
BENCHMARK(EmptyWindow)->Name("Window/Empty")->Unit(benchmark::kMillisecond)->MinTime(2);

void Busiest(benchmark::State& state) {
    WindowScene scene;
    if (!scene.Open(state)) return;
    scene.Enemies();
    scene.Effects(20);
    scene.Ui(30);
    scene.Warm();
    const std::uint64_t uploads = scene.window->drawer().uploads();
    for (auto _ : state) scene.Frame();
    ReportFrame(state, *scene.world);
    ReportUploads(state, *scene.window, uploads);
    state.SetLabel(scene.window->rendererName());
}
BENCHMARK(Busiest)->Name("Window/BusiestScene")->Unit(benchmark::kMillisecond)->MinTime(2);

// The real game scene in a window (its stage, backdrop layers, sun, torches and HUD; the menu's
// scan pans the camera and the layers every frame) behind the same crowd, effects and panels.
void BusiestArena(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    GameOptions options;
    options.scene = 1;
    options.dataDir = (std::filesystem::temp_directory_path() / "bb-render-bench").string();
    std::unique_ptr<World> game = MakeGameWorld(options, "render_bench");
    if (!game || options.headless) {
        state.SkipWithError("skipped: no window for the game scene; run under xvfb-run");
        return;
    }
    WindowScene scene(std::move(game), {0, 45});
    scene.window = scene.world->GetSystem<SdlWindow>();
    // The game's window waits for the display (under Xvfb too, at 60 Hz): that would time the
    // display, not the drawing.
    SDL_RenderSetVSync(scene.window->renderer(), 0);
    scene.Enemies();
    scene.Effects(20);
    scene.Ui(30);
    scene.Warm(6 * 60);
    // BB_RENDER_SHOT=FILE.png keeps this frame as the window's renderer drew it, to compare the
    // picture of two builds pixel by pixel (the scene is seeded and steps at a fixed rate).
    if (const char* shot = std::getenv("BB_RENDER_SHOT")) {
        std::string error;
        if (!scene.window->Screenshot(*scene.world, shot, error)) state.SkipWithError(error.c_str());
    }
    const std::uint64_t uploads = scene.window->drawer().uploads();
    for (auto _ : state) scene.Frame();
    ReportFrame(state, *scene.world);
    ReportUploads(state, *scene.window, uploads);
    state.SetLabel(scene.window->rendererName());
}
BENCHMARK(BusiestArena)->Name("Window/BusiestArena")->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
