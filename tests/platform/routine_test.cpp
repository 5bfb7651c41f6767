// Timed routines: when they resume, what stops them, and that nothing resumes afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/World.h"
#include "support/param_names.h"

using namespace eng;

namespace {

// Runs timed coroutines on a component and checks when each step happens and that stopped ones are
// freed. Each test starts a routine through the component, ticks a private world a counted number
// of frames, then compares a shared log, flags or a step counter with what those frames should
// have produced. The first step runs inside the start call, before any tick, so expected counts
// are one higher than the frames run. Table-driven tests cover the clocks and the ways of
// stopping.
struct Owner : Component {
    std::vector<std::string> log;
};

// Sets a flag when the routine's frame is destroyed, however it ends.
struct Sentinel {
    // Borrowed: the bool must outlive the coroutine frame, because the destructor writes through
    // this pointer.
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

class Routines : public ::testing::Test {
protected:
    Routines() {
        obj = world.CreateObject("O");
        owner = obj->AddComponent<Owner>();
    }
    // Ticks the world n times with a fixed step, so waits can be worked out by hand: 30 default
    // frames make half a second.
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.Tick(dt);
    }
    World world;
    Object* obj;
    Owner* owner;
};

TEST_F(Routines, FirstStepRunsAtOnceAndNextFrameWaitsOneFrame) {
    // The owner comes in as a parameter, not a capture: parameters are copied into the coroutine
    // frame, while captures stay in the lambda object and would dangle if it went away first.
    auto r = [](Owner* o) -> Routine {
        o->log.push_back("a");
        co_await NextFrame();
        o->log.push_back("b");
        co_await NextFrame();
        o->log.push_back("c");
    };
    owner->StartRoutine(r(owner));
    // No tick has happened yet, so "a" can only come from the start call itself.
    EXPECT_EQ(owner->log, (std::vector<std::string>{"a"}));
    Frames(1);
    EXPECT_EQ(owner->log.size(), 2u);
    Frames(1);
    EXPECT_EQ(owner->log.size(), 3u);
}

// Each row: time scale, frames of 1/60 s, which waits have ended.
struct ClockCase {
    float scale;
    int frames;
    bool gameDone, realDone, frameDone;
};
class RoutineClocks : public Routines, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(RoutineClocks, WaitsFollowTheirClock) {
    const ClockCase c = GetParam();
    bool game = false, real = false, frame = false;
    auto waitGame = [](bool* f) -> Routine {
        co_await Seconds(0.5f);
        *f = true;
    };
    auto waitReal = [](bool* f) -> Routine {
        co_await RealSeconds(0.5f);
        *f = true;
    };
    auto waitFrame = [](bool* f) -> Routine {
        co_await NextFrame();
        *f = true;
    };
    // The scale is set before the routines start, so each wait runs under it from its first frame.
    world.clock().SetTimeScale(c.scale);
    owner->StartRoutine(waitGame(&game));
    owner->StartRoutine(waitReal(&real));
    owner->StartRoutine(waitFrame(&frame));
    Frames(c.frames);
    EXPECT_EQ(game, c.gameDone);
    EXPECT_EQ(real, c.realDone);
    EXPECT_EQ(frame, c.frameDone);
}

// The frame counts sit on either side of the 0.5 s wait and avoid landing exactly on it, where
// rounding would decide. At scale 0.25, 100 frames give 0.417 s of game time and 121 give 0.504 s,
// while real time is past 0.5 s in both.
INSTANTIATE_TEST_SUITE_P(Table, RoutineClocks,
                         ::testing::Values(ClockCase{1.0f, 29, false, false, true},  // 0.483 s
                                           ClockCase{1.0f, 31, true, true, true},
                                           ClockCase{0.0f, 120, false, true, true},  // paused: frames go on
                                           ClockCase{0.5f, 40, false, true, true},   // 0.33 s of game time
                                           ClockCase{0.5f, 61, true, true, true},
                                           ClockCase{0.25f, 100, false, true, true},  // slow motion
                                           ClockCase{0.25f, 121, true, true, true}),
                         [](const auto& i) {
                             return testsupport::Name("Scale", i.param.scale, "Frames", i.param.frames);
                         });

TEST_F(Routines, EndOfFrameResumesAfterLateHooksInTheSameFrame) {
    struct Late : Component {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    // The late hook writes into the owner's log, so one list shows the order of hooks and routine
    // steps.
    obj->AddComponent<Late>()->log = &owner->log;
    auto r = [](Owner* o) -> Routine {
        co_await NextFrame();
        o->log.push_back("frame");
        co_await EndOfFrame();
        o->log.push_back("end");
    };
    owner->StartRoutine(r(owner));
    Frames(2);
    // Frame routines run between the frame hooks and the late ones; end-of-frame ones after.
    EXPECT_EQ(owner->log, (std::vector<std::string>{"frame", "late", "end", "late"}));
}

TEST_F(Routines, AwaitingARoutineRunsItInsideAndGoesOnAfter) {
    auto inner = [](Owner* o) -> Routine {
        o->log.push_back("inner1");
        co_await NextFrame();
        o->log.push_back("inner2");
    };
    auto outer = [inner](Owner* o) -> Routine {
        o->log.push_back("outer1");
        co_await inner(o);
        o->log.push_back("outer2");
    };
    owner->StartRoutine(outer(owner));
    EXPECT_EQ(owner->log, (std::vector<std::string>{"outer1", "inner1"}));
    // One tick brings both "inner2" and "outer2": the outer routine goes on in the same frame in
    // which the inner one ends.
    Frames(1);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"outer1", "inner1", "inner2", "outer2"}));
}

TEST_F(Routines, FinishedWaitsForAnotherStartedRoutine) {
    auto slow = [](Owner* o) -> Routine {
        co_await Seconds(0.1f);
        o->log.push_back("slow");
    };
    auto waiter = [](Owner* o, RoutineId id) -> Routine {
        co_await Finished(id);
        o->log.push_back("after");
    };
    RoutineId id = owner->StartRoutine(slow(owner));
    owner->StartRoutine(waiter(owner, id));
    // Ten frames are about 0.167 s, enough for the 0.1 s wait and for the waiter to follow.
    Frames(10);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"slow", "after"}));
    owner->log.clear();
    owner->StartRoutine(waiter(owner, id));  // already over: goes straight on
    EXPECT_EQ(owner->log, (std::vector<std::string>{"after"}));
}

// Each row: how the routine's owner goes away. The routine must never resume, and its frame
// (with the nested one it awaits) must be freed; ASan catches a resume of a freed frame.
struct StopCase {
    const char* name;
    std::function<void(World&, Object*, Owner*, RoutineId)> stop;
};
class RoutineStops : public Routines, public ::testing::WithParamInterface<int> {};

// The test and its name generator both look rows up here by index, so the Range(0, 6) below must
// change with the number of rows.
std::vector<StopCase> StopCases() {
    return {
        {"StopRoutine", [](World&, Object*, Owner* o, RoutineId id) { o->StopRoutine(id); }},
        {"StopAllRoutines", [](World&, Object*, Owner* o, RoutineId) { o->StopAllRoutines(); }},
        {"owner object destroyed", [](World& w, Object* obj, Owner*, RoutineId) { w.Destroy(obj); }},
        {"owner component destroyed", [](World& w, Object*, Owner* o, RoutineId) { w.Destroy(o); }},
        {"owner deactivated", [](World&, Object* obj, Owner*, RoutineId) { obj->SetActive(false); }},
        {"parent deactivated",
         [](World&, Object* obj, Owner*, RoutineId) { obj->parent()->SetActive(false); }},
    };
}

TEST_P(RoutineStops, NothingResumesAfterwards) {
    StopCase c = StopCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    Object* parent = world.CreateObject("Parent");
    // Gives the object a parent before the routine starts, which the "parent deactivated" row
    // needs.
    obj->SetParent(parent);
    bool innerFreed = false, outerFreed = false;
    int steps = 0;
    auto inner = [](int* steps, bool* freed) -> Routine {
        // The loop below never ends, so this flag can only be set by destroying the suspended
        // frame.
        Sentinel s{freed};
        for (;;) {
            ++*steps;
            co_await NextFrame();
        }
    };
    auto outer = [inner](int* steps, bool* innerFreed, bool* freed) -> Routine {
        Sentinel s{freed};
        co_await inner(steps, innerFreed);
    };
    RoutineId id = owner->StartRoutine(outer(&steps, &innerFreed, &outerFreed));
    Frames(3);
    // One step from the start call plus one for each of the three frames.
    EXPECT_EQ(steps, 4);
    c.stop(world, obj, owner, id);
    Frames(3);  // destruction takes effect at the end of the first of these
    // Stopping at once leaves 4 steps; a deferred destruction may let the routine run once more,
    // giving 5.
    EXPECT_LE(steps, 5);
    const int after = steps;
    Frames(5);
    EXPECT_EQ(steps, after);
    EXPECT_TRUE(innerFreed);
    EXPECT_TRUE(outerFreed);
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineStops, ::testing::Range(0, 6), [](const auto& i) {
    return testsupport::NamePart(StopCases()[static_cast<std::size_t>(i.param)].name);
});

TEST_F(Routines, ARoutineThatStopsItselfFinishesItsStepAndNoMore) {
    auto r = [](Owner* o) -> Routine {
        o->log.push_back("before");
        // Called from inside the running first step: the step carries on to its next co_await, and
        // the routine is not resumed after that.
        o->StopAllRoutines();
        o->log.push_back("rest of the step");
        co_await NextFrame();
        o->log.push_back("never");
    };
    owner->StartRoutine(r(owner));
    Frames(3);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"before", "rest of the step"}));
}

TEST_F(Routines, InactiveOwnersCannotStartRoutines) {
    auto r = [](Owner* o) -> Routine {
        o->log.push_back("ran");
        // Without a co_await in the body, this is what makes the lambda a coroutine.
        co_return;
    };
    obj->SetActive(false);
    // Calling r only creates the routine; its body must not run before the start is accepted. A
    // refused start returns an id that tests false, and the log stays empty.
    EXPECT_FALSE(owner->StartRoutine(r(owner)));
    EXPECT_TRUE(owner->log.empty());
}

}  // namespace
