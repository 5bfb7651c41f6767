// A whole run, headless: the real game scene, a seeded five-minute enemy stream and a bot whose
// finger chases the nearest enemy.
//
// Crowd mode (`--crowd=RATE`, with `--bot=idle|chase` and `--seconds=N`) forces RATE extra enemies
// per second on top of the stream and prints the frame cost by the number of living enemies, with
// the exponent of mean cost against that number; an idle bot holds the body still, so the enemies
// pile up around it. The body cannot die in this mode (the driver's immortal setting), so the
// crowd is measured in a run, attacking, to the end. E.g.
// `taskset -c 14 build/release/bench/run_bench --crowd=4 --bot=idle --seconds=110`. Reports the
// frame rate, the 99th-percentile frame time, the peak number of live physics bodies and how much the
// resident memory grew between minute 1 and minute 5 (it follows the number of enemies alive, which the
// quickening stream raises), and the heap in use after the end-of-run sweep, once after this run and once
// after a second one. The bot keeps the body alive (full life again after every hit: a volley of arrows can
// take half a life in one frame) so the stream runs its whole length; everything else is the game as a
// player meets it.
//
// A seeded run repeats itself: `state_digest` (a hash of the driver's dump at the end) and the
// kills are the same in every run of one build. `cpu_*_ms` is the main thread's own CPU time per
// frame (CLOCK_THREAD_CPUTIME_ID), the figure to read on a shared machine. To find where two
// runs part: `--trace=FILE --trace-every=N` writes the dump every N frames; `--slow=FILE` notes
// what happened in each frame over 1 ms of CPU; `--run-seconds=N` shortens the run.
//
// Measured 26 Dec 2026, release, `taskset -c 12..14`, five other engineers building (spread in
// brackets). Before: the build before the write-back stagger and dormancy changes.
//
//                                   before                  after
//   stream run, kills (same seed)   332 340 340 346 351     316 316 (and equal digests)
//   stream run, cpu p99 ms          1.54-2.88 (5 runs)      1.21-1.67 (6 runs; 2.9 on a busy core)
//   crowd 20/s idle, 300 living     mean 14.3, p99 35.4     mean 4.0, p99 9.2-12.4 (cpu 8.8-8.9)
//   crowd 20/s idle, 350 living     mean 15.0, p99 29.4     mean 6.2, p99 13.1
//   crowd 12/s idle, 200 living     mean 13.6, p99 31.3     mean 2.8, p99 13.2 (cpu 2.0, 5.1)
// Slow frames of the stream run are nearly all frames with 3 Box2D sub-steps (the finger's body
// is a fast bullet) and some 400 awake bodies; in crowds the cost follows the awake ragdolls and
// the living limbs near them more than the number of living enemies.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "arena/SpawnController.h"
#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "enemies/Enemy_Archer.h"
#include "enemies/Enemy_boomerang.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"

namespace {

struct CrowdOptions {
    double rate = 0;  // extra enemies per second; 0: no crowd run
    bool chase = false;
    double seconds = 150;
    std::string trace;        // the run's state once a second, to find where two runs part
    double runSeconds = 300;  // length of the stream run (and of the second one)
    int traceEvery = 60;      // frames between two trace lines
    std::string slow;         // what happened in each frame over 1 ms of CPU, to see what spikes
} gCrowd;

// The driver's whole dump as one number: two runs that end alike give the same.
std::uint64_t StateDigest(eng::World& world) {
    nlohmann::json out;
    world.Dump(out);
    const std::string text = out.dump();
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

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
        // Archers and throwers stop at their range from the body and may stand at the arena's edge
        // (270): the body must reach past it.
        finger_.x = std::clamp(finger_.x, -285.f, 285.f);
        finger_.y = std::clamp(finger_.y, 2.f, 110.f);
        world_.input().QueueFinger(true, false, Screen(*cam, finger_));
        if (body->life < body->defaultLife) body->life = body->defaultLife;
    }

    void Press() {
        eng::Camera* cam = eng::Camera::Main(world_);
        if (cam) world_.input().QueueFinger(true, false, Screen(*cam, finger_));
    }

private:
    eng::World& world_;
    eng::Vec2 finger_{0, 20};
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// The game world through the loading scene, as at launch, with the menu settled and a run
// started; null (and the benchmark skipped) when that fails.
std::unique_ptr<eng::World> StartRun(benchmark::State& state, const std::filesystem::path& data) {
    GameOptions options;
    options.headless = true;
    options.seed = 7;
    options.dataDir = data.string();
    options.scene = 0;
    auto world = MakeGameWorld(options, "run_bench");
    if (!world) {
        state.SkipWithError("the game scene did not load");
        return nullptr;
    }
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 600 && world->scenes().activeName() != "game"; ++i) world->Tick(dt);
    if (world->scenes().activeName() != "game") {
        state.SkipWithError("the loading scene never handed over to the game scene");
        return nullptr;
    }
    for (int i = 0; i < 30; ++i) world->Tick(dt);
    GameController* gc = world->FindObjectOfType<GameController>();
    if (!gc || !world->FindObjectOfType<SpawnController>()) {
        state.SkipWithError("no game controller or spawner");
        return nullptr;
    }
    // The finger down, as a player's, then the run.
    ChaseBot(*world).Press();
    world->Tick(dt);
    gc->StartGame();
    return world;
}

void BM_FiveMinuteRun(benchmark::State& state) {
    eng::Log::SetLevel(eng::LogLevel::Warning);
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("bb-run-bench-" + std::to_string(getpid()));
    for (auto _ : state) {
        const double dt = 1.0 / 60.0;
        auto world = StartRun(state, data);
        if (!world) return;
        ChaseBot bot(*world);
        GameController* gc = world->FindObjectOfType<GameController>();

        const int frames = static_cast<int>(gCrowd.runSeconds / dt);
        std::vector<double> ms, cpu;
        ms.reserve(frames);
        cpu.reserve(frames);
        std::size_t peakBodies = 0, peakArchers = 0, peakThrowers = 0;
        int slowestFrame = 0;
        std::set<std::string> typesSeen;  // which enemy types the stream brought
        double rssMinute1 = 0, rssMinute5 = 0, heapMinute1 = 0;
        auto& physics = eng::PhysicsWorld::Of(*world);
        std::FILE* trace = gCrowd.trace.empty() ? nullptr : std::fopen(gCrowd.trace.c_str(), "w");
        if (trace) world->ApplyTestSetting("physics.debug", "1");  // every body in the trace
        std::FILE* slow = gCrowd.slow.empty() ? nullptr : std::fopen(gCrowd.slow.c_str(), "w");
        auto* spawner = world->FindObjectOfType<SpawnController>();
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            bot.Frame(dt);
            const int kills0 = gc->killSum, made0 = spawner ? spawner->streamCount : 0;
            const std::size_t bodies0 = physics.bodyCount();
            const double c0 = ThreadCpuMs();
            auto t0 = std::chrono::steady_clock::now();
            world->Tick(dt);
            auto t1 = std::chrono::steady_clock::now();
            cpu.push_back(ThreadCpuMs() - c0);
            if (slow && cpu.back() > 1.0)
                std::fprintf(
                    slow, "%d cpu=%.3f kills+%d made+%d bodies%+d bodies=%zu awake=%zu contin=%d sub=%d\n", f,
                    cpu.back(), gc->killSum - kills0, (spawner ? spawner->streamCount : 0) - made0,
                    static_cast<int>(physics.bodyCount()) - static_cast<int>(bodies0), physics.bodyCount(),
                    physics.awakeBodyCount(), physics.lastStepContinuous() ? 1 : 0, physics.lastSubSteps());
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (trace && f % gCrowd.traceEvery == 0) {
                nlohmann::json d;
                world->Dump(d);
                std::fprintf(trace, "%d %s\n", f, d.dump().c_str());
            }
            if (ms.back() > ms[static_cast<std::size_t>(slowestFrame)]) slowestFrame = f;
            peakBodies = std::max(peakBodies, physics.bodyCount());
            if (f % 30 == 0)
                world->ForEach<EnemyController>([&](EnemyController& e) { typesSeen.insert(e.type().name); });
            // The ranged types come with the stream too: how many stood in the arena at once.
            if (f % 30 == 0) {
                peakArchers = std::max(peakArchers, world->FindObjectsOfType<Enemy_Archer>().size());
                peakThrowers = std::max(peakThrowers, world->FindObjectsOfType<Enemy_boomerang>().size());
            }
            if (f == static_cast<int>(60 / dt)) rssMinute1 = ResidentMiB(), heapMinute1 = HeapInUseMiB();
        }
        if (trace) std::fclose(trace);
        if (slow) std::fclose(slow);
        rssMinute5 = ResidentMiB();
        const double heapMinute5 = HeapInUseMiB();
        const std::size_t enemiesAtEnd = world->FindObjectsOfType<EnemyController>().size();
        // 1 when the run lasted the five minutes: frames after a game over would say nothing.
        state.counters["body_alive_at_end"] = world->FindObjectOfType<PlayerController>() ? 1 : 0;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["fps"] = frames / wall;
        state.counters["p50_ms"] = Percentile(ms, 0.50);
        state.counters["p99_ms"] = Percentile(ms, 0.99);
        state.counters["max_ms"] = Percentile(ms, 1.0);
        // The main thread's own CPU time per frame: what the game costs when the core is shared.
        state.counters["cpu_p50_ms"] = Percentile(cpu, 0.50);
        state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
        state.counters["cpu_max_ms"] = Percentile(cpu, 1.0);
        // Same seed, same run: the end state's digest is the same in every run of this build.
        state.counters["state_digest"] = static_cast<double>(StateDigest(*world) >> 12);
        state.counters["peak_bodies"] = static_cast<double>(peakBodies);
        state.counters["kills"] = gc->killSum;
        // Kills by enemy type ID, so the figures show which types the stream brought.
        for (std::size_t t = 0; t < gc->currentEnemiesKilled.size(); ++t)
            if (gc->currentEnemiesKilled[t] > 0)
                state.counters["kills_type" + std::to_string(t)] = gc->currentEnemiesKilled[t];
        state.counters["peak_archers"] = static_cast<double>(peakArchers);
        state.counters["peak_throwers"] = static_cast<double>(peakThrowers);
        state.counters["slowest_frame"] = slowestFrame;
        state.counters["enemies_at_end"] = static_cast<double>(enemiesAtEnd);
        state.counters["types_seen"] = static_cast<double>(typesSeen.size());
        std::string types;
        for (const std::string& t : typesSeen) types += (types.empty() ? "" : " ") + t;
        state.SetLabel(types);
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

// Frames grouped by the number of living enemies: bands of +-kBandHalf around multiples of
// kBandStep.
constexpr int kBandStep = 25, kBandHalf = 10;

double Mean(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m += x;
    return v.empty() ? 0 : m / static_cast<double>(v.size());
}

// Least squares of log(y) on log(x): the exponent of a power law.
struct Fit {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    void Add(double x, double y) {
        if (!(x > 0 && y > 0)) return;
        x = std::log(x), y = std::log(y);
        sx += x, sy += y, sxx += x * x, sxy += x * y, ++n;
    }
    double Slope() const { return (n * sxy - sx * sy) / (n * sxx - sx * sx); }
};

void BM_Crowd(benchmark::State& state) {
    eng::Log::SetLevel(eng::LogLevel::Warning);
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("bb-crowd-bench-" + std::to_string(getpid()));
    for (auto _ : state) {
        const double dt = 1.0 / 60.0;
        auto world = StartRun(state, data);
        if (!world) return;
        ChaseBot bot(*world);
        // A crowd's strikes can take more than the whole life in one frame; a dead body would
        // leave the rest of the measure to the menu's walkers, not a run.
        if (world->ApplyTestSetting("player.immortal", "1") != 0) {
            state.SkipWithError("the body did not take the immortal setting");
            return;
        }
        auto& spawner = *world->FindObjectOfType<SpawnController>();
        auto& physics = eng::PhysicsWorld::Of(*world);
        struct Band {
            std::vector<double> ms, cpu;
            double bodies = 0, dormant = 0, awake = 0;
        };
        std::vector<Band> bands;
        double owed = 0;
        int peakLive = 0, framesWithoutBody = 0;
        const int frames = static_cast<int>(gCrowd.seconds / dt);
        for (int f = 0; f < frames; ++f) {
            if (gCrowd.chase) {
                bot.Frame(dt);
            } else {
                bot.Press();
                if (PlayerController* body = world->FindObjectOfType<PlayerController>())
                    if (body->life < body->defaultLife) body->life = body->defaultLife;
            }
            if (!world->FindObjectOfType<PlayerController>()) ++framesWithoutBody;
            for (owed += gCrowd.rate * dt; owed >= 1; owed -= 1) spawner.CreateOne(false);
            int live = 0;
            for (EnemyController* e : world->FindObjectsOfType<EnemyController>())
                if (!e->GetIsDead()) ++live;
            peakLive = std::max(peakLive, live);
            const double c0 = ThreadCpuMs();
            auto t0 = std::chrono::steady_clock::now();
            world->Tick(dt);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            const double cpu = ThreadCpuMs() - c0;
            const int band = (live + kBandStep / 2) / kBandStep;
            if (std::abs(live - band * kBandStep) > kBandHalf) continue;
            if (bands.size() <= static_cast<std::size_t>(band))
                bands.resize(static_cast<std::size_t>(band) + 1);
            bands[static_cast<std::size_t>(band)].ms.push_back(ms);
            bands[static_cast<std::size_t>(band)].cpu.push_back(cpu);
            Band& into = bands[static_cast<std::size_t>(band)];
            into.bodies += static_cast<double>(physics.bodyCount());
            into.dormant += static_cast<double>(physics.dormantBodyCount());
            into.awake += static_cast<double>(physics.awakeBodyCount());
        }
        std::printf("\ncrowd: %.1f extra enemies/s, %s bot, %.0f s, peak %d living\n", gCrowd.rate,
                    gCrowd.chase ? "chasing" : "idle", gCrowd.seconds, peakLive);
        // Wall time, and the thread's own CPU time (what a frame costs when the core is shared).
        std::printf("%8s %8s %8s %8s %8s %10s %8s %10s %8s\n", "living", "frames", "bodies", "dormant",
                    "awake", "mean_ms", "p99_ms", "cpu_mean", "cpu_p99");
        Fit wallFit, cpuFit;
        for (std::size_t b = 1; b < bands.size(); ++b) {
            const Band& band = bands[b];
            if (band.ms.empty()) continue;
            const int live = static_cast<int>(b) * kBandStep;
            const double wall = Mean(band.ms), cpu = Mean(band.cpu);
            const double p99 = Percentile(band.ms, 0.99), cpuP99 = Percentile(band.cpu, 0.99);
            const double n = static_cast<double>(band.ms.size());
            std::printf("%8d %8zu %8.0f %8.0f %8.0f %10.3f %8.2f %10.3f %8.2f\n", live, band.ms.size(),
                        band.bodies / n, band.dormant / n, band.awake / n, wall, p99, cpu, cpuP99);
            if (live % 100 == 0) {
                state.counters["mean_ms_" + std::to_string(live)] = wall;
                state.counters["p99_ms_" + std::to_string(live)] = p99;
                state.counters["cpu_p99_ms_" + std::to_string(live)] = cpuP99;
                state.counters["cpu_mean_ms_" + std::to_string(live)] = cpu;
            }
            if (live >= 100) wallFit.Add(live, wall), cpuFit.Add(live, cpu);
        }
        if (wallFit.n >= 2) {
            state.counters["exponent"] = wallFit.Slope();
            state.counters["cpu_exponent"] = cpuFit.Slope();
            std::printf(
                "fitted exponent of mean frame cost on living enemies (100 up): %.2f wall, %.2f cpu\n",
                wallFit.Slope(), cpuFit.Slope());
        }
        state.counters["peak_living"] = peakLive;
        if (framesWithoutBody > 0) state.SkipWithError("the body was gone for part of the crowd run");
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}

// Takes the crowd flags out of argv (Google Benchmark rejects flags it does not know).
void ReadCrowdFlags(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            std::string prefix = std::string(name) + "=";
            return a.rfind(prefix, 0) == 0 ? argv[i] + prefix.size() : nullptr;
        };
        if (const char* v = value("--crowd")) {
            gCrowd.rate = std::atof(v);
        } else if (const char* v2 = value("--bot")) {
            gCrowd.chase = std::string(v2) == "chase";
        } else if (const char* v3 = value("--seconds")) {
            gCrowd.seconds = std::atof(v3);
        } else if (const char* v5 = value("--run-seconds")) {
            gCrowd.runSeconds = std::atof(v5);
        } else if (const char* v6 = value("--trace-every")) {
            gCrowd.traceEvery = std::max(1, std::atoi(v6));
        } else if (const char* v7 = value("--slow")) {
            gCrowd.slow = v7;
        } else if (const char* v4 = value("--trace")) {
            gCrowd.trace = v4;
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
}

}  // namespace

int main(int argc, char** argv) {
    ReadCrowdFlags(argc, argv);
    if (gCrowd.rate > 0)
        benchmark::RegisterBenchmark("BM_Crowd", BM_Crowd)->Iterations(1)->Unit(benchmark::kSecond);
    else
        benchmark::RegisterBenchmark("BM_FiveMinuteRun", BM_FiveMinuteRun)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
