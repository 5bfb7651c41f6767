// A whole run, headless: the real game scene, a seeded five-minute enemy stream and a bot whose
// finger chases the nearest enemy. Reports the frame rate, the 99th-percentile frame time, the
// peak number of live physics bodies and how much the resident memory grew between minute 1
// and minute 5 (it follows the number of enemies alive, which the quickening stream raises), and
// the heap in use after the end-of-run sweep, once after this run and once after a second one. The bot keeps
// the body alive (a refill below half life) so the stream runs its whole length; everything else is the game
// as a player meets it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/GameMain.h"
#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"

namespace {

double HeapInUseMiB() {
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks) / (1024.0 * 1024.0);
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

eng::Vec2 Screen(const eng::Camera& cam, eng::Vec2 world) {
    eng::Vec3 s = cam.WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
}

// Moves the finger (in world units) towards the nearest living enemy at a swipe's speed, and
// back and forth through it once there, so the body keeps hitting things.
class ChaseBot {
public:
    explicit ChaseBot(eng::World& world) : world_(world) {}

    void Frame(double dt) {
        eng::Camera* cam = eng::Camera::Main(world_);
        PlayerController* body = world_.FindObjectOfType<PlayerController>();
        if (!cam || !body) return;
        eng::Vec2 target = finger_;
        float best = 1e9f;
        for (EnemyController* e : world_.FindObjectsOfType<EnemyController>()) {
            if (e->GetIsDead()) continue;
            eng::Vec3 p = e->transform().position();
            float d = std::hypot(p.x - finger_.x, p.y - finger_.y);
            if (d < best) best = d, target = {p.x, p.y};
        }
        // Overshoot the target a little, so the body passes through rather than resting on it.
        eng::Vec2 to{target.x - finger_.x, target.y - finger_.y};
        float len = std::hypot(to.x, to.y);
        const float speed = 2000.f;  // world units per second: quick swipes from one enemy to the next
        if (len > 1e-3f) {
            float step = std::min(len + 15.f, speed * static_cast<float>(dt));
            finger_.x += to.x / len * step;
            finger_.y += to.y / len * step;
        }
        finger_.x = std::clamp(finger_.x, -260.f, 260.f);
        finger_.y = std::clamp(finger_.y, 2.f, 110.f);
        world_.input().QueueFinger(true, false, Screen(*cam, finger_));
        if (body->life < body->defaultLife / 2) body->life = body->defaultLife;
    }

    void Press() {
        eng::Camera* cam = eng::Camera::Main(world_);
        if (cam) world_.input().QueueFinger(true, false, Screen(*cam, finger_));
    }

private:
    eng::World& world_;
    eng::Vec2 finger_{0, 20};
};

void BM_FiveMinuteRun(benchmark::State& state) {
    eng::Log::SetLevel(eng::LogLevel::Warning);
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("bb-run-bench-" + std::to_string(getpid()));
    for (auto _ : state) {
        GameOptions options;
        options.headless = true;
        options.seed = 7;
        options.dataDir = data.string();
        options.scene = 0;
        auto world = MakeGameWorld(options, "run_bench");
        if (!world) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        const double dt = 1.0 / 60.0;
        // Through the loading scene, as at launch, then let the menu settle.
        for (int i = 0; i < 600 && world->scenes().activeName() != "game"; ++i) world->Tick(dt);
        if (world->scenes().activeName() != "game") {
            state.SkipWithError("the loading scene never handed over to the game scene");
            return;
        }
        for (int i = 0; i < 30; ++i) world->Tick(dt);
        ChaseBot bot(*world);
        bot.Press();
        world->Tick(dt);
        GameController* gc = world->FindObjectOfType<GameController>();
        if (!gc) {
            state.SkipWithError("no game controller");
            return;
        }
        gc->StartGame();

        const int frames = static_cast<int>(5 * 60 / dt);
        std::vector<double> ms;
        ms.reserve(frames);
        std::size_t peakBodies = 0;
        int slowestFrame = 0;
        double rssMinute1 = 0, rssMinute5 = 0, heapMinute1 = 0;
        auto& physics = eng::PhysicsWorld::Of(*world);
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            bot.Frame(dt);
            auto t0 = std::chrono::steady_clock::now();
            world->Tick(dt);
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (ms.back() > ms[static_cast<std::size_t>(slowestFrame)]) slowestFrame = f;
            peakBodies = std::max(peakBodies, physics.bodyCount());
            if (f == static_cast<int>(60 / dt)) rssMinute1 = ResidentMiB(), heapMinute1 = HeapInUseMiB();
        }
        rssMinute5 = ResidentMiB();
        const double heapMinute5 = HeapInUseMiB();
        const std::size_t enemiesAtEnd = world->FindObjectsOfType<EnemyController>().size();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        auto pct = [&](double q) { return sorted[static_cast<std::size_t>(q * (sorted.size() - 1))]; };
        state.counters["fps"] = frames / wall;
        state.counters["p50_ms"] = pct(0.50);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["max_ms"] = sorted.back();
        state.counters["peak_bodies"] = static_cast<double>(peakBodies);
        state.counters["kills"] = gc->killSum;
        state.counters["slowest_frame"] = slowestFrame;
        state.counters["enemies_at_end"] = static_cast<double>(enemiesAtEnd);
        state.counters["heap_min1_MiB"] = heapMinute1;
        state.counters["heap_min5_MiB"] = heapMinute5;
        state.counters["rss_min1_MiB"] = rssMinute1;
        state.counters["rss_min5_MiB"] = rssMinute5;
        state.counters["rss_growth_pct"] = rssMinute1 > 0 ? (rssMinute5 / rssMinute1 - 1) * 100 : 0;

        // The run's end: the enemies leave and the arena is swept 5.2 s later. What is left on the
        // heap then, against minute 1, is what the run leaked.
        if (PlayerController* body = world->FindObjectOfType<PlayerController>()) body->Die(true);
        for (int i = 0; i < static_cast<int>(8 / dt); ++i) world->Tick(dt);
        const double heapAfter = HeapInUseMiB();
        state.counters["heap_after_sweep_MiB"] = heapAfter;
        state.counters["heap_after_sweep_growth_pct"] =
            heapMinute1 > 0 ? (heapAfter / heapMinute1 - 1) * 100 : 0;
        state.counters["enemies_after_sweep"] =
            static_cast<double>(world->FindObjectsOfType<EnemyController>().size());

        // A second run in the same session: pools and caches have reached their size by now, so
        // any growth from one sweep to the next is a leak.
        for (int i = 0; i < static_cast<int>(3 / dt); ++i) world->Tick(dt);
        bot.Press();
        world->Tick(dt);
        gc->StartGame();
        for (int f = 0; f < frames; ++f) {
            bot.Frame(dt);
            world->Tick(dt);
        }
        if (PlayerController* body = world->FindObjectOfType<PlayerController>()) body->Die(true);
        for (int i = 0; i < static_cast<int>(8 / dt); ++i) world->Tick(dt);
        state.counters["heap_after_second_sweep_MiB"] = HeapInUseMiB();
        state.counters["heap_run_to_run_growth_pct"] =
            heapAfter > 0 ? (HeapInUseMiB() / heapAfter - 1) * 100 : 0;
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_FiveMinuteRun)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
