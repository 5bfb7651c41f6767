// The layer matrix: which pairs collide, refiltering when an object changes layer, triggers.
#include <gtest/gtest.h>

#include "physics_test_util.h"

using namespace eng;
using namespace phys_test;

namespace {

// A 2-unit box on a floor whose top is at 1 rests a little above 2: Box2D keeps polygons apart by
// their skins (0.02 m less its slop, 0.3 units).
constexpr float kRestY = 2.15f, kRestTolerance = 0.25f;

// One pairing and its expected outcome: the box gets layer falling, the ground gets layer floor,
// and each pair in ignored is switched off before either object exists.
struct LayerCase {
    const char* name;
    int falling, floor;
    std::vector<std::pair<int, int>> ignored;
    bool collide;
};

// Every pair of the game's layers 8..19 off except those listed, as the arena does at load.
std::vector<std::pair<int, int>> AllGameLayersBut(std::vector<std::pair<int, int>> keep) {
    std::vector<std::pair<int, int>> off;
    // b starts at a, so same-layer pairs such as (8, 8) are switched off too, and each pair
    // appears once with the smaller layer first. Pairs in keep must be written that way round: {9,
    // 8} would match nothing, and (8, 9) would still be switched off.
    for (int a = 8; a <= 19; ++a)
        for (int b = a; b <= 19; ++b)
            if (std::find(keep.begin(), keep.end(), std::make_pair(a, b)) == keep.end())
                off.emplace_back(a, b);
    return off;
}

class PhysLayerMatrix : public ::testing::TestWithParam<LayerCase> {};

TEST_P(PhysLayerMatrix, DecidesWhetherABoxLandsOnTheFloor) {
    const LayerCase c = GetParam();
    // Each pass builds its own world, so ignored pairs and contacts from the solid floor can't
    // leak into the trigger pass.
    for (bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "floor is a trigger" : "solid floor");
        std::vector<std::string> log;
        World w;
        auto& phys = PhysicsWorld::Of(w);
        for (auto [a, b] : c.ignored) phys.IgnoreLayerCollision(a, b);
        Object* floor = Box(w, "Floor", {0, 0}, {100, 2}, BodyType2D::Static, false);
        floor->SetLayer(c.floor);
        floor->GetComponent<BoxCollider2D>()->SetTrigger(trigger);
        Object* box = Box(w, "Box", {0, 5}, {2, 2}, BodyType2D::Dynamic);
        // The layers are set after the shapes are created but before the first step, so the first
        // contact search already sees the final ones.
        box->SetLayer(c.falling);
        box->AddComponent<Recorder>()->log = &log;
        Steps(w, 50);
        const bool heard = !log.empty();
        EXPECT_EQ(heard, c.collide) << Join(log);
        // A trigger holds nothing up, so the resting height says something about the filter only
        // when the floor is solid. With a trigger, the log alone decides.
        if (!trigger) {
            const float y = box->transform().position().y;
            if (c.collide)
                EXPECT_NEAR(y, kRestY, kRestTolerance) << "should rest on the floor";
            else
                EXPECT_LT(y, -10.0f) << "should fall through";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PhysLayerMatrix,
    ::testing::Values(LayerCase{"DefaultsCollide", 8, 9, {}, true},
                      LayerCase{"IgnoredPair", 8, 9, {{8, 9}}, false},
                      LayerCase{"IgnoredEitherOrder", 9, 8, {{8, 9}}, false},
                      LayerCase{"IgnoredSameLayer", 10, 10, {{10, 10}}, false},
                      LayerCase{"OtherPairIgnored", 10, 10, {{10, 13}}, true},
                      LayerCase{"OnlyListedGamePairCollides", 8, 9, AllGameLayersBut({{8, 9}}), true},
                      LayerCase{"UnlistedGamePairStops", 10, 13, AllGameLayersBut({{8, 9}}), false},
                      LayerCase{"LayersBelowEightUntouched", 0, 13, AllGameLayersBut({{8, 9}}), true},
                      LayerCase{"HighLayers", 31, 30, {{30, 31}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysLayerMatrix, IgnoreThenRestoreIsSymmetricAndQueryable) {
    World w;
    auto& phys = PhysicsWorld::Of(w);
    EXPECT_FALSE(phys.GetIgnoreLayerCollision(3, 7));
    phys.IgnoreLayerCollision(7, 3);
    EXPECT_TRUE(phys.GetIgnoreLayerCollision(3, 7));
    EXPECT_TRUE(phys.GetIgnoreLayerCollision(7, 3));
    // Bit n of the mask stands for layer n: switching off 3 and 7 clears bit 7 of layer 3's mask
    // and leaves its own bit 3 set.
    EXPECT_EQ(phys.CollisionMask(3) & (1u << 7), 0u);
    EXPECT_NE(phys.CollisionMask(3) & (1u << 3), 0u);
    phys.IgnoreLayerCollision(3, 7, false);
    EXPECT_FALSE(phys.GetIgnoreLayerCollision(7, 3));
}

// Starts each test with the box already touching the floor and its enter logged. The box is 2 high
// and centred at 2, so its underside is at 1, level with the floor's top.
struct PhysRefilter : ::testing::Test {
    std::vector<std::string> log;
    World w;
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    Object* floor = nullptr;
    Object* box = nullptr;
    void SetUp() override {
        // Off from the start, so a test needs only to move an object from layer 8 to 10 to part it
        // from the floor.
        phys.IgnoreLayerCollision(8, 10);
        floor = Box(w, "Floor", {0, 0}, {100, 2}, BodyType2D::Static, false);
        floor->SetLayer(8);
        box = Box(w, "Box", {0, 2}, {2, 2}, BodyType2D::Dynamic);
        box->SetLayer(8);
        box->AddComponent<Recorder>()->log = &log;
        Steps(w, 5);
    }
};

TEST_F(PhysRefilter, ChangingAnObjectsLayerEndsItsContactsAtTheNextStep) {
    ASSERT_EQ(log.front(), "enter:Box>Floor");
    log.clear();
    box->SetLayer(10);
    Steps(w, 1);
    // The whole log is compared, so a stay sent in the same step as the exit would fail this too.
    EXPECT_EQ(log, (std::vector<std::string>{"exit:Box>Floor"}));
    Steps(w, 30);
    EXPECT_LT(box->transform().position().y, -5.0f) << "falls through once ignored";
}

TEST_F(PhysRefilter, APairSwitchedOffAndOnAgainAppliesToExistingShapes) {
    phys.IgnoreLayerCollision(8, 8);
    Steps(w, 1);
    EXPECT_EQ(log.back(), "exit:Box>Floor");
    box->GetComponent<RigidBody2D>()->SetPosition({0, 2});  // back into the floor's reach
    // The box has begun to fall during the step without contact; clearing its velocity lets it
    // start again from rest.
    box->GetComponent<RigidBody2D>()->SetVelocity({});
    phys.IgnoreLayerCollision(8, 8, false);
    // Cleared just before stepping, so the first entry has to come from the renewed contact and
    // not from the earlier exit.
    log.clear();
    Steps(w, 20);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "enter:Box>Floor");
    EXPECT_NEAR(box->transform().position().y, kRestY, kRestTolerance);
}

TEST_F(PhysRefilter, ALayerChangeOnAChildObjectRefiltersOnlyItsOwnShape) {
    // Two shapes of one body on different objects: only the one whose object changes layer
    // stops touching; the other still holds the body up.
    Object* body = w.CreateObject("Body");
    // The shapes span x 17 to 19 and 21 to 23, above the floor, which reaches to 50, and clear of
    // the fixture's own box at -1 to 1.
    body->transform().SetPosition({20, 2, 0});
    body->AddComponent<RigidBody2D>();
    Object* a = Box(w, "A", {18, 2}, {2, 2}, BodyType2D::Static, false, body);
    Object* b = Box(w, "B", {22, 2}, {2, 2}, BodyType2D::Static, false, body);
    a->SetLayer(8);
    b->SetLayer(8);
    Steps(w, 5);
    ASSERT_TRUE(a->GetComponent<BoxCollider2D>()->IsTouching(*floor->GetComponent<BoxCollider2D>()));
    a->SetLayer(10);
    // Checked after a single step, because the body's middle at x 20 is not above b, and with a no
    // longer held it would start to tip.
    Steps(w, 1);
    EXPECT_FALSE(a->GetComponent<BoxCollider2D>()->IsTouching(*floor->GetComponent<BoxCollider2D>()));
    EXPECT_TRUE(b->GetComponent<BoxCollider2D>()->IsTouching(*floor->GetComponent<BoxCollider2D>()));
}

}  // namespace
