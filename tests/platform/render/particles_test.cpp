// Particle emitters: how many particles live when, where they go, and play/stop/clear.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/render/ParticleSystem.h"
#include "support/content_folder.h"
#include "support/param_names.h"

using namespace eng;

namespace {

// Steps of 1/8 s add up exactly in floating point, so counts at boundaries are not luck.
constexpr float kStep = 0.125f;

// Sets up an emitter that makes nothing by itself: no rate, particles that stand still, and a 10 s
// life that outlasts the step counts used here. A test then sees just the particles its own
// settings produce.
struct Emitter : ::testing::Test {
    World world;
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        ps = world.CreateObject("Fx")->AddComponent<ParticleSystem>();
        // A new emitter plays on awake, so it is stopped and emptied before a test sets it up.
        ps->Stop(true, true);
        ps->randomSeed = 7;
        // A fixed seed makes the random draws repeat from run to run, so checks on ranges and
        // spreads cannot pass or fail by chance.
        ps->Reseed(7);
        ps->rateOverTime = 0;
        ps->startLifetime = Range(10);
        ps->startSpeed = Range(0);
    }
    // Particle counts after each of `steps` steps.
    std::vector<std::size_t> Run(int steps) {
        std::vector<std::size_t> counts;
        // Entry i holds the count at (i + 1) / 8 s. The emitter is stepped directly, without
        // ticking the world.
        for (int i = 0; i < steps; ++i) {
            ps->Simulate(kStep);
            counts.push_back(ps->particleCount());
        }
        return counts;
    }
};

// Each row: rate, lifetime and the counts after each 1/8 s step.
struct RateRow {
    float rate, lifetime;
    std::vector<std::size_t> counts;
};
class RateCounts : public Emitter, public ::testing::WithParamInterface<RateRow> {};

TEST_P(RateCounts, RateTimesLifetimeParticlesOnceSettled) {
    ps->rateOverTime = GetParam().rate;
    ps->startLifetime = Range(GetParam().lifetime);
    ps->Play();
    // The length of the row's list sets how many steps run, so adding an expected count also
    // lengthens the test.
    EXPECT_EQ(Run(static_cast<int>(GetParam().counts.size())), GetParam().counts);
}

// A step adds rate / 8 particles and keeps the remainder. At rate 2 that is 0.25 a step, so the
// first particle comes on step 4 and the second on step 8. Once settled the count is rate times
// lifetime: 8 * 0.5 = 4.
INSTANTIATE_TEST_SUITE_P(
    Table, RateCounts,
    ::testing::Values(RateRow{8, 0.5f, {1, 2, 3, 4, 4, 4, 4}},      // one per step, each lives 4 steps
                      RateRow{4, 0.5f, {0, 1, 1, 2, 2, 2, 2, 2}},   // one every other step
                      RateRow{16, 0.25f, {2, 4, 4, 4}},             // two per step
                      RateRow{2, 10.0f, {0, 0, 0, 1, 1, 1, 1, 2}},  // the fraction carries over
                      RateRow{0, 1.0f, {0, 0, 0}}),
    [](const auto& i) { return testsupport::Name("Rate", i.param.rate, "Lifetime", i.param.lifetime); });

TEST_F(Emitter, BurstsFireAtTheirTimesWithTheirCyclesEachLoop) {
    ps->duration = 1;
    ps->looping = true;
    // The fields are time, count, cycles and interval. A burst due exactly when a step ends fires
    // in the next step: the one at 0.25 s first shows in the third count, as 5 + 3 = 8. The ninth
    // step opens the second loop and adds 5 again, 11 + 5 = 16.
    ps->bursts = {Burst{0, Range(5), 1, 0.1f}, Burst{0.25f, Range(3), 2, 0.25f}};  // at 0; at 0.25 and 0.5
    ps->Play();
    // Steps end at 0.125, 0.25, ... 1.0 (the loop restarts), 1.125.
    EXPECT_EQ(Run(9), (std::vector<std::size_t>{5, 5, 8, 8, 11, 11, 11, 11, 16}));
}

TEST_F(Emitter, BurstCountsFromARangeStayWithinIt) {
    // The loop is one step long, so each step fires the burst once and draws a new count.
    ps->duration = 0.125f;
    ps->bursts = {Burst{0, Range(2, 6), 1, 0.1f}};
    ps->startLifetime = Range(0.1f);  // gone before the next loop's burst
    ps->Play();
    std::set<std::size_t> seen;
    for (int i = 0; i < 40; ++i) {
        ps->Simulate(kStep);
        // The 0.1 s lifetime is shorter than the step, so this also requires new particles to
        // survive the step that emits them.
        EXPECT_GE(ps->particleCount(), 2u);
        EXPECT_LE(ps->particleCount(), 6u);
        seen.insert(ps->particleCount());
    }
    EXPECT_GT(seen.size(), 2u) << "the count is drawn each time";
}

// Half a second at 8 per second gives four particles, one a step, each living two steps. Emission
// ends with step 4, but the system still counts as playing in step 5, while the last particle
// lives, and ends in step 6.
TEST_F(Emitter, AOneShotStopsEmittingAtItsDurationAndEndsWithItsLastParticle) {
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 8;
    ps->startLifetime = Range(0.25f);
    ps->Play();
    std::vector<bool> playing;
    std::vector<std::size_t> counts;
    for (int i = 0; i < 8; ++i) {
        ps->Simulate(kStep);
        playing.push_back(ps->isPlaying());
        counts.push_back(ps->particleCount());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 2, 2, 1, 0, 0, 0}));
    EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, true, false, false, false}));
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(Emitter, StartDelayHoldsEmissionBack) {
    ps->startDelay = 0.25f;
    ps->rateOverTime = 8;
    ps->Play();
    // The delay takes up the first two steps. Emission then starts from nothing, with no catching
    // up for the time waited.
    EXPECT_EQ(Run(4), (std::vector<std::size_t>{0, 0, 1, 2}));
}

TEST_F(Emitter, StopKeepsTheLivingParticlesStopAndClearDropsThem) {
    ps->rateOverTime = 8;
    ps->startLifetime = Range(0.5f);
    ps->Play();
    // Leaves four particles born one step apart, so after Stop they die one per step.
    Run(4);
    ps->Stop();
    // An explicit Stop ends playing at once even with particles alive, unlike a one-shot running
    // out, which plays on until its last particle dies. IsAlive is what still tells of the living
    // ones.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_EQ(Run(4), (std::vector<std::size_t>{3, 2, 1, 0})) << "no new ones; the old ones die out";
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    Run(3);
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->Play();
    Run(2);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isPlaying()) << "Clear leaves playing alone";
}

TEST_F(Emitter, PlayStopAndClearReachTheSystemsBelow) {
    ParticleSystem* child = world.CreateObject("Sparks", &ps->object())->AddComponent<ParticleSystem>();
    // The child also plays on awake. It has to be stopped here, or the check after the parent's
    // Play would prove nothing.
    child->Stop(false, true);
    child->rateOverTime = 0;
    child->startLifetime = Range(10);
    ps->Play();
    EXPECT_TRUE(child->isPlaying());
    // Emit adds particles at once, without a step. With the child's rate at 0, these three are
    // what the later counts see.
    child->Emit(3);
    ps->Stop(false);
    EXPECT_TRUE(child->isPlaying()) << "withChildren = false";
    ps->Stop();
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(child->particleCount(), 3u);
    ps->Clear();
    EXPECT_EQ(child->particleCount(), 0u);
}

// A burst that goes over the limit is cut down to it, not dropped whole: 25 asked for, 10 made.
TEST_F(Emitter, MaxParticlesCaps) {
    ps->maxParticles = 10;
    ps->bursts = {Burst{0, Range(25), 1, 0.1f}};
    ps->Play();
    Run(1);
    EXPECT_EQ(ps->particleCount(), 10u);
}

TEST_F(Emitter, TheSameSeedGivesTheSameParticles) {
    auto shot = [&](std::uint32_t seed) {
        ps->Stop(true, true);
        // Reseeding directly before the settings and Emit gives both shots the same sequence of
        // draws. No step runs before the values are read, so they are the starting ones and can be
        // compared exactly.
        ps->Reseed(seed);
        ps->shape = EmissionShape::Circle;
        ps->startSpeed = Range(1, 5);
        ps->startSize = Range(0.5f, 2);
        ps->Emit(20);
        std::vector<float> v;
        for (auto& p : ps->particles()) v.insert(v.end(), {p.position.x, p.velocity.y, p.size});
        return v;
    };
    EXPECT_EQ(shot(3), shot(3));
    EXPECT_NE(shot(3), shot(4));
}

TEST(EmitterSeeds, TwoWorldsWithOneSeedGiveTheSameEffectsAndCopiesDiffer) {
    // Unseeded emitters draw from their world's seed and how many came before in that world.
    auto shots = [] {
        // Each call builds its own world, so the count of emitters starts again and the first and
        // second emitter get the same seeds as last time.
        World w(WorldOptions{42});
        std::vector<std::vector<float>> out;
        for (int i = 0; i < 2; ++i) {
            auto* p = w.CreateObject("Fx")->AddComponent<ParticleSystem>();
            p->Stop(true, true);
            p->shape = EmissionShape::Circle;
            p->startSpeed = Range(1, 5);
            p->Emit(10);
            std::vector<float> v;
            for (auto& q : p->particles()) v.insert(v.end(), {q.position.x, q.position.y, q.velocity.x});
            out.push_back(v);
        }
        return out;
    };
    const auto first = shots();
    EXPECT_EQ(first, shots());
    EXPECT_NE(first[0], first[1]);
}

// Each row: shape settings, and where every particle must head (unit direction) and start.
struct ShapeRow {
    EmissionShape shape;
    float shapeRotation;
    Vec3 objectEuler;
    Vec2 direction;  // mean direction of travel
    float spread;    // largest angle from it, degrees
    const char* what;
};
class Shapes : public Emitter, public ::testing::WithParamInterface<ShapeRow> {};

TEST_P(Shapes, ParticlesLeaveInTheShapesDirection) {
    const ShapeRow& r = GetParam();
    ps->shape = r.shape;
    // Measured from the cone's axis to its side, so it must agree with the spread of 20 in the
    // cone rows.
    ps->angle = 20;
    ps->radius = 1;
    ps->startSpeed = Range(4);
    ps->shapeRotation = r.shapeRotation;
    ps->object().transform().SetEulerAngles(r.objectEuler);
    ps->Emit(200);
    Vec2 sum;
    for (auto& p : ps->particles()) {
        const Vec2 d = p.velocity.Normalized();
        sum += d;
        // Both vectors have length 1, so the dot product is the cosine of the angle between them,
        // and a larger cosine means a smaller angle.
        const float cosAngle = Vec2::Dot(d, r.direction);
        EXPECT_GE(cosAngle, std::cos((r.spread + 0.01f) * kDeg2Rad)) << r.what;
        EXPECT_NEAR(p.velocity.Length(), 4, 1e-4f);
    }
    const Vec2 mean = (sum / 200.0f).Normalized();
    // 0.98 allows about 11 degrees. This catches a cone that stays within its sides but leans
    // towards one of them.
    EXPECT_GT(Vec2::Dot(mean, r.direction), 0.98f) << r.what;
}

// The shape's rotation applies first, then the object's. In the mirrored row the quarter turn
// sends the cone to -x, and the object's half turn about y brings it round to +x.
INSTANTIATE_TEST_SUITE_P(
    Table, Shapes,
    ::testing::Values(ShapeRow{EmissionShape::Cone, 0, {0, 0, 0}, {0, 1}, 20, "cone points up"},
                      ShapeRow{EmissionShape::Cone, 90, {0, 0, 0}, {-1, 0}, 20, "shape turned a quarter"},
                      ShapeRow{EmissionShape::Cone, 0, {0, 0, -90}, {1, 0}, 20, "object turned"},
                      ShapeRow{EmissionShape::Cone, 90, {0, 180, 0}, {1, 0}, 20, "mirrored object"},
                      ShapeRow{EmissionShape::Box, 180, {0, 0, 0}, {0, -1}, 0, "box turned over"}),
    testsupport::ByName());

TEST_F(Emitter, CircleEmitsOutwardsFromWithinItsRadius) {
    ps->shape = EmissionShape::Circle;
    ps->radius = 2;
    ps->startSpeed = Range(1);
    ps->object().transform().SetPosition({10, 0, 0});
    ps->Emit(300);
    int quadrants[4] = {};
    for (auto& p : ps->particles()) {
        const Vec2 off = p.position - Vec2{10, 0};
        EXPECT_LE(off.Length(), 2.0001f);
        // Too close to the centre, the offset gives no dependable direction to compare with.
        if (off.Length() > 1e-3f) {
            EXPECT_GT(Vec2::Dot(off.Normalized(), p.velocity), 0.999f);
        }
        // Left adds 1 and below adds 2, so an offset of (-1, -1) counts in quadrant 3. An even
        // spread of 300 puts about 75 in each, well above the 40 asked for.
        quadrants[(off.x >= 0 ? 0 : 1) + (off.y >= 0 ? 0 : 2)]++;
    }
    for (int q : quadrants) EXPECT_GT(q, 40);
    // Particles from the full disc would fail the edge and arc checks below.
    ps->Clear();
    ps->emitFromEdge = true;
    ps->arc = 90;
    ps->Emit(50);
    for (auto& p : ps->particles()) {
        const Vec2 off = p.position - Vec2{10, 0};
        EXPECT_NEAR(off.Length(), 2, 1e-4f);
        EXPECT_GE(off.x, -1e-4f);
        EXPECT_GE(off.y, -1e-4f) << "within the 90 degree arc from +x";
    }
}

TEST_F(Emitter, GravityDragAndSpinMoveParticles) {
    ps->startSpeed = Range(0);
    ps->gravity = {0, -8};
    ps->angularVelocity = Range(90);
    ps->Emit(1);
    for (int i = 0; i < 8; ++i) ps->Simulate(kStep);  // one second
    const auto& p = ps->particles().front();
    EXPECT_NEAR(p.velocity.y, -8, 1e-4f);
    // Speed changes before position in a step, so the fall is (1 + 2 + ... + 8) / 8 = 4.5, where
    // the exact motion would give 4.
    EXPECT_NEAR(p.position.y, -4.5f, 1e-3f) << "semi-implicit steps of 1/8 s";
    EXPECT_NEAR(p.rotation, 90, 1e-3f);
    ps->Clear();
    ps->gravity = {0, 0};
    ps->drag = 2;
    ps->startSpeed = Range(10);
    ps->Emit(1);
    ps->Simulate(kStep);
    // Drag takes off drag * step of the speed, 2 * 0.125 = 0.25, leaving 10 * 0.75 = 7.5. An
    // exponential decay would leave about 7.79.
    EXPECT_NEAR(ps->particles().front().velocity.Length(), 7.5f, 1e-4f) << "a quarter lost in 1/8 s";
}

TEST_F(Emitter, RunsOnGameTimeInTheFrameLoopAndDestroysItselfWhenDoneIfAsked) {
    ps->looping = false;
    ps->duration = 0.1f;
    ps->bursts = {Burst{0, Range(4), 1, 0.1f}};
    ps->startLifetime = Range(0.3f);
    ps->destroyWhenDone = true;
    ps->Play();
    // Turns false once the object is destroyed. The plain ps pointer gives no such sign, so it
    // must not be used after the last loop.
    Ref<Object> fx(&ps->object());
    world.Tick(0.05);
    EXPECT_EQ(ps->particleCount(), 4u);
    world.clock().SetTimeScale(0);
    // A full second of ticks, over three times the 0.3 s lifetime, so particles running on real
    // time would be gone.
    for (int i = 0; i < 20; ++i) world.Tick(0.05);
    EXPECT_EQ(ps->particleCount(), 4u) << "paused game time stops particles";
    world.clock().SetTimeScale(1);
    for (int i = 0; i < 10 && fx; ++i) world.Tick(0.05);
    EXPECT_FALSE(fx) << "destroyed once its last particle died";
}

TEST(EmitterSettings, ReadFromSceneFiles) {
    testsupport::ContentFolder content;
    // The order here gives the scenes their numbers: main is 0 and bad is 1 in the calls below.
    content.Write("scenes/build.json", R"({"scenes": ["main", "bad"]})");
    content.Write("scenes/main.json", R"({"objects": [
        {"name": "Fx", "components": [{"type": "ParticleSystem", "duration": 2, "looping": false,
          "startLifetime": [0.5, 1], "startColor": ["#ff0000", "#ffff00"], "shape": "circle",
          "bursts": [{"time": 0.1, "count": [3, 5], "cycles": 2, "interval": 0.2}],
          "sizeOverLifetime": [[0, 1], [1, 0]],
          "colorOverLifetime": [{"time": 0, "color": "#ffffff"}, {"time": 1, "color": "#ffffff00"}]}]}]})");
    // Holds two mistakes, a shape that does not exist and a burst key that is not known. Each must
    // be reported at its own path.
    content.Write("scenes/bad.json", R"({"objects": [
        {"name": "Bad", "components": [{"type": "ParticleSystem", "shape": "sphere",
          "bursts": [{"time": 0, "often": 3}]}]}]})");
    World w;
    w.SetResources(std::make_unique<Resources>(content.root(), &w));
    std::vector<LoadError> errors;
    ASSERT_TRUE(w.scenes().LoadScene(0, &errors));
    // Adds to the same list as the load, so a complaint about main.json at some other path would
    // also break the comparison. The check must leave the loaded scene in place, since Fx is
    // looked up afterwards.
    w.scenes().CheckScene(1, errors);
    std::set<std::string> paths;
    for (auto& e : errors) paths.insert(e.path);
    EXPECT_EQ(paths,
              (std::set<std::string>{"/objects/0/components/0/shape", "/objects/0/components/0/bursts/0"}));
    ASSERT_TRUE(w.Find("Fx"));
    auto* ps = w.Find("Fx")->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->shape, EmissionShape::Circle);
    EXPECT_FLOAT_EQ(ps->startLifetime.max, 1);
    EXPECT_EQ(ps->startColor.b, (Color{1, 1, 0, 1}));
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].cycles, 2);
    EXPECT_FLOAT_EQ(ps->bursts[0].count.min, 3);
    // The curve runs straight from 1 at time 0 to 0 at time 1, so a quarter of the way along it
    // gives 0.75.
    EXPECT_FLOAT_EQ(EvaluateCurve(ps->sizeOverLifetime, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(EvaluateGradient(ps->colorOverLifetime, 0.5f).a, 0.5f);
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
}

}  // namespace
