// Values that game code computes wrongly (a transform moved or scaled to infinity, a NaN
// velocity, an absurd shape size) must not reach Box2D, which asserts on some and silently
// poisons every touching body with others. Each case sets such a value for a while, every
// step, on one body of a small stack; the world has to keep stepping exactly as it would
// have without it, and say so once, naming the object.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "physics_test_util.h"
#include "platform/Log.h"
#include "platform/physics/PolygonCollider2D.h"

using namespace eng;
using namespace phys_test;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = 3e38f;

// Ground; Subject, a box resting on it; Bystander, a box resting on the subject (a NaN in the
// subject would reach it through their contact); Follower, a kinematic body with a limb on a
// child, over to the side.
struct Scene {
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    Object* subject;
    Object* bystander;
    Object* follower;
    explicit Scene() {
        Ground(w);
        subject = Box(w, "Subject", {0, 2}, {4, 4}, BodyType2D::Dynamic);
        bystander = Box(w, "Bystander", {0, 5}, {2, 2}, BodyType2D::Dynamic);
        follower = Box(w, "Follower", {30, 10}, {2, 2}, BodyType2D::Kinematic);
        Object* hand = w.CreateObject("Hand", follower);
        hand->transform().SetLocalPosition({3, 0, 0});
        hand->AddComponent<CircleCollider2D>()->SetRadius(1);
    }
    RigidBody2D& rb() { return *subject->GetComponent<RigidBody2D>(); }
};

struct Case {
    const char* name;
    const char* object;               // the one the log line names
    void (*apply)(Scene&, int step);  // game code, every step for a while
};

// A child of the subject with one collider of kind T, added once.
template <class T>
T* AddOnce(Scene& s, int step) {
    if (step != 0) return nullptr;
    Object* part = s.w.CreateObject("Part", s.subject);
    return part->AddComponent<T>();
}

const Case kCases[] = {
    {"position NaN", "Subject",
     [](Scene& s, int) {
         s.subject->transform().SetPosition({kNaN, 2, 0});
     }},
    {"position inf", "Subject",
     [](Scene& s, int) {
         s.subject->transform().SetPosition({kInf, 2, 0});
     }},
    {"position 3e38", "Subject",
     [](Scene& s, int) {
         s.subject->transform().SetPosition({kHuge, kHuge, 0});
     }},
    {"body position 3e38", "Subject",
     [](Scene& s, int) {
         s.rb().SetPosition({kHuge, -kHuge});
     }},
    {"body position NaN", "Subject",
     [](Scene& s, int) {
         s.rb().SetPosition({0, kNaN});
     }},
    {"angle NaN", "Subject",
     [](Scene& s, int) {
         s.subject->transform().SetEulerAngles({0, 0, kNaN});
     }},
    {"body angle inf", "Subject", [](Scene& s, int) { s.rb().SetRotation(kInf); }},
    {"body angle 3e38", "Subject", [](Scene& s, int) { s.rb().SetRotation(kHuge); }},
    {"scale NaN", "Subject",
     [](Scene& s, int) {
         s.subject->transform().SetLocalScale({kNaN, 1, 1});
     }},
    {"scale inf", "Subject",
     [](Scene& s, int) {
         s.subject->transform().SetLocalScale({kInf, kInf, 1});
     }},
    {"scale 3e38", "Subject",
     [](Scene& s, int) {
         s.subject->transform().SetLocalScale({kHuge, kHuge, 1});
     }},
    {"velocity NaN", "Subject",
     [](Scene& s, int) {
         s.rb().SetVelocity({kNaN, 0});
     }},
    {"velocity inf", "Subject",
     [](Scene& s, int) {
         s.rb().SetVelocity({0, -kInf});
     }},
    {"velocity 3e38", "Subject",
     [](Scene& s, int) {
         s.rb().SetVelocity({kHuge, kHuge});
     }},
    {"angular velocity NaN", "Subject", [](Scene& s, int) { s.rb().SetAngularVelocity(kNaN); }},
    {"force NaN", "Subject",
     [](Scene& s, int) {
         s.rb().AddForce({kNaN, 0});
     }},
    {"force 3e38", "Subject",
     [](Scene& s, int) {
         s.rb().AddForce({kHuge, kHuge});
     }},
    {"force at a NaN point", "Subject",
     [](Scene& s, int) {
         s.rb().AddForceAtPosition({10, 0}, {kNaN, 0});
     }},
    {"torque inf", "Subject", [](Scene& s, int) { s.rb().AddTorque(kInf); }},
    {"impulse inf", "Subject",
     [](Scene& s, int) {
         s.rb().ApplyImpulse({kInf, 0});
     }},
    {"impulse 3e38", "Subject",
     [](Scene& s, int) {
         s.rb().ApplyImpulse({0, kHuge});
     }},
    {"box size NaN", "Subject",
     [](Scene& s, int) {
         s.subject->GetComponent<BoxCollider2D>()->SetSize({kNaN, 4});
     }},
    {"box size 3e38", "Subject",
     [](Scene& s, int) {
         s.subject->GetComponent<BoxCollider2D>()->SetSize({kHuge, kHuge});
     }},
    {"box offset inf", "Subject",
     [](Scene& s, int) {
         s.subject->GetComponent<BoxCollider2D>()->SetOffset({kInf, 0});
     }},
    {"circle radius inf", "Part",
     [](Scene& s, int step) {
         if (auto* c = AddOnce<CircleCollider2D>(s, step)) c->SetRadius(kInf);
     }},
    {"polygon corner NaN", "Part",
     [](Scene& s, int step) {
         if (auto* c = AddOnce<PolygonCollider2D>(s, step)) c->SetPoints({{0, 0}, {1, 0}, {kNaN, 1}, {0, 1}});
     }},
    {"edge end 3e38", "Part",
     [](Scene& s, int step) {
         if (auto* c = AddOnce<EdgeCollider2D>(s, step)) c->SetPoints({{0, 0}, {kHuge, 0}});
     }},
    {"kinematic follows an object at 1e30", "Follower",
     [](Scene& s, int) {
         s.follower->transform().SetPosition({1e30f, 1e30f, 0});
     }},
    {"mass inf", "Subject", [](Scene& s, int) { s.rb().SetMass(kInf); }},
    {"gravity scale NaN", "Subject", [](Scene& s, int) { s.rb().SetGravityScale(kNaN); }},
};

bool Finite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Every body in the Box2D world has a finite pose and velocity, and every fixture a finite box.
void ExpectBox2DSound(Scene& s, const char* name) {
    for (b2Body* b = s.phys.box2d().GetBodyList(); b; b = b->GetNext()) {
        EXPECT_TRUE(Finite(b->GetPosition()) && std::isfinite(b->GetAngle())) << name;
        EXPECT_TRUE(Finite(b->GetLinearVelocity()) && std::isfinite(b->GetAngularVelocity())) << name;
        EXPECT_LE(std::fabs(b->GetPosition().x) + std::fabs(b->GetPosition().y), 1e5f) << name;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            // From the shape: a dormant fixture has no broadphase proxy to ask.
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
            EXPECT_TRUE(Finite(box.lowerBound) && Finite(box.upperBound)) << name;
        }
    }
}

class PhysNonFinite : public ::testing::TestWithParam<Case> {
protected:
    std::vector<std::string> lines;
    void SetUp() override {
        Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override { Log::SetSink(nullptr); }
};

TEST_P(PhysNonFinite, IsRefusedOnceAndTheWorldStepsOn) {
    const Case& c = GetParam();
    Scene control, bad;
    Steps(control.w, 10);
    Steps(bad.w, 10);
    for (int i = 0; i < 60; ++i) {
        if (i < 30) c.apply(bad, i);
        control.w.Tick(0.02);
        bad.w.Tick(0.02);
    }
    ExpectBox2DSound(bad, c.name);
    // The bad value changed nothing that physics keeps: the stack and the follower stand as
    // they do without it. (A collider added to the subject, even one left without shapes, makes
    // Box2D work its mass out again, which settles the stack a few thousandths differently; a
    // NaN or a jump is far more.)
    for (auto [a, b] :
         {std::pair{control.bystander, bad.bystander}, std::pair{control.follower, bad.follower}}) {
        const auto* ra = a->GetComponent<RigidBody2D>();
        const auto* rb = b->GetComponent<RigidBody2D>();
        EXPECT_NEAR(ra->position().x, rb->position().x, 1e-2f) << c.name << " " << a->name();
        EXPECT_NEAR(ra->position().y, rb->position().y, 1e-2f) << c.name << " " << a->name();
        EXPECT_NEAR(ra->rotation(), rb->rotation(), 1e-2f) << c.name << " " << a->name();
    }
    EXPECT_NEAR(control.rb().position().y, bad.rb().position().y, 1e-2f) << c.name;
    // One line, naming the object, for thirty steps of the same mistake.
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.object), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysNonFinite, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
