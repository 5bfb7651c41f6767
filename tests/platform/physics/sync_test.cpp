// Bodies and objects agreeing: kinematic bodies follow their objects, dynamic ones write back,
// under moving parents and mirrored; and the fastest motion of the game is not cut.
#include <gtest/gtest.h>

#include "physics_test_util.h"
#include "platform/physics/PolygonCollider2D.h"

using namespace eng;
using namespace phys_test;

namespace {

struct PhysSync : ::testing::Test {
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    void SetUp() override { phys.SetGravity({0, 0}); }
    Vec2 BodyPos(Object* o) { return o->GetComponent<RigidBody2D>()->position(); }
};

TEST_F(PhysSync, KinematicBodyFollowsItsAnimatedObjectAndHitsWithThatSpeed) {
    // A kinematic paddle under a parent, moved only through its transform (as animation does).
    Object* rig = w.CreateObject("Rig");
    Object* paddle = Box(w, "Paddle", {0, 0}, {2, 10}, BodyType2D::Kinematic, true, rig);
    Object* ball = w.CreateObject("Ball");
    ball->transform().SetPosition({8, 0, 0});
    auto* ballRb = ball->AddComponent<RigidBody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(1);
    for (int i = 1; i <= 10; ++i) {
        paddle->transform().SetLocalPosition({2.0f * i, 0, 0});  // 100 units/s
        paddle->transform().SetLocalEulerAngles({0, 0, 1.0f * i});
        Steps(w, 1);
        EXPECT_NEAR(BodyPos(paddle).x, 2.0f * i, 1e-3) << "step " << i;
        EXPECT_NEAR(paddle->GetComponent<RigidBody2D>()->rotation(), 1.0f * i, 1e-3);
    }
    // The ball felt a paddle moving at 100 units/s, not a teleport.
    EXPECT_GT(ballRb->velocity().x, 90.0f);
    // The kinematic body's own velocity stays what game code gave it: none.
    EXPECT_EQ(paddle->GetComponent<RigidBody2D>()->velocity(), Vec2{});
    // A parent moved by game code carries the kinematic child along the same way.
    rig->transform().SetPosition({0, 30, 0});
    Steps(w, 1);
    EXPECT_NEAR(BodyPos(paddle).y, 30, 1e-3);
}

TEST_F(PhysSync, KinematicBodyWithItsOwnVelocityMovesItsObject) {
    Object* k = Box(w, "K", {0, 0}, {2, 2}, BodyType2D::Kinematic);
    k->GetComponent<RigidBody2D>()->SetVelocity({50, 0});
    Steps(w, 10);
    EXPECT_NEAR(k->transform().position().x, 10, 1e-3);
    EXPECT_NEAR(BodyPos(k).x, 10, 1e-3);
}

TEST_F(PhysSync, DynamicBodyWritesPoseBackAndGameCodeTeleportsIt) {
    Object* d = Box(w, "D", {0, 0}, {2, 2}, BodyType2D::Dynamic);
    auto* rb = d->GetComponent<RigidBody2D>();
    rb->SetAngularDrag(0);
    rb->SetVelocity({100, 0});
    rb->SetAngularVelocity(90);
    Steps(w, 50);
    EXPECT_NEAR(d->transform().position().x, 100, 0.01);
    EXPECT_NEAR(d->transform().angle2D(), 90, 0.05);
    // Moved by game code: the body goes there and keeps its speed.
    d->transform().SetPosition({-40, 7, 3});
    Steps(w, 1);
    EXPECT_NEAR(BodyPos(d).x, -38, 0.01);
    EXPECT_NEAR(BodyPos(d).y, 7, 0.01);
    EXPECT_NEAR(rb->velocity().x, 100, 0.01);
    EXPECT_FLOAT_EQ(d->transform().position().z, 3) << "depth is the game's, physics leaves it alone";
}

TEST_F(PhysSync, DynamicChildSimulatesInWorldSpaceWhileItsParentsBodyMoves) {
    Object* parent = Box(w, "Parent", {0, 0}, {4, 4}, BodyType2D::Dynamic);
    Object* child = Box(w, "Child", {20, 0}, {2, 2}, BodyType2D::Dynamic, true, parent);
    parent->GetComponent<RigidBody2D>()->SetVelocity({0, -100});
    child->GetComponent<RigidBody2D>()->SetVelocity({50, 0});
    Steps(w, 25);
    EXPECT_NEAR(parent->transform().position().y, -50, 0.01);
    // The child went its own way: the parent's fall did not drag it.
    EXPECT_NEAR(child->transform().position().x, 45, 0.01);
    EXPECT_NEAR(child->transform().position().y, 0, 0.01);
    EXPECT_NEAR(BodyPos(child).y, 0, 0.01);
}

TEST_F(PhysSync, SleepingChildStaysPutWhenItsParentsBodyMoves) {
    phys.SetGravity(kDefaultGravity);
    Ground(w, 0);
    Object* parent = Box(w, "Parent", {0, 100}, {4, 4}, BodyType2D::Dynamic);
    parent->GetComponent<RigidBody2D>()->SetGravityScale(0);
    Object* child = Box(w, "Child", {30, 1.1f}, {2, 2}, BodyType2D::Dynamic, true, parent);
    Steps(w, 100);  // the child lands and falls asleep
    ASSERT_TRUE(child->GetComponent<RigidBody2D>()->IsSleeping());
    const Vec2 rest = child->transform().position().xy();
    parent->GetComponent<RigidBody2D>()->SetVelocity({0, 200});
    Steps(w, 10);
    EXPECT_NEAR(child->transform().position().x, rest.x, 1e-3);
    EXPECT_NEAR(child->transform().position().y, rest.y, 1e-3);
}

TEST_F(PhysSync, DynamicChildMovesWithAParentThatGameCodeMoves) {
    Object* holder = w.CreateObject("Holder");  // no body: moved by a script
    Object* child = Box(w, "Child", {5, 0}, {2, 2}, BodyType2D::Dynamic, true, holder);
    child->GetComponent<RigidBody2D>()->SetVelocity({10, 0});
    Steps(w, 5);
    holder->transform().SetPosition({0, 50, 0});
    Steps(w, 1);
    EXPECT_NEAR(BodyPos(child).y, 50, 0.01);
    EXPECT_NEAR(BodyPos(child).x, 5 + 6 * 0.2f, 0.01);
    EXPECT_NEAR(child->GetComponent<RigidBody2D>()->velocity().x, 10, 1e-3);
}

struct MirrorCase {
    const char* name;
    Vec3 euler;  // of the parent
    Vec3 scale;  // of the parent
    bool mirrored;
};

class PhysMirror : public PhysSync, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(PhysMirror, ShapesFollowTheFacingOfTheirObject) {
    const MirrorCase c = GetParam();
    Object* knight = w.CreateObject("Knight");
    knight->transform().SetLocal({0, 0, 0}, c.euler, c.scale);
    knight->AddComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
    auto* sword = knight->AddComponent<BoxCollider2D>();
    sword->SetSize({4, 2});
    sword->SetOffset({10, 3});
    // An asymmetric child shape: a triangle pointing forward.
    Object* arm = w.CreateObject("Arm", knight);
    arm->transform().SetLocalPosition({5, -5, 0});
    auto* tri = arm->AddComponent<PolygonCollider2D>();
    tri->SetPoints({{0, -1}, {3, 0}, {0, 1}});
    ASSERT_EQ(knight->transform().mirrored2D(), c.mirrored);
    const float s = c.mirrored ? -1.0f : 1.0f;
    const float k = std::fabs(c.scale.x);
    auto hit = [&](Vec2 p) { return phys.OverlapPoint(p); };
    EXPECT_EQ(hit({s * 10 * k, 3 * k}), sword);
    EXPECT_EQ(hit({-s * 10 * k, 3 * k}), nullptr);
    EXPECT_EQ(hit({s * 7.5f * k, -5 * k}), tri);      // near its tip
    EXPECT_EQ(hit({s * 4.5f * k, -5 * k}), nullptr);  // behind its base
    // Turning around later rebuilds the shapes at the next step.
    knight->transform().SetLocalEulerAngles(c.mirrored ? Vec3{} : Vec3{0, 180, 0});
    knight->transform().SetLocalScale({k, k, 1});
    Steps(w, 1);
    EXPECT_EQ(hit({-s * 10 * k, 3 * k}), sword);
    EXPECT_EQ(hit({-s * 7.5f * k, -5 * k}), tri);
    EXPECT_EQ(hit({s * 7.5f * k, -5 * k}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Facings, PhysMirror,
                         ::testing::Values(MirrorCase{"Right", {0, 0, 0}, {1, 1, 1}, false},
                                           MirrorCase{"LeftByHalfTurn", {0, 180, 0}, {1, 1, 1}, true},
                                           MirrorCase{"LeftByNegativeScale", {0, 0, 0}, {-2, 2, 1}, true},
                                           MirrorCase{"RightScaled", {0, 0, 0}, {2, 2, 1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysSync, MirroredDynamicBodyTurnsAndStaysMirrored) {
    Object* o = w.CreateObject("Left");
    o->transform().SetLocalEulerAngles({0, 180, 0});
    auto* rb = o->AddComponent<RigidBody2D>();
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize({2, 2});
    box->SetOffset({6, 0});  // in front of it: at world x -6 while facing left
    ASSERT_EQ(phys.OverlapPoint({-6, 0}), box);
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    Steps(w, 50);  // a quarter turn counter-clockwise
    EXPECT_TRUE(o->transform().mirrored2D());
    EXPECT_NEAR(o->transform().angle2D(), 90, 0.1);
    EXPECT_NEAR(rb->rotation(), 90, 0.1);
    // The object and the shape still agree about where "in front" is.
    const Vec2 front = o->transform().TransformPoint({6, 0, 0}).xy();
    EXPECT_EQ(phys.OverlapPoint(front), box);
    const Vec2 behind = o->transform().TransformPoint({-6, 0, 0}).xy();
    EXPECT_EQ(phys.OverlapPoint(behind), nullptr);
}

struct SpeedCase {
    const char* name;
    float speed;
};

class PhysSpeed : public PhysSync, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PhysSpeed, TheFastestMotionsAreNotCut) {
    const float v = GetParam().speed;
    const float step = static_cast<float>(Clock::kFixedStep);
    Object* fast = Box(w, "Fast", {0, 0}, {2, 2}, BodyType2D::Dynamic);
    auto* rb = fast->GetComponent<RigidBody2D>();
    rb->SetVelocity({v, v * 0.25f});
    Steps(w, 1);
    EXPECT_NEAR(fast->transform().position().x, v * step, v * step * 1e-4);
    EXPECT_NEAR(fast->transform().position().y, v * 0.25f * step, v * step * 1e-4);
    EXPECT_NEAR(rb->velocity().x, v, v * 1e-4) << "velocity cut by the per-step limit";
    // A kinematic body following an object that jumps as far in one step arrives in that step.
    Object* follower = Box(w, "Follower", {0, 50}, {2, 2}, BodyType2D::Kinematic);
    follower->transform().SetPosition({v * step, 50, 0});
    Steps(w, 1);
    EXPECT_NEAR(BodyPos(follower).x, v * step, v * step * 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, PhysSpeed,
    ::testing::Values(SpeedCase{"OneBox2DStep", 1900}, SpeedCase{"FanArrow", 5000},
                      // The finger crossing the view in one step, and the limit the step keeps.
                      SpeedCase{"ViewPerStep", kFastestGameSpeed},
                      SpeedCase{"Limit", kMaxUnclampedSpeed / 1.04f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysSync, FastBodiesDoNotPassThroughThinWalls) {
    // A small fast box against a thin static edge: continuous collision must catch it.
    Object* wall = w.CreateObject("Wall");
    wall->transform().SetPosition({100, 0, 0});
    wall->AddComponent<EdgeCollider2D>()->SetPoints({{0, -50}, {0, 50}});
    Object* bolt = Box(w, "Bolt", {0, 0}, {1, 1}, BodyType2D::Dynamic);
    bolt->GetComponent<RigidBody2D>()->SetVelocity({kFastestGameSpeed, 0});
    Steps(w, 1);
    EXPECT_TRUE(phys.lastStepContinuous());
    Steps(w, 2);
    EXPECT_LT(bolt->transform().position().x, 100);
    // And slow bodies do not pay for continuous collision.
    bolt->GetComponent<RigidBody2D>()->SetPosition({0, 0});
    bolt->GetComponent<RigidBody2D>()->SetVelocity({10, 0});
    Steps(w, 1);
    EXPECT_FALSE(phys.lastStepContinuous());
    EXPECT_EQ(phys.lastSubSteps(), 1);
}

}  // namespace
