// World transforms from the hierarchy, facing flips and point conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/World.h"
#include "support/param_names.h"

using namespace eng;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, ChildFollowsParentPositionRotationAndScale) {
    World w;
    Object* p = w.CreateObject("P");
    Object* c = w.CreateObject("C", p);
    p->transform().SetLocal({10, 5, 0}, {0, 0, 90}, {2, 2, 1});
    c->transform().SetLocalPosition({3, 0, 0});
    ExpectNear(c->transform().position(), {10, 11, 0});  // x axis turned to +y, doubled
    EXPECT_NEAR(c->transform().angle2D(), 90, 1e-3);
    // Moving the parent moves the cached child.
    p->transform().SetPosition({0, 0, 0});
    ExpectNear(c->transform().position(), {0, 6, 0});
    ExpectNear(c->transform().InverseTransformPoint(c->transform().TransformPoint({1, 2, 0})), {1, 2, 0});
}

TEST(Transform, HalfTurnAboutYFacesLeft) {
    World w;
    Object* body = w.CreateObject("Body");
    Object* hand = w.CreateObject("Hand", body);
    hand->transform().SetLocalPosition({4, 1, 0});
    body->transform().SetLocalEulerAngles({0, 180, 0});
    ExpectNear(hand->transform().position(), {-4, 1, 0});
    EXPECT_TRUE(hand->transform().mirrored2D());
    // A limb turned up by 30 degrees while facing left points up and to the left.
    hand->transform().SetLocalEulerAngles({0, 0, 30});
    Vec3 r = hand->transform().right();
    EXPECT_LT(r.x, 0);
    EXPECT_GT(r.y, 0);
    // Drawn as: mirror, then turn by -30 degrees (the mirror reverses the turn's sense).
    EXPECT_NEAR(hand->transform().angle2D(), -30, 1e-3);
}

TEST(Transform, SetParentKeepsTheWorldPose) {
    World w;
    Object* a = w.CreateObject("A");
    Object* b = w.CreateObject("B");
    a->transform().SetLocal({5, 5, 0}, {0, 0, 45}, {1, 1, 1});
    b->transform().SetPosition({7, 3, 0});
    b->SetParent(a);
    ExpectNear(b->transform().position(), {7, 3, 0});
    b->SetParent(nullptr, false);
    EXPECT_EQ(b->parent(), nullptr);
    // Refuses to go under its own child.
    a->SetParent(b);
    b->SetParent(a);
    EXPECT_EQ(a->parent(), b);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(Transform, AWorldMatrixGivenWithTheLocalValuesIsKeptAndTheRotationsAreMadeWhenAsked) {
    World w;
    Object* p = w.CreateObject("P");
    p->transform().SetLocal({10, 0, 0}, {0, 180, 0}, {1, 1, 1});
    Object* c = w.CreateObject("C", p);
    Object* g = w.CreateObject("G", c);
    g->transform().SetLocalPosition({2, 0, 0});
    EXPECT_NEAR(g->transform().position().x, 8, 1e-4);  // worked out before, cached
    // What the parent and the local values below give, to the last bits or not: it is kept.
    Affine world = p->transform().LocalToWorld() * Affine::TRS({3, 4, 0}, Quat::Euler({0, 0, 30}), {1, 1, 1});
    world.t.x += 1e-4f;
    c->transform().SetLocalWithWorld({3, 4, 0}, {0, 0, 30}, world);
    EXPECT_EQ(c->transform().LocalToWorld().t.x, world.t.x);
    // Below, everything is worked out from it again.
    EXPECT_NEAR(g->transform().position().x, world.Point({2, 0, 0}).x, 1e-5);
    // The quaternions come from the Euler angles when asked for, and agree with the matrix.
    const Quat local = Quat::Euler({0, 0, 30});
    EXPECT_NEAR(c->transform().localRotation().z, local.z, 1e-6);
    EXPECT_NEAR(c->transform().localRotation().w, local.w, 1e-6);
    ExpectNear(c->transform().right(), world.c0, 1e-4f);
    EXPECT_NEAR(g->transform().angle2D(), c->transform().angle2D(), 1e-3);
    // Turning it on from there starts from the angles it was given.
    c->transform().Rotate({0, 0, 10});
    EXPECT_NEAR(c->transform().localEulerAngles().z, 40, 1e-3);
    // And once something above changes, the local values are what counts.
    p->transform().SetLocalPosition({0, 0, 0});
    ExpectNear(c->transform().position(), p->transform().TransformPoint({3, 4, 0}));
}

class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};
TEST_P(EulerRoundTrip, QuaternionGivesTheSameRotation) {
    Vec3 e = GetParam();
    Quat q = Quat::Euler(e);
    Quat back = Quat::Euler(q.ToEuler());
    for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) ExpectNear(q.Rotate(v), back.Rotate(v));
}
INSTANTIATE_TEST_SUITE_P(Table, EulerRoundTrip,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{0, 0, 90}, Vec3{0, 180, 0}, Vec3{0, 180, 30},
                                           Vec3{180, 0, 0}, Vec3{30, 40, 50}, Vec3{90, 0, 10},
                                           Vec3{-90, 20, 0}, Vec3{0, 0, -170}),
                         [](const auto& i) {
                             return testsupport::Name("X", i.param.x, "Y", i.param.y, "Z", i.param.z);
                         });

TEST(Random, RangesKeepTheirBoundsAndSeedsRepeat) {
    Random a(42), b(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 5000; ++i) {
        int v = a.Range(3, 7);
        EXPECT_EQ(v, b.Range(3, 7));
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 6;
        float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
    // The generator is pinned: the same seed gives these numbers with any standard library.
    Random pinned(1);
    EXPECT_EQ(pinned.Next(), 1791095845u);
}

// Each row: time scale, real frame length, physics steps expected over 60 frames.
struct StepCase {
    float scale;
    double frame;
    int steps;
};
class PhysicsSteps : public ::testing::TestWithParam<StepCase> {};
TEST_P(PhysicsSteps, FollowGameTime) {
    StepCase c = GetParam();
    World w;
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            EXPECT_FLOAT_EQ(world().clock().deltaTime(), 0.02f);
        }
    };
    auto* counter = w.CreateObject("C")->AddComponent<Counter>();
    w.clock().SetTimeScale(c.scale);
    for (int i = 0; i < 60; ++i) w.Tick(c.frame);
    EXPECT_NEAR(counter->steps, c.steps, 1);
}
INSTANTIATE_TEST_SUITE_P(Table, PhysicsSteps,
                         ::testing::Values(StepCase{1, 1.0 / 60, 50}, StepCase{0, 1.0 / 60, 0},
                                           StepCase{0.5f, 1.0 / 60, 25}, StepCase{0.25f, 1.0 / 60, 12},
                                           StepCase{1, 1.0 / 30, 100}, StepCase{1, 1.0, 8 * 60}),
                         [](const auto& i) {
                             return testsupport::Name("Scale", i.param.scale, "Frame", 1 / i.param.frame);
                         });  // capped per frame

// Setting a local value to what it is already is skipped only when nothing would change: not
// after physics gave the world matrix, not after a rotation set as a quaternion, not for -0.
TEST(Transform, SettingTheSameValueChangesNothingButStillUndoesWhatOnlyASetWould) {
    World w;
    Object* parent = w.CreateObject("P");
    Object* o = w.CreateObject("O", parent);
    Transform& t = o->transform();
    const Vec3 p{1, 2, 0}, e{0, 0, 30}, s{1, 1, 1};
    const Affine derived = Affine::TRS(p, Quat::Euler(e), s);
    Affine given = derived;
    given.t.x += 1e-3f;  // what a body's pose gives may differ from the local values' in the last bits
    auto bits = [](const Affine& a) {
        return std::vector<float>{a.c0.x, a.c0.y, a.c1.x, a.c1.y, a.t.x, a.t.y};
    };
    struct Case {
        const char* name;
        std::function<void()> before, set;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"same position, worked out from the local values: stays", [&] { t.SetLocal(p, e, s); },
         [&] { t.SetLocalPosition(p); }, [&] { EXPECT_EQ(bits(t.LocalToWorld()), bits(derived)); }},
        {"same position after physics gave the matrix: worked out again",
         [&] { t.SetLocalWithWorld(p, e, given); }, [&] { t.SetLocalPosition(p); },
         [&] { EXPECT_EQ(bits(t.LocalToWorld()), bits(derived)); }},
        {"same angles after physics gave the matrix: worked out again",
         [&] { t.SetLocalWithWorld(p, e, given); }, [&] { t.SetLocalEulerAngles(e); },
         [&] { EXPECT_EQ(bits(t.LocalToWorld()), bits(derived)); }},
        {"same scale after physics gave the matrix: worked out again",
         [&] { t.SetLocalWithWorld(p, e, given); }, [&] { t.SetLocalScale(s); },
         [&] { EXPECT_EQ(bits(t.LocalToWorld()), bits(derived)); }},
        {"the angles a quaternion left: the rotation is made from them",
         [&] {
             t.SetLocalPosition(p);
             t.SetLocalRotation(Quat::AxisAngle({0.3f, 0.1f, 1}, 41));
         },
         [&] { t.SetLocalEulerAngles(t.localEulerAngles()); },
         [&] {
             const Quat q = t.localRotation(), want = Quat::Euler(t.localEulerAngles());
             EXPECT_EQ((std::vector<float>{q.x, q.y, q.z, q.w}),
                       (std::vector<float>{want.x, want.y, want.z, want.w}));
         }},
        {"-0 for 0: taken",
         [&] {
             t.SetLocal({0, 0, 0}, {0, 0, 0}, s);
             t.LocalToWorld();
         },
         [&] {
             t.SetLocalPosition({-0.0f, 0, 0});
         },
         [&] { EXPECT_TRUE(std::signbit(t.localPosition().x)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        (void)t.LocalToWorld();
        c.set();
        c.check();
    }
    // A child under a parent set to its own values keeps its cached matrix and still follows a
    // real move.
    Object* child = w.CreateObject("C", o);
    child->transform().SetLocalPosition({3, 0, 0});
    t.SetLocal(p, e, s);
    const Vec3 before = child->transform().position();
    t.SetLocalPosition(p);
    EXPECT_EQ(child->transform().position(), before);
    t.SetLocalPosition({5, 2, 0});
    EXPECT_NEAR(child->transform().position().x, before.x + 4, 1e-4);
}

}  // namespace
