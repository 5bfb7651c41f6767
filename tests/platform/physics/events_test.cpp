// Contact and trigger events: order, who hears them, what they carry, and handlers that change
// the world while events are going out.
#include <gtest/gtest.h>

#include <functional>

#include "physics_test_util.h"
#include "support/param_names.h"

using namespace eng;
using namespace phys_test;

namespace {

struct PhysEvents : ::testing::Test {
    std::vector<std::string> log;  // outlives the world, whose teardown still reports exits
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    void SetUp() override { phys.SetGravity({0, 0}); }
    Recorder* Listen(Object* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(PhysEvents, TriggerEnterStayExitInOrderOnBothSides) {
    Object* area = Box(w, "Area", {0, 0}, {10, 10}, BodyType2D::Static, false);
    area->GetComponent<BoxCollider2D>()->SetTrigger(true);
    Object* ball = w.CreateObject("Ball");
    ball->transform().SetPosition({0, 20, 0});
    auto* rb = ball->AddComponent<RigidBody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(1);
    Listen(area);
    Listen(ball);
    rb->SetVelocity({0, -100});  // 2 units per step: through the area in about 6 steps
    Steps(w, 30);

    ASSERT_GE(log.size(), 6u) << Join(log);
    // Enter on both sides, then stays, then exit on both sides; nothing before or after.
    EXPECT_EQ(log[0].substr(0, 7), "tenter:");
    EXPECT_EQ(log[1].substr(0, 7), "tenter:");
    EXPECT_EQ(log[log.size() - 2].substr(0, 6), "texit:");
    EXPECT_EQ(log[log.size() - 1].substr(0, 6), "texit:");
    for (std::size_t i = 2; i + 2 < log.size(); ++i) EXPECT_EQ(log[i].substr(0, 6), "tstay:") << log[i];
    EXPECT_EQ(Only("tenter"), (std::vector<std::string>{"tenter:Area>Ball", "tenter:Ball>Area"}));
    EXPECT_EQ(Only("texit"), (std::vector<std::string>{"texit:Area>Ball", "texit:Ball>Area"}));
    // A trigger pushes nothing.
    EXPECT_NEAR(rb->velocity().y, -100, 1e-3);
}

struct HitCase {
    float speed;
    int minSubSteps;
};

class PhysCollisionCarries : public PhysEvents, public ::testing::WithParamInterface<HitCase> {};

TEST_P(PhysCollisionCarries, OtherNormalPointsAndRelativeVelocity) {
    const HitCase c = GetParam();
    Object* wall = Box(w, "Wall", {100, 0}, {10, 100}, BodyType2D::Static, false);
    Object* ball = w.CreateObject("Ball");
    ball->transform().SetPosition({0, 0, 0});
    auto* rb = ball->AddComponent<RigidBody2D>();
    rb->SetBullet(true);
    ball->AddComponent<CircleCollider2D>()->SetRadius(2);
    Recorder* onWall = Listen(wall);
    Recorder* onBall = Listen(ball);
    rb->SetVelocity({c.speed, 0});
    int maxSub = 0;
    for (int i = 0; i < 200 && !onBall->hasEnter; ++i) {
        Steps(w, 1);
        maxSub = std::max(maxSub, phys.lastSubSteps());
    }
    ASSERT_TRUE(onBall->hasEnter) << "the ball passed through the wall";
    ASSERT_TRUE(onWall->hasEnter);
    EXPECT_GE(maxSub, c.minSubSteps);
    const Collision& b = onBall->lastEnter;
    EXPECT_EQ(b.other, wall);
    EXPECT_EQ(b.otherCollider, wall->GetComponent<BoxCollider2D>());
    EXPECT_EQ(b.otherBody, nullptr);
    EXPECT_EQ(b.body, rb);
    EXPECT_NEAR(b.normal.x, -1, 1e-3);  // pushed back, away from the wall
    EXPECT_NEAR(b.relativeVelocity.x, c.speed, c.speed * 1e-3);
    ASSERT_GE(b.pointCount, 1);
    EXPECT_NEAR(b.points[0].x, 95, 0.5);  // on the wall's face
    const Collision& wl = onWall->lastEnter;
    EXPECT_EQ(wl.other, ball);
    EXPECT_EQ(wl.otherBody, rb);
    EXPECT_NEAR(wl.normal.x, 1, 1e-3);
    EXPECT_NEAR(wl.relativeVelocity.x, -c.speed, c.speed * 1e-3);
    // Stopped by the wall, not beyond it.
    EXPECT_LT(ball->transform().position().x, 95);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PhysCollisionCarries,
                         ::testing::Values(HitCase{60, 1}, HitCase{1500, 1}, HitCase{6000, 3},
                                           HitCase{kFastestGameSpeed, 9}),
                         [](const auto& i) { return testsupport::Name("Speed", i.param.speed); });

TEST_F(PhysEvents, ShapeOwnerAndBodyOwnerBothHearAndOthersSeeTheBody) {
    Object* root = w.CreateObject("Root");
    root->transform().SetPosition({0, 10, 0});
    auto* rb = root->AddComponent<RigidBody2D>();
    Object* shape = w.CreateObject("Shape", root);
    shape->transform().SetLocalPosition({0, -3, 0});
    shape->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    Object* ground = Box(w, "Ground", {0, 0}, {100, 2}, BodyType2D::Static, false);
    Listen(root);
    Listen(shape);
    Listen(ground);
    ASSERT_EQ(shape->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
    rb->SetVelocity({0, -100});
    Steps(w, 10);
    auto enters = Only("enter");
    std::sort(enters.begin(), enters.end());
    // The body's own object and the shape's object hear it; the ground sees the body's object.
    EXPECT_EQ(enters,
              (std::vector<std::string>{"enter:Ground>Root", "enter:Root>Ground", "enter:Shape>Ground"}));
}

TEST_F(PhysEvents, DestroyingOneSideEndsItsContactsWithAnExitToTheOther) {
    phys.SetGravity(kDefaultGravity);
    Object* ground = Box(w, "Ground", {0, 0}, {100, 2}, BodyType2D::Static, false);
    Object* a = Box(w, "A", {0, 1.9f}, {2, 2}, BodyType2D::Dynamic);
    Object* b = Box(w, "B", {10, 1.9f}, {2, 2}, BodyType2D::Dynamic);
    Listen(ground);
    Listen(a);
    Listen(b);
    Steps(w, 3);
    ASSERT_EQ(Only("enter:Ground").size(), 2u) << Join(log);
    log.clear();
    w.Destroy(a);
    Steps(w, 1);
    // The survivor hears the end once; the destroyed one hears nothing after its teardown began.
    EXPECT_EQ(Only("exit"), (std::vector<std::string>{"exit:Ground>A"}));
    log.clear();
    Steps(w, 3);
    EXPECT_TRUE(Only("exit").empty()) << Join(log);
    EXPECT_FALSE(Only("stay:Ground>B").empty());
    EXPECT_EQ(phys.touchingPairs(), 1u);
}

// A component that hears nothing of contacts.
struct Quiet : Component {
    int frames = 0;
    void Update() override { ++frames; }
};

TEST_F(PhysEvents, StaysReachOnlyListenersAndOnesAddedOrSwitchedOnLater) {
    phys.SetGravity(kDefaultGravity);
    Object* ground = Box(w, "Ground", {0, 0}, {100, 2}, BodyType2D::Static, false);
    Object* crate = Box(w, "Crate", {0, 1.9f}, {2, 2}, BodyType2D::Dynamic);
    crate->GetComponent<RigidBody2D>()->SetSleepMode(SleepMode2D::Never);
    crate->AddComponent<Quiet>();
    ground->AddComponent<Quiet>();
    Steps(w, 5);  // touching, and nobody hears its stays
    Recorder* late = Listen(crate);
    Steps(w, 3);
    EXPECT_EQ(Only("stay:Crate>Ground").size(), 3u) << "a listener added to a pair already touching";
    late->SetEnabled(false);
    Steps(w, 3);
    EXPECT_EQ(Only("stay:Crate>Ground").size(), 3u);
    late->SetEnabled(true);
    Steps(w, 2);
    EXPECT_EQ(Only("stay:Crate>Ground").size(), 5u) << "and switched off and on again";
    // One on an object switched on again.
    Recorder* groundEar = Listen(ground);
    ground->SetActive(false);
    ground->SetActive(true);
    Steps(w, 5);
    EXPECT_GT(groundEar->stays, 0);
}

// Each overrides one contact hook only: the others are never built for it.
struct OneHook : Component {
    std::vector<std::string>* log = nullptr;
    void OnCollisionEnter(const Collision& c) override { log->push_back("enter>" + c.other->name()); }
    void OnTriggerExit(Collider& c) override { log->push_back("trigger-exit>" + c.object().name()); }
};
struct OtherHook : Component {
    std::vector<std::string>* log = nullptr;
    void OnCollisionExit(const Collision& c) override {
        log->push_back("exit>" + c.collider->object().name());
    }
    void OnTriggerEnter(Collider& c) override { log->push_back("trigger-enter>" + c.object().name()); }
};

TEST_F(PhysEvents, EachHookReachesTheComponentsThatOverrideItAcrossRepeatedTouches) {
    Object* wall = Box(w, "Wall", {0, 0}, {2, 20}, BodyType2D::Static, false);
    Object* zone = Box(w, "Zone", {-30, 0}, {4, 20}, BodyType2D::Static, false);
    zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
    Object* ball = Box(w, "Ball", {-40, 0}, {2, 2}, BodyType2D::Dynamic);
    // Spread so that most events have one hearer, on one side.
    auto* one = ball->AddComponent<OneHook>();
    auto* other = wall->AddComponent<OtherHook>();
    auto* third = zone->AddComponent<OtherHook>();
    one->log = other->log = third->log = &log;
    ball->AddComponent<Quiet>();
    auto* rb = ball->GetComponent<RigidBody2D>();
    // Through the zone into the wall and back, twice.
    for (int round = 0; round < 2; ++round) {
        rb->SetVelocity({60, 0});
        Steps(w, 50);  // stopped at the wall
        rb->SetPosition({-40, 0});
        rb->SetVelocity({0, 0});
        Steps(w, 2);
    }
    EXPECT_EQ(
        log, (std::vector<std::string>{"trigger-enter>Ball", "trigger-exit>Zone", "enter>Wall", "exit>Wall",
                                       "trigger-enter>Ball", "trigger-exit>Zone", "enter>Wall", "exit>Wall"}))
        << Join(log);
}

TEST_F(PhysEvents, DisablingAColliderSendsExitsToBothSidesAndEnablingStartsAgain) {
    phys.SetGravity(kDefaultGravity);
    Object* ground = Box(w, "Ground", {0, 0}, {100, 2}, BodyType2D::Static, false);
    Object* a = Box(w, "A", {0, 1.9f}, {2, 2}, BodyType2D::Dynamic);
    Listen(ground);
    Listen(a);
    Steps(w, 2);
    log.clear();
    a->GetComponent<BoxCollider2D>()->SetEnabled(false);
    auto exits = Only("exit");
    std::sort(exits.begin(), exits.end());
    EXPECT_EQ(exits, (std::vector<std::string>{"exit:A>Ground", "exit:Ground>A"})) << "exits go out at once";
    log.clear();
    a->GetComponent<BoxCollider2D>()->SetEnabled(true);
    Steps(w, 1);
    EXPECT_EQ(Only("enter").size(), 2u) << Join(log);
}

// Each case does something drastic from inside an enter handler; the world must go on without
// touching freed memory (this test runs under the sanitizers too) and end in a sane state.
struct Drastic {
    const char* name;
    std::function<void(World&, Object& self, Object& other)> act;
};

struct Actor : Component {
    std::function<void(World&, Object&, Object&)> act;
    int* calls = nullptr;  // outside: the actor may destroy itself
    void OnCollisionEnter(const Collision& c) override {
        if (++*calls == 1 && act) act(world(), object(), *c.other);  // once: spawned bodies touch too
    }
};

class PhysHandlersMay : public PhysEvents, public ::testing::WithParamInterface<Drastic> {};

TEST_P(PhysHandlersMay, ChangeTheWorldSafely) {
    Object* ground = Box(w, "Ground", {0, 0}, {100, 2}, BodyType2D::Static, false);
    Object* ball = Box(w, "Ball", {0, 10}, {2, 2}, BodyType2D::Dynamic);
    Object* other = Box(w, "Other", {0, -10}, {2, 2}, BodyType2D::Dynamic);
    Listen(ground);
    int calls = 0;
    auto* actor = ball->AddComponent<Actor>();
    actor->act = GetParam().act;
    actor->calls = &calls;
    ball->GetComponent<RigidBody2D>()->SetVelocity({0, -200});
    other->GetComponent<RigidBody2D>()->SetVelocity({0, 200});
    Steps(w, 30);
    EXPECT_GE(calls, 1);
    // Nothing left half-made: every body's object is alive and the counts agree.
    std::size_t bodies = 0;
    w.ForEach<RigidBody2D>([&](RigidBody2D& r) { bodies += r.inPhysics() ? 1 : 0; });
    std::size_t loneColliders = 0;
    w.ForEach<Collider>(
        [&](Collider& c) { loneColliders += c.inPhysics() && !c.attachedRigidbody() ? 1 : 0; });
    EXPECT_EQ(phys.bodyCount(), bodies + loneColliders);
    Steps(w, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysHandlersMay,
    ::testing::Values(
        Drastic{"DestroyOther", [](World& w, Object&, Object& o) { w.Destroy(&o); }},
        Drastic{"DestroySelf", [](World& w, Object& s, Object&) { w.Destroy(&s); }},
        Drastic{"DisableOwnCollider",
                [](World&, Object& s, Object&) { s.GetComponent<BoxCollider2D>()->SetEnabled(false); }},
        Drastic{"DeactivateOther", [](World&, Object&, Object& o) { o.SetActive(false); }},
        Drastic{"RemoveOwnBody",
                [](World& w, Object& s, Object&) { w.Destroy(s.GetComponent<RigidBody2D>()); }},
        Drastic{"CreateBodies",
                [](World& w, Object& s, Object&) {
                    for (int i = 0; i < 3; ++i) {
                        Object* o = Box(w, "Spawned", s.transform().position().xy() + Vec2{0, 3.0f * i},
                                        {1, 1}, BodyType2D::Dynamic);
                        o->GetComponent<RigidBody2D>()->SetVelocity({0, -50});
                    }
                }},
        Drastic{"TeleportOther",
                [](World&, Object&, Object& o) {
                    if (auto* rb = o.GetComponent<RigidBody2D>())
                        rb->SetPosition({500, 500});
                    else
                        o.transform().SetPosition({500, 500, 0});
                }},
        Drastic{"TurnKinematic",
                [](World&, Object& s, Object&) {
                    s.GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
                }},
        Drastic{"BecomeTrigger",
                [](World&, Object& s, Object&) { s.GetComponent<BoxCollider2D>()->SetTrigger(true); }},
        Drastic{"ChangeLayerToIgnored",
                [](World& w, Object& s, Object&) {
                    PhysicsWorld::Of(w).IgnoreLayerCollision(0, 12);
                    s.SetLayer(12);
                }},
        Drastic{"DestroyBothAndDisableTheGround",
                [](World& w, Object& s, Object& o) {
                    w.Destroy(&s);
                    w.Destroy(&o);
                    if (Object* g = w.Find("Ground")) g->GetComponent<BoxCollider2D>()->SetEnabled(false);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysEvents, AColliderDisabledByAnEarlierHandlerGetsNoLaterEnterThatStep) {
    // Two shapes of one body touch the ground in the same step; the first enter disables the
    // other shape. Its own enter, already noted by Box2D, must not go out.
    phys.SetGravity(kDefaultGravity);
    Object* ground = Box(w, "Ground", {0, 0}, {100, 2}, BodyType2D::Static, false);
    Object* body = w.CreateObject("Body");
    body->transform().SetPosition({0, 5, 0});
    auto* rb = body->AddComponent<RigidBody2D>();
    Object* left = Box(w, "Left", {-3, 5}, {2, 2}, BodyType2D::Static, false, body);
    Object* right = Box(w, "Right", {3, 5}, {2, 2}, BodyType2D::Static, false, body);
    struct Killer : Component {
        std::vector<Collider*> victims;
        void OnCollisionEnter(const Collision& c) override {
            for (Collider* v : victims)
                if (v != c.otherCollider) v->SetEnabled(false);
        }
    };
    auto* k = ground->AddComponent<Killer>();
    k->victims = {left->GetComponent<BoxCollider2D>(), right->GetComponent<BoxCollider2D>()};
    Listen(left);
    Listen(right);
    rb->SetVelocity({0, -100});
    Steps(w, 5);
    EXPECT_EQ(Only("enter").size(), 1u) << Join(log);
    // What entered and was then disabled hears nothing wrong: at most one exit, for the one
    // that entered and is disabled by nobody.
    for (auto& e : Only("exit")) ADD_FAILURE() << "unexpected " << e << " in " << Join(log);
}

}  // namespace
