// Bodies writing their poses back to objects in a hierarchy: turning limbs under turning limbs,
// under parents that face left (by a half turn or a negative scale), through objects without a
// body, while the hierarchy changes; and the local values left behind give the same pose when
// the world matrix is worked out from them again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "physics_test_util.h"

using namespace eng;
using namespace phys_test;

namespace {

float AngleGap(float a, float b) {
    return std::fabs(std::remainder(a - b, 360.0f));
}

// The object is where its body is, in position and angle.
void ExpectAgree(Object* o, float posTol = 2e-3f, float angleTol = 2e-3f) {
    auto* rb = o->GetComponent<RigidBody2D>();
    const Vec2 p = o->transform().position().xy();
    EXPECT_NEAR(p.x, rb->position().x, posTol) << o->name();
    EXPECT_NEAR(p.y, rb->position().y, posTol) << o->name();
    EXPECT_LT(AngleGap(o->transform().angle2D(), rb->rotation()), angleTol) << o->name();
}

// Marks a transform changed without changing it: everything below is worked out again from the
// local values physics left.
void Touch(Object* o) {
    o->transform().SetLocalScale(o->transform().localScale());
}

struct ChainCase {
    const char* name;
    Vec3 euler;  // of the rig holding the chain
    Vec3 scale;
};

class PhysWriteBackChain : public ::testing::TestWithParam<ChainCase> {
protected:
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    Object* rig = nullptr;
    Object* upper = nullptr;
    Object* lower = nullptr;

    void SetUp() override {
        phys.SetGravity({0, 0});
        rig = w.CreateObject("Rig");
        rig->transform().SetLocal({5, 3, 2}, GetParam().euler, GetParam().scale);
        upper = Box(w, "Upper", {0, 0}, {2, 2}, BodyType2D::Dynamic, true, rig);
        upper->transform().SetLocalPosition({10, 0, 1});
        lower = Box(w, "Lower", {0, 0}, {2, 2}, BodyType2D::Dynamic, true, upper);
        lower->transform().SetLocalPosition({6, 2, 0});
        // The two turn and drift differently and never touch.
        upper->SetLayer(1);
        lower->SetLayer(2);
        phys.IgnoreLayerCollision(1, 2);
        for (Object* o : {upper, lower}) o->GetComponent<RigidBody2D>()->SetAngularDrag(0);
        upper->GetComponent<RigidBody2D>()->SetAngularVelocity(170);
        upper->GetComponent<RigidBody2D>()->SetVelocity({3, -2});
        lower->GetComponent<RigidBody2D>()->SetAngularVelocity(-260);
        lower->GetComponent<RigidBody2D>()->SetVelocity({-4, 1});
    }
};

TEST_P(PhysWriteBackChain, LimbsUnderTurningLimbsFollowTheirBodiesAndTheirLocalValuesAgree) {
    const bool mirrored = upper->transform().mirrored2D();
    const float z = lower->transform().position().z;
    for (int i = 0; i < 40; ++i) {
        Steps(w, 5);
        ExpectAgree(upper);
        ExpectAgree(lower);
    }
    EXPECT_EQ(upper->transform().mirrored2D(), mirrored);
    EXPECT_EQ(lower->transform().mirrored2D(), mirrored);
    EXPECT_NEAR(lower->transform().position().z, z, 1e-3) << "depth is the game's";
    // Worked out again from the parent's matrix and the local values: the same poses, and no
    // teleport follows (the bodies keep their speeds).
    const Vec2 v = lower->GetComponent<RigidBody2D>()->velocity();
    Touch(rig);
    ExpectAgree(upper);
    ExpectAgree(lower);
    Steps(w, 1);
    EXPECT_NEAR(lower->GetComponent<RigidBody2D>()->velocity().x, v.x, 1e-4);
    EXPECT_NEAR(lower->GetComponent<RigidBody2D>()->angularVelocity(), -260, 1e-3);
    // The quaternions made from the Euler angles agree with the world matrix.
    const Vec3 right = lower->transform().right();
    const Affine& m = lower->transform().LocalToWorld();
    const Vec3 axis = m.c0 * (1.0f / m.c0.Length());
    EXPECT_NEAR(right.x, axis.x * (GetParam().scale.x < 0 ? -1.0f : 1.0f), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Rigs, PhysWriteBackChain,
                         ::testing::Values(ChainCase{"Right", {0, 0, 0}, {1, 1, 1}},
                                           ChainCase{"LeftByHalfTurn", {0, 180, 0}, {1, 1, 1}},
                                           ChainCase{"LeftByNegativeScale", {0, 0, 0}, {-1, 1, 1}},
                                           ChainCase{"TurnedAndScaled", {0, 0, 30}, {2, 2, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PhysWriteBack : ::testing::Test {
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    void SetUp() override { phys.SetGravity({0, 0}); }
    RigidBody2D* Spin(Object* o, float degreesPerSecond) {
        auto* rb = o->GetComponent<RigidBody2D>();
        rb->SetAngularDrag(0);
        rb->SetAngularVelocity(degreesPerSecond);
        return rb;
    }
};

TEST_F(PhysWriteBack, ALongSpinLeavesNoDriftBetweenObjectAndBody) {
    Object* top = w.CreateObject("Top");
    top->transform().SetLocalEulerAngles({0, 180, 0});
    Object* wheel = Box(w, "Wheel", {0, 0}, {4, 4}, BodyType2D::Dynamic, true, top);
    Object* spoke = Box(w, "Spoke", {8, 0}, {1, 3}, BodyType2D::Dynamic, true, wheel);
    spoke->SetLayer(1);
    phys.IgnoreLayerCollision(0, 1);
    Spin(wheel, 360);
    Spin(spoke, -500);
    Steps(w, 5000);  // 100 s: a hundred turns and more each
    // (Box2D counts the turns: an angle of a hundred turns is a float good to about a hundredth
    // of a degree.)
    ExpectAgree(wheel, 2e-3f, 0.03f);
    ExpectAgree(spoke, 2e-3f, 0.03f);
    // The local values the writes left give the same world pose, to far better than that.
    const float wheelAngle = wheel->transform().angle2D(), spokeAngle = spoke->transform().angle2D();
    const Vec3 spokeAt = spoke->transform().position();
    Touch(top);
    EXPECT_LT(AngleGap(wheel->transform().angle2D(), wheelAngle), 2e-4f);
    EXPECT_LT(AngleGap(spoke->transform().angle2D(), spokeAngle), 2e-4f);
    EXPECT_NEAR(spoke->transform().position().x, spokeAt.x, 1e-3f);
    EXPECT_NEAR(spoke->transform().position().y, spokeAt.y, 1e-3f);
}

TEST_F(PhysWriteBack, ObjectsWithoutBodiesBetweenLimbsRideAlong) {
    // Chest -> Shoulder (no body) -> Arm, and a sleeping Hand under the arm that stays put.
    Object* chest = Box(w, "Chest", {0, 0}, {4, 6}, BodyType2D::Dynamic);
    Object* shoulder = w.CreateObject("Shoulder", chest);
    shoulder->transform().SetLocal({4, 2, 0}, {0, 0, 20}, {1, 1, 1});
    Object* arm = Box(w, "Arm", {0, 0}, {1, 4}, BodyType2D::Dynamic, true, shoulder);
    arm->transform().SetLocalPosition({1, 0, 0});
    for (Object* o : {chest, arm}) o->SetLayer(o == chest ? 1 : 2);
    phys.IgnoreLayerCollision(1, 2);
    Spin(chest, 90)->SetVelocity({10, 0});
    Spin(arm, -45);
    for (int i = 0; i < 20; ++i) {
        Steps(w, 5);
        ExpectAgree(chest);
        ExpectAgree(arm);
    }
    // The shoulder keeps its place on the chest.
    const Vec3 onChest = chest->transform().InverseTransformPoint(shoulder->transform().position());
    EXPECT_NEAR(onChest.x, 4, 1e-3);
    EXPECT_NEAR(onChest.y, 2, 1e-3);
}

TEST_F(PhysWriteBack, AKinematicLimbBetweenKeepsTheDynamicOneBelowOnItsBody) {
    // A dynamic chest, a kinematic upper arm moved only with it, a dynamic hand below.
    Object* chest = Box(w, "Chest", {0, 0}, {4, 6}, BodyType2D::Dynamic);
    Object* upperArm = Box(w, "UpperArm", {6, 0}, {1, 4}, BodyType2D::Kinematic, true, chest);
    Object* hand = Box(w, "Hand", {6, -6}, {1, 1}, BodyType2D::Dynamic, true, upperArm);
    chest->SetLayer(1);
    upperArm->SetLayer(2);
    hand->SetLayer(3);
    phys.IgnoreLayerCollision(1, 2);
    phys.IgnoreLayerCollision(1, 3);
    phys.IgnoreLayerCollision(2, 3);
    Spin(chest, 120)->SetVelocity({0, 20});
    hand->GetComponent<RigidBody2D>()->SetVelocity({-5, 0});
    for (int i = 0; i < 20; ++i) {
        Steps(w, 5);
        ExpectAgree(chest);
        ExpectAgree(hand);
    }
    // The kinematic limb goes where its object goes: along with the chest.
    const Vec3 onChest = chest->transform().InverseTransformPoint(upperArm->transform().position());
    EXPECT_NEAR(onChest.x, 6, 1e-3);
    EXPECT_NEAR(onChest.y, 0, 1e-3);
}

TEST_F(PhysWriteBack, MovingALimbUnderAnotherParentOrGivingTheObjectAboveABodyKeepsItOnItsBody) {
    Object* a = Box(w, "A", {0, 0}, {4, 4}, BodyType2D::Dynamic);
    Object* b = Box(w, "B", {50, 0}, {4, 4}, BodyType2D::Dynamic);
    Object* holder = w.CreateObject("Holder", a);
    Object* limb = Box(w, "Limb", {8, 0}, {1, 3}, BodyType2D::Dynamic, true, holder);
    a->SetLayer(1);
    b->SetLayer(1);
    limb->SetLayer(2);
    phys.IgnoreLayerCollision(1, 2);
    Spin(a, 100);
    Spin(b, -150);
    Spin(limb, 40)->SetVelocity({1, 1});
    Steps(w, 20);
    ExpectAgree(limb);
    limb->SetParent(b);  // the world pose stays
    Steps(w, 20);
    ExpectAgree(limb);
    // The holder, still under A, gets a body of its own (kinematic): the limb moved back under it.
    limb->SetParent(holder);
    holder->AddComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
    Steps(w, 20);
    ExpectAgree(limb);
    ExpectAgree(a);
    ExpectAgree(b);
}

// Where the bodies' records happen to sit in memory changes from launch to launch; the poses
// written back must not. Two worlds build the same spinning chains, the second with blocks of
// odd sizes allocated between its objects, and every local and world value must agree bit for
// bit after many steps (the write-back's periodic re-sync once picked its bodies by address).
TEST(PhysWriteBackRepeat, PosesDoNotDependOnWhereBodiesSitInMemory) {
    struct Built {
        std::unique_ptr<World> world = std::make_unique<World>();
        std::vector<Object*> limbs;
        std::vector<std::unique_ptr<char[]>> padding;
    };
    auto build = [](bool padded) {
        Built b;
        PhysicsWorld::Of(*b.world).SetGravity({0, 0});
        for (int chain = 0; chain < 6; ++chain) {
            Object* parent = nullptr;
            for (int link = 0; link < 3; ++link) {
                if (padded)
                    b.padding.push_back(
                        std::make_unique<char[]>(static_cast<std::size_t>(72 + 136 * link + 40 * chain)));
                const Vec2 at = parent ? Vec2{6, 1} : Vec2{static_cast<float>(chain) * 40, 0};
                Object* o = Box(*b.world, "L", at, {2, 1}, BodyType2D::Dynamic, true, parent);
                if (parent) o->transform().SetLocalPosition({at.x, at.y, 0});
                o->SetLayer(link + 1);
                auto* rb = o->GetComponent<RigidBody2D>();
                rb->SetAngularDrag(0);
                rb->SetAngularVelocity(97.f + 31.f * static_cast<float>(link) -
                                       13.f * static_cast<float>(chain));
                b.limbs.push_back(o);
                parent = o;
            }
        }
        for (int a = 1; a <= 3; ++a)
            for (int c = 1; c <= 3; ++c) PhysicsWorld::Of(*b.world).IgnoreLayerCollision(a, c);
        return b;
    };
    Built plain = build(false), padded = build(true);
    Steps(*plain.world, 150);
    Steps(*padded.world, 150);
    for (std::size_t i = 0; i < plain.limbs.size(); ++i) {
        const Transform& a = plain.limbs[i]->transform();
        const Transform& b = padded.limbs[i]->transform();
        EXPECT_EQ(a.localEulerAngles().z, b.localEulerAngles().z) << "limb " << i;
        EXPECT_EQ(a.localPosition().x, b.localPosition().x) << "limb " << i;
        EXPECT_EQ(a.localPosition().y, b.localPosition().y) << "limb " << i;
        EXPECT_EQ(a.angle2D(), b.angle2D()) << "limb " << i;
    }
}

}  // namespace
