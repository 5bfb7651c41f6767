// The engine layer's own cost: frames with many hooked objects and waiting routines, and
// copies of a template.
#include <benchmark/benchmark.h>

#include "platform/World.h"

using namespace eng;

namespace {

struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += 90 * world().clock().deltaTime();
        transform().SetLocalEulerAngles({0, 0, angle});
    }
};

struct Stepper : Component {
    float v = 0;
    void FixedUpdate() override { v += 0.02f; }
};

struct Waiter : Component {};

Routine WaitLoop(float period) {
    for (;;) co_await Seconds(period);
}

// 2,000 objects with frame hooks (a quarter also with step hooks), 1,000 routines waiting.
void BM_FrameLoop(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < objects; ++i) {
        Object* o = world.CreateObject("O");
        o->AddComponent<Spinner>();
        if (i % 4 == 0) o->AddComponent<Stepper>();
    }
    Object* holder = world.CreateObject("Routines");
    auto* w = holder->AddComponent<Waiter>();
    for (int i = 0; i < objects / 2; ++i) w->StartRoutine(WaitLoop(0.05f + 0.001f * (i % 100)));
    world.Tick(1.0 / 60);
    for (auto _ : state) world.Tick(1.0 / 60);
    state.counters["objects"] = static_cast<double>(objects);
    state.SetComplexityN(objects);
}
BENCHMARK(BM_FrameLoop)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// A 20-object template (a root, 19 limbs two levels deep, a component on each) copied and freed.
void BM_Instantiate(benchmark::State& state) {
    World world;
    Object* proto = world.CreateObject("Proto");
    proto->SetActive(false);
    proto->AddComponent<Spinner>();
    Object* parent = proto;
    for (int i = 0; i < 19; ++i) {
        Object* limb = world.CreateObject("Limb" + std::to_string(i), i % 5 == 0 ? proto : parent);
        limb->AddComponent<Stepper>();
        limb->transform().SetLocalPosition({1, 2, 0});
        parent = limb;
    }
    const int batch = 10000;
    for (auto _ : state) {
        std::vector<Object*> made;
        made.reserve(batch);
        for (int i = 0; i < batch; ++i) made.push_back(world.Instantiate(*proto, {float(i), 0, 0}, Quat{}));
        for (Object* o : made) world.Destroy(o);
        world.Tick(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
