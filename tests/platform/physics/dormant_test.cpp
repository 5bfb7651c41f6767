// Kinematic bodies that nothing dynamic can touch leave Box2D's broad phase, and must come back
// in time: before the step in which something could touch them, so that every contact happens
// in the same step as it would have without the saving.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_util.h"

using namespace eng;
using namespace phys_test;

namespace {

constexpr int kLimb = 19, kGround = 16, kBall = 12, kOther = 11;

// Limbs collide with the ground's and the ball's layers only; no other pair of layers from 8 up
// meets.
struct Scene {
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    std::vector<std::string> log;
    Scene() {
        phys.SetGravity({0, 0});
        for (int a = 8; a < 32; ++a)
            for (int b = a; b < 32; ++b) phys.IgnoreLayerCollision(a, b);
        phys.IgnoreLayerCollision(kLimb, kGround, false);
        phys.IgnoreLayerCollision(kLimb, kBall, false);
    }
    Object* Limb(Vec2 at, const char* name = "Limb") {
        Object* o = Box(w, name, at, {2, 2}, BodyType2D::Kinematic);
        o->SetLayer(kLimb);
        o->AddComponent<Recorder>()->log = &log;
        return o;
    }
    Object* Ball(Vec2 at, int layer) {
        Object* o = w.CreateObject("Ball");
        o->SetLayer(layer);
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<RigidBody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(1);
        return o;
    }
};

TEST(PhysDormant, ALimbNothingDynamicCanTouchLeavesTheBroadPhaseAndStillFollowsItsObject) {
    Scene s;
    Object* a = s.Limb({0, 0}, "A");
    s.Limb({1, 0}, "B");      // overlapping: two kinematic bodies never touch
    s.Ball({0, 50}, kOther);  // dynamic, but on a layer limbs do not collide with
    Steps(s.w, 1);
    EXPECT_EQ(s.phys.dormantBodyCount(), 2u);
    for (int i = 1; i <= 10; ++i) {
        a->transform().SetPosition({3.0f * i, 0, 0});  // 150 units/s: fast, yet it cannot hit anything
        Steps(s.w, 1);
    }
    auto* rb = a->GetComponent<RigidBody2D>();
    EXPECT_NEAR(rb->position().x, 30, 1e-4);
    EXPECT_NEAR(rb->GetPointVelocity(rb->position()).x, 150, 1e-2) << "it still moves at its object's speed";
    EXPECT_EQ(s.phys.dormantBodyCount(), 2u);
    EXPECT_TRUE(s.log.empty()) << Join(s.log);
}

TEST(PhysDormant, ADynamicShapeThatCouldTouchBringsItBackBeforeTheStepItTouches) {
    // Each way a dynamic shape on a colliding layer can come to overlap a dormant limb; the
    // enter is heard in the first step.
    enum class How { Made, LayerChanged, PairSwitchedOn, MadeDynamic };
    for (How how : {How::Made, How::LayerChanged, How::PairSwitchedOn, How::MadeDynamic}) {
        SCOPED_TRACE(static_cast<int>(how));
        Scene s;
        s.Limb({0, 0});
        Object* ball =
            how == How::Made ? nullptr : s.Ball({0.5f, 0}, how == How::LayerChanged ? kOther : kBall);
        if (how == How::PairSwitchedOn) s.phys.IgnoreLayerCollision(kLimb, kBall);
        if (how == How::MadeDynamic) ball->GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
        Steps(s.w, 2);
        EXPECT_EQ(s.phys.dormantBodyCount(), how == How::MadeDynamic ? 2u : 1u);
        EXPECT_TRUE(s.log.empty()) << Join(s.log);
        switch (how) {
            case How::Made:
                s.Ball({0.5f, 0}, kBall);
                break;
            case How::LayerChanged:
                ball->SetLayer(kBall);
                break;
            case How::PairSwitchedOn:
                s.phys.IgnoreLayerCollision(kLimb, kBall, false);
                break;
            case How::MadeDynamic:
                ball->GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Dynamic);
                break;
        }
        Steps(s.w, 1);
        EXPECT_EQ(Join(s.log), "enter:Limb>Ball");
        EXPECT_EQ(s.phys.dormantBodyCount(), 0u);
    }
}

TEST(PhysDormant, OnlyLimbsNearADynamicShapeComeBackAndAFastBallHitsAsIfNoneHadLeft) {
    // A ball on a colliding layer flies at one of a row of limbs, at several speeds up to the
    // body's swipe (2,000 units/s). The limbs it does not come near stay out of the broad phase;
    // the one it hits comes back in time: the same enter in the same step, the same bounce, as
    // in a world where no limb may ever leave (never allowed to sleep).
    for (float speed : {50.f, 400.f, 2000.f}) {
        SCOPED_TRACE(speed);
        struct Run {
            int enterStep = -1;
            Vec2 ballVelocity;
            std::size_t dormantBefore = 0;
        };
        auto run = [speed](bool mayLeave) {
            Scene s;
            for (int i = 0; i < 8; ++i) {
                Object* limb = s.Limb({60.0f * static_cast<float>(i), 0});
                if (!mayLeave) limb->GetComponent<RigidBody2D>()->SetSleepMode(SleepMode2D::Never);
            }
            Object* ball = s.Ball({180, 300}, kBall);
            auto* rb = ball->GetComponent<RigidBody2D>();
            rb->SetBullet(true);
            Steps(s.w, 2);
            Run r;
            r.dormantBefore = s.phys.dormantBodyCount();
            rb->SetVelocity({0, -speed});
            for (int step = 0; step < 400 && r.enterStep < 0; ++step) {
                Steps(s.w, 1);
                if (!s.log.empty()) r.enterStep = step;
            }
            Steps(s.w, 3);
            r.ballVelocity = rb->velocity();
            EXPECT_EQ(s.log.empty() ? "" : s.log.front(), "enter:Limb>Ball");
            return r;
        };
        const Run left = run(true), kept = run(false);
        EXPECT_EQ(left.dormantBefore, 8u) << "the ball is far from all of them at first";
        EXPECT_EQ(kept.dormantBefore, 0u);
        ASSERT_GE(kept.enterStep, 0);
        EXPECT_EQ(left.enterStep, kept.enterStep);
        EXPECT_NEAR(left.ballVelocity.x, kept.ballVelocity.x, 1e-3);
        EXPECT_NEAR(left.ballVelocity.y, kept.ballVelocity.y, 1e-3);
    }
}

TEST(PhysDormant, ARagdollLimbMadeDynamicLandsOnTheGroundAndAHeldHandKeepsItsGrip) {
    Scene s;
    s.phys.SetGravity({0, -100});
    Object* ground = Ground(s.w, 0);
    ground->SetLayer(kGround);
    Object* limb = s.Limb({0, 10});
    Steps(s.w, 2);
    ASSERT_EQ(s.phys.dormantBodyCount(), 1u);
    limb->GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Dynamic);
    EXPECT_EQ(s.phys.dormantBodyCount(), 0u) << "back at once: it simulates from now on";
    Steps(s.w, 100);
    EXPECT_NEAR(limb->transform().position().y, 1, 0.5) << "resting on the ground, not through it";
    EXPECT_EQ(Join(s.log).substr(0, 17), "enter:Limb>Ground");

    // A hinge from a dormant hand to a body on a layer the hand does not touch: the joint needs
    // the hand in Box2D's world.
    Object* hand = s.Limb({0, 50}, "Hand");
    Steps(s.w, 1);
    ASSERT_EQ(s.phys.dormantBodyCount(), 1u);
    Object* held = s.Ball({0, 46}, kOther);
    held->GetComponent<RigidBody2D>()->SetGravityScale(0);
    auto* grip = held->AddComponent<HingeJoint2D>();
    grip->SetAnchor({0, 4});
    grip->SetConnectedBody(hand->GetComponent<RigidBody2D>());
    for (int i = 1; i <= 20; ++i) {
        hand->transform().SetPosition({0.5f * i, 50, 0});
        Steps(s.w, 1);
    }
    EXPECT_EQ(s.phys.dormantBodyCount(), 0u);
    EXPECT_GT(held->transform().position().x, 5.0f) << "dragged along by the hand";
}

TEST(PhysDormant, QueriesSeeDormantShapes) {
    Scene s;
    Object* limb = s.Limb({10, 0});
    Steps(s.w, 1);
    limb->transform().SetPosition({20, 0, 0});
    Steps(s.w, 1);
    ASSERT_EQ(s.phys.dormantBodyCount(), 1u);
    EXPECT_EQ(s.phys.OverlapPoint({20.5f, 0.5f}), limb->GetComponent<Collider>());
    EXPECT_EQ(s.phys.OverlapPoint({10.5f, 0.5f}), nullptr) << "where it was";
    EXPECT_EQ(s.phys.OverlapCircleAll({17, 0}, 2.5f).size(), 1u);
    EXPECT_EQ(s.phys.OverlapCircleAll({17, 0}, 2.5f, ~(1u << kLimb)).size(), 0u) << "the layer mask applies";
    RaycastHit2D hit;
    ASSERT_TRUE(s.phys.Raycast({0, 0}, {1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, limb->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 19, 1e-3);
    // The nearer of a dormant shape and one in the broad phase.
    Object* wall = Box(s.w, "Wall", {25, 0}, {2, 2}, BodyType2D::Static, false);
    ASSERT_TRUE(s.phys.Raycast({40, 0}, {-1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 14, 1e-3);
    EXPECT_FALSE(s.phys.Raycast({0, 0}, {1, 0}, 18, hit)) << "too short to reach it";
}

// A dormant body at rest is moved in the step's own record and Box2D's body only follows when
// something looks at it. Looked at after every step or never, the body must come out the same
// to the last bit: pose, angle with its whole turns, the velocity it starts with as a ragdoll.
TEST(PhysDormant, ALimbLeftAloneEndsExactlyWhereOneLookedAtEveryStepDoes) {
    // A limb on an arm: turning past whole turns, put elsewhere once (a jump, not a motion),
    // mirrored for a while, then stretched (its shape changes); then made dynamic and dropped.
    struct Run {
        Scene s;
        Object* arm;
        Object* limb;
        explicit Run(bool look) {
            s.phys.SetGravity({0, -100});
            Ground(s.w, -15)->SetLayer(kGround);
            arm = s.w.CreateObject("Arm");
            limb = s.Limb({4, 1});
            limb->SetParent(arm);
            auto* rb = limb->GetComponent<RigidBody2D>();
            for (int i = 1; i <= 120; ++i) {
                const float t = 0.02f * static_cast<float>(i);
                arm->transform().SetLocalPosition(
                    {10 * std::sin(3 * t) + (i > 20 ? 300.0f : 0.0f), 2 * t, 0});
                arm->transform().SetLocalEulerAngles({0, 0, 410 * t});
                arm->transform().SetLocalScale({i > 40 && i <= 60 ? -1.0f : 1.0f, i > 80 ? 1.5f : 1.0f, 1});
                Steps(s.w, 1);
                if (look) (void)rb->position();
            }
        }
    };
    Run looked(true), alone(false);
    ASSERT_EQ(alone.s.phys.dormantBodyCount(), 1u);
    auto pose = [](Run& r) {
        const b2Body* b = r.s.phys.box2d().GetBodyList();
        while (b && b->GetType() != b2_kinematicBody && b->GetType() != b2_dynamicBody) b = b->GetNext();
        std::vector<float> v{b->GetPosition().x, b->GetPosition().y, b->GetAngle(), b->GetTransform().q.c,
                             b->GetTransform().q.s};
        const auto* box = static_cast<const b2PolygonShape*>(b->GetFixtureList()->GetShape());
        for (int i = 0; i < box->m_count; ++i)
            v.insert(v.end(), {box->m_vertices[i].x, box->m_vertices[i].y});
        return v;
    };
    EXPECT_EQ(pose(alone), pose(looked));
    EXPECT_GT(std::fabs(pose(alone)[2]), 4 * 3.14159f) << "it turned more than twice";
    auto* a = alone.limb->GetComponent<RigidBody2D>();
    auto* l = looked.limb->GetComponent<RigidBody2D>();
    EXPECT_EQ(a->GetPointVelocity({0, 0}), l->GetPointVelocity({0, 0}));
    EXPECT_EQ(alone.s.phys.OverlapPointAll(a->position()).size(), 1u) << "its shape is where it is";
    for (Run* r : {&alone, &looked}) {
        r->limb->SetParent(nullptr);
        r->limb->GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Dynamic);
        Steps(r->s.w, 40);
    }
    // (Box2D's side only: write-back rounds its objects' angles at passes that differ by world.)
    EXPECT_EQ(pose(alone), pose(looked));
    EXPECT_EQ(alone.limb->transform().position(), looked.limb->transform().position());
    EXPECT_EQ(Join(alone.s.log), Join(looked.s.log));
    EXPECT_NE(Join(alone.s.log), "") << "it fell onto the ground";
}

}  // namespace
