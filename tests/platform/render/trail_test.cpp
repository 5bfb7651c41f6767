// Trails: width and colour over a point's age, recording by distance, fading by time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "support/param_names.h"

using namespace eng;

namespace {

// The age is in seconds, while a curve point pairs a fraction of the lifetime with a factor on the
// width.
struct WidthRow {
    float start, end;
    std::vector<Vec2> curve;
    float age;
    float width;
    const char* what;
};
class TrailWidth : public ::testing::TestWithParam<WidthRow> {};

TEST_P(TrailWidth, FollowsStartEndAndCurveOverTheLifetime) {
    TrailRenderer t;
    t.time = 2;
    t.startWidth = GetParam().start;
    t.endWidth = GetParam().end;
    t.widthCurve = GetParam().curve;
    EXPECT_NEAR(t.WidthAt(GetParam().age), GetParam().width, 1e-5f) << GetParam().what;
}

// The lifetime is 2 s, so an age of 0.5 is a quarter: widening from 1 to 3 gives 1 + 2 * 0.25 =
// 1.5. On the curve a quarter lies halfway up to the peak, so the factor 0.5 makes the width 2 *
// 0.5 = 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TrailWidth,
    ::testing::Values(WidthRow{4, 0, {}, 0, 4, "head"}, WidthRow{4, 0, {}, 1, 2, "half way"},
                      WidthRow{4, 0, {}, 2, 0, "end"},
                      WidthRow{4, 0, {}, 5, 0, "past the end stays at the end"},
                      WidthRow{1, 3, {}, 0.5f, 1.5f, "widening"},
                      WidthRow{2, 2, {{0, 0}, {0.5f, 1}, {1, 0}}, 1, 2, "curve peak"},
                      WidthRow{2, 2, {{0, 0}, {0.5f, 1}, {1, 0}}, 0.5f, 1, "curve rising"},
                      WidthRow{2, 2, {{0.5f, 3}}, 0, 6, "one key is a constant factor"},
                      WidthRow{1, 1, {{0, -1}}, 0, 0, "never negative"}),
    testsupport::ByName());

struct Trail : ::testing::Test {
    World world;
    TrailRenderer* trail = nullptr;
    Object* mover = nullptr;
    void SetUp() override {
        world.CreateObject("Camera")->AddComponent<Camera>()->orthographicSize = 10;
        mover = world.CreateObject("Ball");
        trail = mover->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.5f;
        trail->startWidth = 1;
        trail->endWidth = 1;
    }
    // The object is moved before the tick, so the point recorded in that tick is at the new
    // position.
    void MoveAndTick(Vec2 to, double dt = 0.125) {
        mover->transform().SetPosition({to, 0});
        world.Tick(dt);
    }
    DrawList Collect() {
        DrawList list;
        Renderer::Of(world).Collect(world, Camera::Main(world), 1920, 960, list);
        return list;
    }
};

TEST_F(Trail, RecordsAPointEachTimeTheObjectHasMovedFarEnough) {
    MoveAndTick({0, 0});
    EXPECT_EQ(trail->positionCount(), 1u);
    MoveAndTick({0.3f, 0});  // too close to the last point
    EXPECT_EQ(trail->positionCount(), 1u);
    // Distance is measured from the last recorded point at 0, not from the skipped position 0.3;
    // otherwise a slow object would never leave a trail.
    MoveAndTick({0.6f, 0});
    EXPECT_EQ(trail->positionCount(), 2u);
    MoveAndTick({2, 0});
    EXPECT_EQ(trail->positionCount(), 3u);
}

TEST_F(Trail, PointsFadeAfterTheirTimeAndTheTailSlidesRatherThanJumps) {
    // Points at x = 0, 1, 2, 3 a step of 1/8 s apart, then the ball stops at 3.
    for (int i = 0; i < 4; ++i) MoveAndTick({static_cast<float>(i), 0});
    std::vector<float> tails;
    for (int i = 0; i < 6; ++i) {
        DrawList list = Collect();
        if (list.items().empty()) {
            // -1 stands for an empty ribbon; real tails here start at x = 0, so the two cannot be
            // confused.
            tails.push_back(-1);
        } else {
            float tail = 1e9f;
            for (auto& v : list.vertices()) tail = std::min(tail, v.position.x);
            tails.push_back(tail);
        }
        // The tick follows the sampling, so tails[0] shows t = 0.5. A sliding tail lies where a
        // point exactly 0.5 s old would be: at t = 0.6875 that is halfway between the points born
        // at 0.125 and 0.25, so x = 0.5.
        world.Tick(0.0625);
    }
    // At t = 0.5 the first point (born at 0.125) is 0.375 old: the ribbon reaches back to x = 0.
    EXPECT_NEAR(tails[0], 0, 1e-3f);
    // Each 1/16 s the tail moves half a point along, until it meets the stopped head at x = 3.
    for (std::size_t i = 1; i < tails.size(); ++i) {
        if (tails[i] < 0) break;
        EXPECT_GT(tails[i], tails[i - 1] - 1e-4f);
        EXPECT_LE(tails[i] - tails[i - 1], 0.5f + 1e-3f) << "no jump of a whole point";
    }
    for (int i = 0; i < 10; ++i) world.Tick(0.125);
    EXPECT_TRUE(Collect().items().empty()) << "a stopped ball's trail vanishes";
}

TEST_F(Trail, ALifetimeOfWholeFramesDrawsEveryFrame) {
    // 0.3 s at 60 frames a second: points reach exactly their lifetime on frame boundaries.
    trail->time = 0.3f;
    trail->minVertexDistance = 0.1f;
    int shown = 0;
    for (int frame = 0; frame < 90; ++frame) {
        // On a circle of radius 5, a step of 0.1 radians is about 0.5 long, well over the 0.1
        // minimum, so the ball leaves a point in each frame.
        MoveAndTick({std::sin(frame * 0.1f) * 5, std::cos(frame * 0.1f) * 5}, 1.0 / 60);
        // The first 30 frames are skipped: they last 0.5 s, longer than the 0.3 s lifetime, so
        // from then on old points expire while new ones arrive.
        if (frame >= 30) shown += Collect().items().empty() ? 0 : 1;
    }
    EXPECT_EQ(shown, 60);
}

TEST_F(Trail, NotEmittingAddsNothingAndClearForgetsEverything) {
    MoveAndTick({0, 0});
    MoveAndTick({1, 0});
    trail->emitting = false;
    MoveAndTick({5, 0});
    EXPECT_EQ(trail->positionCount(), 2u);
    trail->emitting = true;
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0u);
    // After Clear this is the sole point, and a ribbon needs two ends. A point left over from x =
    // 1 would be joined to x = 9 and drawn.
    MoveAndTick({9, 0});
    DrawList list = Collect();
    EXPECT_TRUE(list.items().empty()) << "no streak from the old points to the new place";
}

TEST_F(Trail, RibbonHasTheWidthAndColourOfEachPointsAge) {
    trail->startWidth = 2;
    trail->endWidth = 0;
    trail->startColor = {1, 0, 0, 1};
    trail->endColor = {0, 0, 1, 0};
    trail->time = 1;
    MoveAndTick({0, 0}, 0.25);
    MoveAndTick({4, 0}, 0.25);  // the first point is 0.25 s old now, the head is new
    DrawList list = Collect();
    ASSERT_EQ(list.items().size(), 1u);
    const auto& v = list.vertices();
    // Two points make one segment, drawn as two triangles of three vertices.
    ASSERT_EQ(v.size(), 6u);
    float tailHalf = 0, headHalf = 0;
    for (auto& x : v) {
        // The vertices lie near x = 0 or x = 4, so 1 separates tail from head. The trail is level,
        // which makes the largest |y| half the width: 2 * 0.75 / 2 = 0.75 at the tail, where alpha
        // has also dropped to 0.75.
        if (x.position.x < 1)
            tailHalf = std::max(tailHalf, std::abs(x.position.y));
        else
            headHalf = std::max(headHalf, std::abs(x.position.y));
        if (x.position.x < 1)
            EXPECT_NEAR(x.color.a, 0.75f, 1e-4f);
        else
            EXPECT_NEAR(x.color.r, 1, 1e-4f);
    }
    EXPECT_NEAR(tailHalf, 0.75f, 1e-4f) << "width 1.5 at a quarter of its time";
    EXPECT_NEAR(headHalf, 1.0f, 1e-4f);
}

}  // namespace
