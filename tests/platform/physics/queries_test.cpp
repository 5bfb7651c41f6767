// Area, point and ray queries, and what the physics world adds to the driver's dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "physics_test_util.h"

using namespace eng;
using namespace phys_test;

namespace {

// Checks overlap, point and ray queries against three colliders whose hits can be worked out by
// hand, then the physics part of the world's dump. SetUp spaces them along x, each on its own
// layer: the box covers -2 to 2, the circle 8 to 12, and the edge stands upright at 20. Gravity is
// off so that the dynamic box stays put, and the single step comes last, after the poses and
// layers are set.
struct PhysQuery : ::testing::Test {
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    Object* a = nullptr;  // box at x 0, layer 8
    Object* b = nullptr;  // circle at x 10, layer 9, a trigger
    Object* c = nullptr;  // edge from (20, -5) to (20, 5), layer 10
    void SetUp() override {
        phys.SetGravity({0, 0});
        a = Box(w, "A", {0, 0}, {4, 4}, BodyType2D::Dynamic);
        a->SetLayer(8);
        b = w.CreateObject("B");
        b->transform().SetPosition({10, 0, 0});
        b->SetLayer(9);
        auto* circle = b->AddComponent<CircleCollider2D>();
        circle->SetRadius(2);
        circle->SetTrigger(true);
        c = Ground(w, 0, 5);
        c->transform().SetPosition({20, 0, 0});
        c->transform().SetLocalEulerAngles({0, 0, 90});
        c->SetLayer(10);
        Steps(w, 1);  // queries see poses as of the last step
    }
    // Sorted, so the order a query returns colliders in does not matter. Repeats are kept: a
    // collider returned twice gives an extra name and fails the comparison.
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* x : cs) n.push_back(x->object().name());
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_F(PhysQuery, OverlapCircleFindsEveryShapeItTouchesOnce) {
    struct Row {
        Vec2 centre;
        float radius;
        std::uint32_t mask;
        bool triggers;
        std::vector<std::string> expected;
    };
    // From (5, 0) the nearest points of A (x 2) and B (x 8) are both 3 away, so radius 3.5 reaches
    // both and 2.9 neither. From (15, 0), B is 3 away and the edge 5, within radius 6, while A is
    // 13 away.
    const std::vector<Row> rows = {
        {{5, 0}, 3.5f, kAllLayers, true, {"A", "B"}},           // between A and B, reaching both
        {{5, 0}, 2.9f, kAllLayers, true, {}},                   // reaching neither
        {{5, 0}, 3.5f, kAllLayers, false, {"A"}},               // triggers left out
        {{5, 0}, 3.5f, 1u << 9, true, {"B"}},                   // by layer
        {{15, 0}, 6, kAllLayers, true, {"B", "Ground"}},        // the edge counts
        {{0, 0}, 100, kAllLayers, true, {"A", "B", "Ground"}},  // everything, each once
        {{0, 0}, 100, 0, true, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "at " << r.centre.x << " radius " << r.radius);
        EXPECT_EQ(Names(phys.OverlapCircleAll(r.centre, r.radius, r.mask, r.triggers)), r.expected);
    }
    EXPECT_EQ(phys.OverlapCircle({5, 0}, 2.9f), nullptr);
}

// The defaults differ: OverlapPoint finds triggers unless told not to, while Raycast passes
// through them unless its last argument is true.
TEST_F(PhysQuery, OverlapPointAndRaycast) {
    EXPECT_EQ(phys.OverlapPoint({1.9f, 1.9f}), a->GetComponent<BoxCollider2D>());
    EXPECT_EQ(phys.OverlapPoint({2.1f, 0}), nullptr);
    EXPECT_EQ(phys.OverlapPoint({10, 1.5f}), b->GetComponent<CircleCollider2D>());
    EXPECT_EQ(phys.OverlapPoint({10, 1.5f}, kAllLayers, false), nullptr);
    EXPECT_EQ(phys.OverlapPoint({20, 0}), nullptr) << "an edge contains no point";

    RaycastHit2D hit;
    // From the left: A is first; past the trigger (ignored by default) to the edge.
    ASSERT_TRUE(phys.Raycast({-10, 0}, {1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, a->GetComponent<BoxCollider2D>());
    // A's left face is at x -2, so a ray starting at -10 travels 8.
    EXPECT_NEAR(hit.point.x, -2, 0.05);
    EXPECT_NEAR(hit.distance, 8, 0.05);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3);
    ASSERT_TRUE(phys.Raycast({5, 0}, {1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, c->GetComponent<EdgeCollider2D>());
    EXPECT_NEAR(hit.distance, 15, 0.05);
    ASSERT_TRUE(phys.Raycast({5, 0}, {1, 0}, 100, hit, kAllLayers, true));
    EXPECT_EQ(hit.collider, b->GetComponent<CircleCollider2D>());
    // A reach of 10 ends at x 15, short of the edge at 20.
    EXPECT_FALSE(phys.Raycast({5, 0}, {1, 0}, 10, hit)) << "the edge is beyond reach";
    EXPECT_FALSE(phys.Raycast({-10, 0}, {1, 0}, 100, hit, 1u << 11));
    EXPECT_FALSE(phys.Raycast({-10, 0}, {0, 0}, 100, hit)) << "no direction";
}

TEST_F(PhysQuery, DumpIsSmallUnlessDebugIsSet) {
    nlohmann::json out;
    w.Dump(out);
    ASSERT_TRUE(out.contains("physics"));
    // B and the edge have no RigidBody2D, yet each counts as a body.
    EXPECT_EQ(out["physics"]["bodies"], 3);
    EXPECT_FALSE(out["physics"].contains("list"));
    EXPECT_EQ(w.ApplyTestSetting("physics.debug", "2"), 2);
    // The result is a status, not the value set: 0 means the setting was taken.
    ASSERT_EQ(w.ApplyTestSetting("physics.debug", "1"), 0);
    // Emptied first, so a list left from an earlier dump cannot pass for this one's.
    out = {};
    w.Dump(out);
    ASSERT_EQ(out["physics"]["list"].size(), 3u);
    std::vector<std::string> objects;
    for (auto& e : out["physics"]["list"]) objects.push_back(e["object"]);
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(objects, (std::vector<std::string>{"A", "B", "Ground"}));
    ASSERT_EQ(w.ApplyTestSetting("physics.debug", "0"), 0);
    out = {};
    w.Dump(out);
    EXPECT_FALSE(out["physics"].contains("list"));
}

}  // namespace
