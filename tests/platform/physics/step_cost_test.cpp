// What keeps a step cheap must not change what happens: kinematic limbs with nothing near them
// rest where their objects are instead of moving by velocity, and continuous collision runs
// only for fast bodies near something they could pass through.
#include <gtest/gtest.h>

#include "physics_test_util.h"

using namespace eng;
using namespace phys_test;

namespace {

struct PhysRestingKinematic : ::testing::Test {
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    void SetUp() override { phys.SetGravity({0, 0}); }
};

TEST_F(PhysRestingKinematic, ALimbAnimatedWithNothingNearFollowsAtRestAndStillHitsWithItsSpeed) {
    // A club swung slowly by animation: 0.5 unit and 1 degree per step.
    Object* club = Box(w, "Club", {0, 0}, {2, 8}, BodyType2D::Kinematic);
    auto* rb = club->GetComponent<RigidBody2D>();
    for (int i = 1; i <= 20; ++i) {
        club->transform().SetLocal({0.5f * i, 0, 0}, {0, 0, 1.0f * i}, {1, 1, 1});
        Steps(w, 1);
        EXPECT_NEAR(rb->position().x, 0.5f * i, 1e-4);
        EXPECT_NEAR(rb->rotation(), 1.0f * i, 1e-3);
    }
    EXPECT_EQ(phys.awakeBodyCount(), 0u) << "nothing near: no Box2D island for it";
    EXPECT_EQ(rb->velocity(), Vec2{}) << "the velocity game code gave it: none";
    EXPECT_NEAR(rb->GetPointVelocity(rb->position()).x, 25, 1e-3) << "yet it moves at 25 units/s";
    // A ball comes to lie in its way; the club, moving on, hits it as a moving club would.
    Object* ball = w.CreateObject("Ball");
    ball->transform().SetPosition({16.5f, 0, 0});
    auto* ballRb = ball->AddComponent<RigidBody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(1);
    Recorder* hits = ball->AddComponent<Recorder>();
    for (int i = 21; i <= 30 && !hits->hasEnter; ++i) {
        club->transform().SetLocal({0.5f * i, 0, 0}, {0, 0, 20}, {1, 1, 1});
        Steps(w, 1);
    }
    ASSERT_TRUE(hits->hasEnter);
    Steps(w, 1);
    EXPECT_GT(ballRb->velocity().x, 20.0f);
    EXPECT_GT(hits->lastEnter.relativeVelocity.Length(), 20.0f) << "the hit carries the club's speed";
}

TEST_F(PhysRestingKinematic, ALimbMovingFastOrWithItsOwnSpeedMovesByVelocity) {
    // Something it could hit, near but not in its way (with nothing dynamic near it would leave
    // the broad phase).
    Box(w, "Ball", {0, 12}, {1, 1}, BodyType2D::Dynamic);
    Object* fast = Box(w, "Fast", {0, 0}, {2, 2}, BodyType2D::Kinematic);
    fast->transform().SetPosition({3, 0, 0});  // 150 units/s
    Steps(w, 1);
    EXPECT_TRUE(fast->GetComponent<RigidBody2D>()->IsAwake());
    Object* driven = Box(w, "Driven", {0, 50}, {2, 2}, BodyType2D::Kinematic);
    driven->GetComponent<RigidBody2D>()->SetVelocity({10, 0});
    Steps(w, 5);
    EXPECT_TRUE(driven->GetComponent<RigidBody2D>()->IsAwake());
    EXPECT_NEAR(driven->transform().position().x, 1, 1e-3);
}

TEST_F(PhysRestingKinematic, AHandHoldingSomethingByAHingeKeepsMovingByVelocity) {
    // A living enemy's hand gripping a body: the grip must drag it smoothly, at the hand's speed.
    Object* hand = Box(w, "Hand", {0, 0}, {1, 1}, BodyType2D::Kinematic);
    Object* held = Box(w, "Held", {0, -4}, {2, 2}, BodyType2D::Dynamic);
    auto* grip = held->AddComponent<HingeJoint2D>();
    grip->SetAnchor({0, 4});
    grip->SetConnectedBody(hand->GetComponent<RigidBody2D>());
    for (int i = 1; i <= 20; ++i) {
        hand->transform().SetPosition({0.5f * i, 0, 0});
        Steps(w, 1);
    }
    EXPECT_TRUE(hand->GetComponent<RigidBody2D>()->IsAwake()) << "not put at rest: it holds something";
    EXPECT_NEAR(hand->GetComponent<RigidBody2D>()->position().x, 10, 1e-3);
    EXPECT_GT(held->GetComponent<RigidBody2D>()->velocity().x, 10.0f) << "dragged along at speed";
    EXPECT_GT(held->transform().position().x, 5.0f);
}

struct PhysContinuous : ::testing::Test {
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    void SetUp() override { phys.SetGravity({0, 0}); }
    Object* Wall(float x) {
        Object* o = w.CreateObject("Wall");
        o->transform().SetPosition({x, 0, 0});
        o->AddComponent<EdgeCollider2D>()->SetPoints({{0, -50}, {0, 50}});
        return o;
    }
};

TEST_F(PhysContinuous, OnlyWhenAFastBodyIsNearSomethingItCouldPassThrough) {
    Wall(1000);
    Object* bolt = Box(w, "Bolt", {0, 0}, {1, 1}, BodyType2D::Dynamic);
    bolt->GetComponent<RigidBody2D>()->SetVelocity({3000, 0});  // 60 units per step
    Steps(w, 15);
    EXPECT_FALSE(phys.lastStepContinuous()) << "the wall is still out of its reach (160 units)";
    Steps(w, 1);
    EXPECT_TRUE(phys.lastStepContinuous()) << "the wall is within two steps' move";
    Steps(w, 5);
    EXPECT_LT(bolt->transform().position().x, 1000);
}

TEST_F(PhysContinuous, SlowBodiesLyingAboutDoNotLetAFastOnePassOrMoveThemselves) {
    // A floor of awake boxes resting on a thin ledge, and a small fast bolt shot at a thin wall
    // among them: the resting contacts are left out of continuous collision, the bolt's are not.
    phys.SetGravity(kDefaultGravity);
    Object* ledge = w.CreateObject("Ledge");
    ledge->AddComponent<EdgeCollider2D>()->SetPoints({{-200, 0}, {200, 0}});
    std::vector<Object*> boxes;
    for (int i = 0; i < 20; ++i)
        boxes.push_back(Box(w, "Crate", {-190.0f + 10 * i, 1.5f}, {2, 2}, BodyType2D::Dynamic));
    for (Object* b : boxes) b->GetComponent<RigidBody2D>()->SetSleepMode(SleepMode2D::Never);
    Steps(w, 50);
    std::vector<float> rest;
    for (Object* b : boxes) rest.push_back(b->transform().position().y);
    Wall(40);
    Object* bolt = Box(w, "Bolt", {0, 20}, {1, 1}, BodyType2D::Dynamic);
    bolt->GetComponent<RigidBody2D>()->SetGravityScale(0);
    bolt->GetComponent<RigidBody2D>()->SetVelocity({kFastestGameSpeed, 0});
    bool continuous = false;
    for (int i = 0; i < 5; ++i) {
        Steps(w, 1);
        continuous = continuous || phys.lastStepContinuous();
    }
    EXPECT_TRUE(continuous);
    EXPECT_LT(bolt->transform().position().x, 40);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_NEAR(boxes[i]->transform().position().y, rest[i], 0.01f) << "resting boxes stay put";
}

}  // namespace
