// Hinges: limits that hold under hard hits, mirrored limits, switching on for a ragdoll, and
// bodies going away under a joint.
#include <gtest/gtest.h>

#include "physics_test_util.h"

using namespace eng;
using namespace phys_test;

namespace {

// A torso and an upper arm hinged at the shoulder, limits [lo, hi] degrees.
struct Limb {
    Object* torso;
    Object* arm;
    HingeJoint2D* hinge;
};

Limb MakeLimb(World& w, Vec2 limits, bool mirrored = false) {
    Limb l;
    l.torso = Box(w, "Torso", {0, 0}, {6, 10}, BodyType2D::Dynamic);
    if (mirrored) l.torso->transform().SetLocalEulerAngles({0, 180, 0});
    l.torso->GetComponent<RigidBody2D>()->SetMass(10);
    l.arm = Box(w, "Arm", {0, 0}, {8, 2}, BodyType2D::Dynamic, true, l.torso);
    l.arm->transform().SetLocalPosition({7, 4, 0});  // sticks out forward from the shoulder
    l.hinge = l.arm->AddComponent<HingeJoint2D>();
    l.hinge->SetAnchor({-4, 0});  // the arm's inner end
    l.hinge->SetUseLimits(true);
    l.hinge->SetLimits(limits);
    l.hinge->SetConnectedBody(l.torso->GetComponent<RigidBody2D>());
    return l;
}

struct HitCase {
    const char* name;
    float speed;
    float fromAbove;  // 1: the ball comes down on the arm, -1: up from below
};

class PhysJointLimits : public ::testing::TestWithParam<HitCase> {};

TEST_P(PhysJointLimits, HoldUnderAHardHit) {
    const HitCase c = GetParam();
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    Limb l = MakeLimb(w, {-30, 30});
    ASSERT_TRUE(l.hinge->isActive());
    EXPECT_NEAR(l.hinge->jointAngle(), 0, 1e-3);
    Object* ball = w.CreateObject("Ball");
    ball->transform().SetPosition({10, 4 + 20 * c.fromAbove, 0});
    auto* rb = ball->AddComponent<RigidBody2D>();
    rb->SetMass(5);
    rb->SetBullet(true);
    ball->AddComponent<CircleCollider2D>()->SetRadius(1.5f);
    rb->SetVelocity({0, -c.speed * c.fromAbove});
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(w, 1);
        worst = std::max(worst, std::fabs(l.hinge->jointAngle()));
    }
    // Hit hard enough to reach the limit, and not pushed past it by more than the solver's give
    // (Box2D's limits yield a few degrees while a heavy body leans on them) ...
    EXPECT_GT(worst, 25.0f);
    EXPECT_LT(worst, 30.0f + 6.0f);
    // ... and back within Box2D's angular slop (2 degrees) while the ball still leans on it.
    EXPECT_LT(std::fabs(l.hinge->jointAngle()), 30.0f + 3.0f);
    // Still attached at the shoulder.
    const Vec2 shoulderOnArm = l.arm->transform().TransformPoint({-4, 0, 0}).xy();
    const Vec2 shoulderOnTorso = l.torso->transform().TransformPoint({3, 4, 0}).xy();
    EXPECT_LT((shoulderOnArm - shoulderOnTorso).Length(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Hits, PhysJointLimits,
                         ::testing::Values(HitCase{"Push", 300, 1}, HitCase{"Smash", 3000, 1},
                                           HitCase{"SwipeFromBelow", kFastestGameSpeed, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysJoint, LimitsAreMirroredWithTheirObject) {
    // Limits [0, 60]: the arm may only swing up (counter-clockwise) when facing right, which is
    // clockwise in the world when facing left. A steady push up must stop at the limit either way.
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "facing left" : "facing right");
        World w;
        PhysicsWorld::Of(w).SetGravity({0, 0});
        Limb l = MakeLimb(w, {0, 60}, mirrored);
        l.torso->GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Static);
        auto* arm = l.arm->GetComponent<RigidBody2D>();
        for (int i = 0; i < 100; ++i) {
            arm->AddForceAtPosition({0, 2000}, l.arm->transform().TransformPoint({4, 0, 0}).xy());
            Steps(w, 1);
        }
        EXPECT_NEAR(l.hinge->jointAngle(), 60, 3);
        const float tipY = l.arm->transform().TransformPoint({4, 0, 0}).y;
        EXPECT_GT(tipY, 4 + 5) << "the arm swung up";
        // Pushed down, it stops at the rest pose (the lower limit, 0).
        for (int i = 0; i < 100; ++i) {
            arm->AddForceAtPosition({0, -2000}, l.arm->transform().TransformPoint({4, 0, 0}).xy());
            Steps(w, 1);
        }
        EXPECT_NEAR(l.hinge->jointAngle(), 0, 3);
    }
}

TEST(PhysJoint, RagdollSwitchKeepsLimitsAroundTheRestPose) {
    // Alive: kinematic limbs animated away from the rest pose, hinge disabled. Dead: limbs
    // dynamic, hinge on. The limits are about the pose the limb was built in.
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    Limb l = MakeLimb(w, {-10, 10});
    l.hinge->SetEnabled(false);
    EXPECT_FALSE(l.hinge->isActive());
    l.torso->GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
    auto* arm = l.arm->GetComponent<RigidBody2D>();
    arm->SetBodyType(BodyType2D::Kinematic);
    l.arm->transform().SetLocalEulerAngles({0, 0, 8});  // animation raised the arm by 8 degrees
    Steps(w, 2);
    l.torso->GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Dynamic);
    arm->SetBodyType(BodyType2D::Dynamic);
    l.hinge->SetEnabled(true);
    ASSERT_TRUE(l.hinge->isActive());
    EXPECT_NEAR(l.hinge->jointAngle(), 8, 0.1) << "measured from the rest pose, not from now";
    arm->SetAngularVelocity(600);
    Steps(w, 30);
    EXPECT_LT(l.hinge->jointAngle(), 10 + 3);
}

TEST(PhysJoint, ConnectedBodyGoingAwayEndsTheJointAndAWorldHingeHolds) {
    World w;
    Limb l = MakeLimb(w, {-30, 30});
    ASSERT_TRUE(l.hinge->isActive());
    w.Destroy(l.torso->GetComponent<RigidBody2D>());
    w.Destroy(l.torso->GetComponent<BoxCollider2D>());  // out of the arm's way
    Steps(w, 1);
    EXPECT_FALSE(l.hinge->isActive());
    Steps(w, 5);  // nothing dangles: the arm just falls
    // Hinged to the world instead: a pendulum that stays on its pivot.
    l.hinge->SetConnectedBody(nullptr);
    l.hinge->SetUseLimits(false);
    EXPECT_TRUE(l.hinge->isActive());
    const Vec2 pivot = l.arm->transform().TransformPoint({-4, 0, 0}).xy();
    float lowest = pivot.y, drift = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(w, 1);
        lowest = std::min(lowest, l.arm->transform().TransformPoint({4, 0, 0}).y);
        drift = std::max(drift, (l.arm->transform().TransformPoint({-4, 0, 0}).xy() - pivot).Length());
    }
    EXPECT_LT(drift, 0.3f);
    EXPECT_LT(lowest, pivot.y - 7) << "it swung down through the bottom";
}

}  // namespace
