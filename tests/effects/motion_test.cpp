// The small motion and lifetime behaviours: removal of a whole hierarchy after a delay, spins in
// game or real time, an enemy's pivot turning toward its target, and turning along the motion.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/AutoDestruct.h"
#include "effects/RotateOnDirection.h"
#include "effects/RotateTowards.h"
#include "effects/Rotator.h"
#include "enemies/EnemyController.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/ParticleSystem.h"

namespace {

// A power of two, so adding frames up loses nothing: 64 frames are exactly one second.
constexpr double kFrame = 1.0 / 64;

struct Frames {
    // Held by reference, so the world has to outlive this helper; the tests declare the world
    // first.
    eng::World& w;
    void operator()(int n) {
        for (int i = 0; i < n; ++i) w.Tick(kFrame);
    }
};

// An enemy that only faces a way: its own start-up never runs (disabled).
struct FacingEnemy : EnemyController {
    void Attack() override {}
    using EnemyController::toLeft;  // the test sets which way it faces
};

// The component sits on the middle object of three, and the watched reference is to the root above
// it. Removing only the carrier and what hangs below it would leave the root alive and fail the
// test.
TEST(AutoDestruct, RemovesTheWholeHierarchyAfterItsDelay) {
    eng::World w;
    Frames frames{w};
    eng::Object* root = w.CreateObject("Burst");
    eng::Object* child = w.CreateObject("Glints", root);
    w.CreateObject("Spark", child);
    child->AddComponent<AutoDestruct>();  // default 5 s
    eng::Ref<eng::Object> alive(root);
    // The cast cuts to whole frames: 4.9 * 64 = 313.6 gives 313 frames, about 4.89 s. The 12
    // frames that follow (0.2 * 64 = 12.8) bring the total to 325, about 5.08 s, just past the
    // delay.
    frames(static_cast<int>(4.9 / kFrame));
    EXPECT_TRUE(alive);
    frames(static_cast<int>(0.2 / kFrame));
    EXPECT_FALSE(alive) << "the topmost object went, not only the one carrying it";
}

TEST(AutoDestruct, CountsGameTime) {
    eng::World w;
    Frames frames{w};
    eng::Object* o = w.CreateObject("Smoke");
    o->SetActive(false);  // settings first, then creation
    o->AddComponent<AutoDestruct>()->waitTime = 1;
    o->SetActive(true);
    eng::Ref<eng::Object> alive(o);
    w.clock().SetTimeScale(0);
    // 200 frames are over three seconds of real time, three times the wait, so a delay counted in
    // real time would already have removed the object. The later 70 frames at normal speed are
    // about 1.09 s, enough on their own.
    frames(200);
    EXPECT_TRUE(alive);
    w.clock().SetTimeScale(1);
    frames(70);
    EXPECT_FALSE(alive);
}

TEST(Rotator, SpinsByGameTimeOrRealTime) {
    eng::World w;
    Frames frames{w};
    auto* scaled = w.CreateObject("Wheel")->AddComponent<Rotator>();
    scaled->rotation = {0, 0, 90};
    auto* unscaled = w.CreateObject("Glint")->AddComponent<Rotator>();
    unscaled->rotation = {0, 0, 90};
    unscaled->isUnscaled = true;
    // One frame at full speed turns both by 90 / 64, about 1.41 degrees. The next 64 frames are
    // one real second at half speed, which adds 45 degrees to the scaled one and the full 90 to
    // the other.
    frames(1);
    w.clock().SetTimeScale(0.5f);
    frames(64);
    EXPECT_NEAR(scaled->transform().localEulerAngles().z, 90 * kFrame + 45, 0.01);
    EXPECT_NEAR(unscaled->transform().localEulerAngles().z, 90 * kFrame + 90, 0.01);
}

// ---------------------------------------------------------------- RotateTowards

struct Aim {
    eng::World w;
    // These three point into the world above, which owns the objects, so they are good for as long
    // as the Aim itself.
    eng::Object* target;
    FacingEnemy* enemy;
    RotateTowards* pivot;
    // Builds the chain enemy, torso, pivot, with the target found by its tag. The enemy is
    // disabled before any frame runs, so its start-up cannot change the facing set here. Nothing
    // but the target is moved, so targetAt is also the way from the pivot to the target.
    Aim(eng::Vec2 targetAt, bool facesLeft) {
        target = w.CreateObject("Body");
        target->SetTag("Player");
        target->transform().SetPosition({targetAt, 0});
        eng::Object* root = w.CreateObject("Knight");
        enemy = root->AddComponent<FacingEnemy>();
        enemy->SetEnabled(false);
        enemy->toLeft = facesLeft;
        eng::Object* torso = w.CreateObject("TestBody_Body", root);
        pivot = w.CreateObject("RotateHelper", torso)->AddComponent<RotateTowards>();
    }
    float angle() const { return pivot->transform().localEulerAngles().z; }
};

// For a target straight above, the facing decides: 45 when facing left, 315 when facing right. The
// extra rotation is added to that, 45 + 20 = 65. Goals are given from 0 up to 360, hence 315 and
// not -45.
TEST(RotateTowards, GoalAnglesForTargetsAround) {
    struct Case {
        eng::Vec2 d;
        bool facesLeft;
        int plusRot;
        float goal;
    };
    for (const Case c :
         {Case{{0, 10}, true, 0, 45}, Case{{0, 10}, false, 0, 315}, Case{{0, 10}, true, 20, 65},
          Case{{-10, 0}, true, 0, 45}, Case{{10, 0}, true, 0, 315}, Case{{-10, -10}, true, 0, 90},
          Case{{10, 10}, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.d.x << "," << c.d.y << " left " << c.facesLeft);
        // No expected goal is negative, so a result that was never written shows up as a mismatch.
        float goal = -1;
        ASSERT_TRUE(RotateTowards::GoalAngle(c.d, c.facesLeft, c.plusRot, goal));
        EXPECT_NEAR(goal, c.goal, 1e-4);
    }
    float goal = 0;
    EXPECT_FALSE(RotateTowards::GoalAngle({0, 0}, true, 0, goal)) << "no direction on the target itself";
}

TEST(RotateTowards, TurnsADegreeAFrameTheShortWayThenSnaps) {
    Aim a({0, 10}, false);  // goal 315: from 0 the short way is down
    a.w.Tick(kFrame);
    EXPECT_FLOAT_EQ(a.angle(), -1);
    // The first step is read back as -1, the second as 358 and not -2: the same direction, but the
    // number changes form, so code that compares these angles must allow for both.
    a.w.Tick(kFrame);
    EXPECT_FLOAT_EQ(a.angle(), 358);
    // From 358 it takes 38 steps of one degree to come within five degrees of 315, so 60 frames
    // are enough. Without the stop at the goal the pivot would have gone on to 298.
    for (int i = 0; i < 60; ++i) a.w.Tick(kFrame);
    EXPECT_NEAR(a.angle(), 315, 1e-3) << "snapped onto the goal within five degrees";
}

TEST(RotateTowards, StillWhileOffOrWhileGameTimeStands) {
    Aim a({0, 10}, true);
    // With instant rotation one working frame covers the whole 45 degrees, so each 0 below means
    // the turn was blocked entirely and not just small.
    a.pivot->instantRotation = true;
    a.w.clock().SetTimeScale(0);
    a.w.Tick(kFrame);
    EXPECT_FLOAT_EQ(a.angle(), 0);
    a.w.clock().SetTimeScale(1);
    a.pivot->SetIsRotating(false);
    a.w.Tick(kFrame);
    EXPECT_FLOAT_EQ(a.angle(), 0);
    a.pivot->SetIsRotating(true);
    a.w.Tick(kFrame);
    EXPECT_FLOAT_EQ(a.angle(), 45);
    // Takes effect at once; no frame runs between this and the check.
    a.pivot->SetToDefault();
    EXPECT_FLOAT_EQ(a.angle(), 0);
    EXPECT_EQ(a.pivot->parentEnemy.get(), a.enemy);
}

// ---------------------------------------------------------------- RotateOnDirection

TEST(RotateOnDirection, AnglesOfMotion) {
    struct Case {
        eng::Vec2 d;  // x right, y down
        float plusRot;
        float angle;
    };
    // The extra rotation is simply added, as in -90 + 180 = 90. The values are compared as plain
    // numbers, so -60 would not match 300 although both show the same pose.
    for (const Case c : {Case{{1, 0}, 0, -90}, Case{{1, 1}, 0, -45}, Case{{-1, 1}, 0, 225},
                         Case{{1, 0}, 180, 90}, Case{{-1, 0}, 30, -60}}) {
        SCOPED_TRACE(testing::Message() << c.d.x << "," << c.d.y << " +" << c.plusRot);
        float angle = 0;
        ASSERT_TRUE(RotateOnDirection::DirectionAngle(c.d, c.plusRot, angle));
        EXPECT_NEAR(angle, c.angle, 1e-4);
    }
}

TEST(RotateOnDirection, FollowsTheFlightShownMirroredAndLeavesAStillObjectAlone) {
    eng::World w;
    eng::Object* lance = w.CreateObject("Lance");
    lance->transform().SetEulerAngles({0, 0, 33});
    lance->AddComponent<RotateOnDirection>()->SetPlusRot(180);  // thrown at a target to its right
    w.Tick(kFrame);
    w.Tick(kFrame);
    EXPECT_NEAR(lance->transform().eulerAngles().z, 33, 1e-3) << "no motion, no turn";

    // Moving the object between two frames is all the motion the component gets to see. World y
    // points up here, so a step of (5, -5) is the direction (1, 1) in the y-down terms of the
    // angle table.
    lance->transform().SetPosition({5, -5, 0});  // down and to the right
    w.Tick(kFrame);
    EXPECT_TRUE(lance->transform().mirrored2D());
    // The art's up points along the flight, seen through the half turn about the vertical axis.
    const eng::Vec3 tip = lance->transform().TransformDirection({0, 1, 0});
    EXPECT_NEAR(tip.x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(tip.y, -std::sqrt(0.5f), 1e-4);
}

TEST(RotateOnDirection, SteersAParticleEffectAndTurnsItsOffsetWithThePicture) {
    eng::World w;
    eng::Object* arrow = w.CreateObject("FireArrow");
    auto* effect = arrow->AddComponent<eng::ParticleSystem>();
    auto* r = arrow->AddComponent<RotateOnDirection>();
    // In this mode the angle goes to the effect's start rotation and the transform is left alone.
    // Both ends of the range get the same value, so new particles do not vary in angle.
    r->isParticle = true;
    arrow->transform().SetPosition({0, -10, 0});  // straight down
    w.Tick(kFrame);
    EXPECT_FLOAT_EQ(effect->startRotation.min, 0);
    EXPECT_FLOAT_EQ(effect->startRotation.max, 0);
    EXPECT_FLOAT_EQ(arrow->transform().eulerAngles().z, 0) << "the object itself keeps its pose";
    // Each call adds half a turn and stays within a full one: 0, 180, then 0 again, not 360.
    r->CameraTurned();
    EXPECT_FLOAT_EQ(r->plusRot, 180);
    r->CameraTurned();
    EXPECT_FLOAT_EQ(r->plusRot, 0);
}

}  // namespace
