// Rigid body behaviour in world units: forces, impulses, torque, drag, gravity, type switches,
// sleeping and switching a body off.
#include <gtest/gtest.h>

#include "physics_test_util.h"

using namespace eng;
using namespace phys_test;

namespace {

// The clock's fixed step as a float, so that the expected values below follow it.
constexpr float kStep = static_cast<float>(Clock::kFixedStep);

struct ForceCase {
    const char* name;
    ForceMode2D mode;
    float mass;
    Vec2 force;
    // The bodies start at rest without gravity, so the change in velocity is the velocity itself.
    // A force gives force * step / mass, an impulse gives impulse / mass without the step: 100 on
    // a mass of 2 makes 50.
    Vec2 expectedDv;
};

class PhysForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysForce, ChangesVelocityAsAForceOverTheStepOrAnImpulse) {
    const ForceCase c = GetParam();
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    Object* o = Box(w, "O", {0, 0}, {3, 1}, BodyType2D::Dynamic);
    auto* rb = o->GetComponent<RigidBody2D>();
    rb->SetMass(c.mass);
    EXPECT_NEAR(rb->mass(), c.mass, 1e-6);
    rb->AddForce(c.force, c.mode);
    Steps(w, 1);
    // The tolerance is relative above 1 and absolute below it: 0.04 for an expected speed of 40,
    // but 0.001 for 0.
    EXPECT_NEAR(rb->velocity().x, c.expectedDv.x, 1e-3 * std::max(1.0f, std::fabs(c.expectedDv.x)));
    EXPECT_NEAR(rb->velocity().y, c.expectedDv.y, 1e-3 * std::max(1.0f, std::fabs(c.expectedDv.y)));
    // A force acts for one step only.
    Steps(w, 1);
    EXPECT_NEAR(rb->velocity().x, c.expectedDv.x, 1e-3 * std::max(1.0f, std::fabs(c.expectedDv.x)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysForce,
    ::testing::Values(
        ForceCase{"ForceUnitMass", ForceMode2D::Force, 1, {1000, 0}, {1000 * kStep, 0}},
        ForceCase{"ForceHeavy", ForceMode2D::Force, 4, {0, 8000}, {0, 2000 * kStep}},
        // An upward explosion push on debris: 12000 for one step.
        ForceCase{"DebrisBlast", ForceMode2D::Force, 1, {-2000, 12000}, {-2000 * kStep, 12000 * kStep}},
        ForceCase{"Impulse", ForceMode2D::Impulse, 2, {100, -50}, {50, -25}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysBody, TorqueAndAngularImpulseUseInertiaInWorldUnits) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    Object* o = Box(w, "O", {0, 0}, {4, 2}, BodyType2D::Dynamic);
    auto* rb = o->GetComponent<RigidBody2D>();
    rb->SetAngularDrag(0);
    rb->SetMass(3);
    // A 4x2 box of 3 kg: I = m (w² + h²) / 12 = 5 kg·unit².
    EXPECT_NEAR(rb->inertia(), 5.0f, 1e-3);
    rb->AddTorque(50);
    Steps(w, 1);
    // 50 / 5 is 10 rad/s², which over a step of 0.02 s makes 0.2 rad/s. Angular velocity is
    // reported in degrees, so about 11.5 is expected.
    EXPECT_NEAR(rb->angularVelocity(), 50 / 5.0f * kStep * kRad2Deg, 1e-2);
    rb->SetAngularVelocity(0);
    rb->AddTorque(10, ForceMode2D::Impulse);
    // Read without a step in between, as an impulse changes the velocity at once: 10 / 5 is 2
    // rad/s, about 114.6 degrees per second.
    EXPECT_NEAR(rb->angularVelocity(), 10 / 5.0f * kRad2Deg, 1e-2);
}

TEST(PhysBody, GravityScaleAndDragShapeTheFall) {
    struct Row {
        float gravityScale, drag;
    };
    for (Row r : {Row{1, 0}, Row{2, 0}, Row{0, 0}, Row{1, 10}}) {
        SCOPED_TRACE(testing::Message() << "scale " << r.gravityScale << " drag " << r.drag);
        World w;
        Object* o = Box(w, "O", {0, 0}, {1, 1}, BodyType2D::Dynamic);
        auto* rb = o->GetComponent<RigidBody2D>();
        rb->SetGravityScale(r.gravityScale);
        rb->SetLinearDrag(r.drag);
        Steps(w, 50);
        // Box2D's integration: v += h g s, then v *= 1 / (1 + h drag), every step.
        float v = 0, y = 0;
        for (int i = 0; i < 50; ++i) {
            v = (v + kStep * kDefaultGravity.y * r.gravityScale) / (1 + kStep * r.drag);
            // The position uses the velocity already updated in this step; with the old one the
            // expected fall would lag a step behind.
            y += kStep * v;
        }
        EXPECT_NEAR(rb->velocity().y, v, 1e-2 * std::max(1.0f, std::fabs(v)));
        EXPECT_NEAR(o->transform().position().y, y, 1e-2 * std::max(1.0f, std::fabs(y)));
    }
}

TEST(PhysBody, KinematicTurnedDynamicStartsWhereItsObjectIsWithTheSpeedItHad) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    Object* limb = Box(w, "Limb", {0, 0}, {1, 3}, BodyType2D::Kinematic);
    auto* rb = limb->GetComponent<RigidBody2D>();
    rb->AddForce({1e6f, 0});  // does nothing to a kinematic body
    for (int i = 1; i <= 5; ++i) {
        limb->transform().SetPosition({i * 1.0f, 0, 0});  // 50 units/s by animation
        Steps(w, 1);
    }
    limb->transform().SetPosition({5.4f, 0, 0});  // moved again after the last step
    // The switch must take the object's present place, 5.4, not the 5.0 of the last step. The
    // extra 0.4 must not count as motion either: the speed stays at 50.
    rb->SetBodyType(BodyType2D::Dynamic);
    EXPECT_NEAR(rb->position().x, 5.4f, 1e-4);
    EXPECT_NEAR(rb->velocity().x, 50, 0.01) << "keeps moving as it moved";
    Steps(w, 1);
    // One step at 50 units/s adds 1 to 5.4.
    EXPECT_NEAR(limb->transform().position().x, 6.4f, 1e-3);
    // And made kinematic again it stops and follows.
    rb->SetKinematic(true);
    Steps(w, 1);
    // Had the speed survived the switch back, the limb would be at 7.4 by now.
    EXPECT_NEAR(limb->transform().position().x, 6.4f, 1e-3);
}

TEST(PhysBody, RestingBodiesSleepAndWakeWhenTouched) {
    World w;
    Ground(w, 0);
    Object* o = Box(w, "O", {0, 1.2f}, {2, 2}, BodyType2D::Dynamic);
    auto* rb = o->GetComponent<RigidBody2D>();
    // Box2D lets a body sleep only after it has been still for a while, so the 60 steps, 1.2 s,
    // cover both the short drop and the rest.
    Steps(w, 60);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(PhysicsWorld::Of(w).awakeBodyCount(), 0u);
    // Setting a velocity is enough to wake the body, with no step needed.
    rb->SetVelocity({0, 50});
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    // A body that may never sleep stays awake.
    Object* insomniac = Box(w, "I", {10, 1.2f}, {2, 2}, BodyType2D::Dynamic);
    insomniac->GetComponent<RigidBody2D>()->SetSleepMode(SleepMode2D::Never);
    Steps(w, 60);
    EXPECT_FALSE(insomniac->GetComponent<RigidBody2D>()->IsSleeping());
}

TEST(PhysBody, FixedRotationIgnoresTorqueAndOffCentreHits) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    Object* o = Box(w, "O", {0, 0}, {2, 2}, BodyType2D::Dynamic);
    auto* rb = o->GetComponent<RigidBody2D>();
    rb->SetFixedRotation(true);
    rb->AddTorque(1000, ForceMode2D::Impulse);
    // Applied one unit to the side of the centre, this push would normally spin the box. Only the
    // linear part may remain: the mass is not set here, and the expected 100 means it is 1.
    rb->AddForceAtPosition({0, 100}, {1, 0}, ForceMode2D::Impulse);
    Steps(w, 10);
    EXPECT_FLOAT_EQ(rb->angularVelocity(), 0);
    EXPECT_NEAR(rb->velocity().y, 100, 1e-3);
    EXPECT_NEAR(o->transform().angle2D(), 0, 1e-4);
}

TEST(PhysBody, ABodySwitchedOffLeavesItsShapesStaticAndComesBackWithItsVelocity) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    Object* o = Box(w, "O", {0, 0}, {2, 2}, BodyType2D::Dynamic);
    auto* rb = o->GetComponent<RigidBody2D>();
    auto* box = o->GetComponent<BoxCollider2D>();
    rb->SetVelocity({30, 0});
    Steps(w, 5);
    rb->SetEnabled(false);
    EXPECT_FALSE(rb->inPhysics());
    EXPECT_TRUE(box->inPhysics());
    // The collider stays in the physics world but belongs to no body, so nothing moves it during
    // the next five steps.
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    const float x = o->transform().position().x;
    Steps(w, 5);
    EXPECT_FLOAT_EQ(o->transform().position().x, x);
    rb->SetEnabled(true);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    // The velocity from before the switch is back without being set again.
    EXPECT_NEAR(rb->velocity().x, 30, 1e-3);
    Steps(w, 5);
    // Five steps of 0.02 s at 30 units/s cover 3 units, counted from where the box stood while its
    // body was off.
    EXPECT_NEAR(o->transform().position().x, x + 3, 1e-3);
    // Deactivating the object takes both out of the world.
    o->SetActive(false);
    EXPECT_FALSE(box->inPhysics());
    EXPECT_EQ(PhysicsWorld::Of(w).bodyCount(), 0u);
}

}  // namespace
