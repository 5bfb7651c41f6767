// The arena's edges: the outer area removes what leaves it, the deadly strip kills enemies, and
// the layer matrix of the game's own layers is set once at load.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>

#include "arena/DestroyBoundary.h"
#include "arena/IgnoreLayer.h"
#include "arena/KillEnemyOnTrigger.h"
#include "arena_fixture.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

namespace arena_test {
namespace {

// A static trigger box (no body of its own) around `center`.
template <class Area>
Area* TriggerArea(eng::World& w, eng::Vec2 center, eng::Vec2 size) {
    eng::Object* o = w.CreateObject("Area");
    o->transform().SetPosition({center.x, center.y, 0});
    auto* box = o->AddComponent<eng::BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(true);
    return o->AddComponent<Area>();
}

// A moving part three levels down: Top > Middle > Part (the only body).
eng::Object* MovingTree(eng::World& w, const std::string& tag, eng::Vec2 at, eng::Vec2 velocity) {
    eng::Object* top = w.CreateObject("Top");
    top->SetTag(tag);
    top->transform().SetPosition({at.x, at.y, 0});
    eng::Object* middle = w.CreateObject("Middle", top);
    w.CreateObject("Sibling", top);
    eng::Object* part = w.CreateObject("Part", middle);
    auto* rb = part->AddComponent<eng::RigidBody2D>();
    rb->SetGravityScale(0);
    part->AddComponent<eng::BoxCollider2D>()->SetSize({4, 4});
    rb->SetVelocity(velocity);
    return top;
}

TEST(ArenaDestroyBoundary, WhatLeavesIsRemovedFromItsTopmostObjectUnlessItMayPass) {
    struct Row {
        const char* tag;
        bool removed;
    };
    const Row rows[] = {{"Untagged", true}, {"Enemy", true}, {"Player", false}, {"BoundaryPasser", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        eng::World w;
        TriggerArea<DestroyBoundary>(w, {0, 0}, {100, 100});
        eng::Ref<eng::Object> top = MovingTree(w, row.tag, {0, 0}, {300, 0});
        eng::Ref<eng::Object> sibling = top->FindChild("Sibling");
        for (int i = 0; i < 5; ++i) w.Tick(0.02);
        ASSERT_TRUE(top) << "nothing happens while it is inside";
        EXPECT_LT(top->Find("Middle/Part")->transform().position().x, 46);
        for (int i = 0; i < 30; ++i) w.Tick(0.02);
        EXPECT_EQ(!top, row.removed);
        EXPECT_EQ(!sibling, row.removed) << "removed whole";
    }
}

TEST(ArenaKillEnemyOnTrigger, AnEnemysPartEnteringKillsTheEnemyOthersAreLeftAlone) {
    Arena a;
    a.Build();
    TriggerArea<KillEnemyOnTrigger>(a.world, {0, -80}, {1200, 80});
    // An enemy whose only body is a limb under its root.
    ArenaTestEnemy* enemy = a.Place(a.Enemy("E"), {0, 10, 0});
    eng::Object* limb = a.world.CreateObject("LegL_Lower", &enemy->object());
    auto* rb = limb->AddComponent<eng::RigidBody2D>();
    limb->AddComponent<eng::BoxCollider2D>()->SetSize({4, 8});
    rb->SetVelocity({0, -200});
    // Tagged "Enemy" without an enemy component, and a falling non-enemy.
    eng::Ref<eng::Object> fake = MovingTree(a.world, "Enemy", {50, 10}, {0, -200});
    eng::Ref<eng::Object> crate = MovingTree(a.world, "Untagged", {-50, 10}, {0, -200});

    a.world.Tick(0.02);
    EXPECT_FALSE(enemy->isDead);
    for (int i = 0; i < 40 && !enemy->isDead; ++i) a.world.Tick(0.02);
    EXPECT_TRUE(enemy->isDead);
    EXPECT_LT(limb->transform().position().y, -35) << "killed on entering, not before";
    EXPECT_TRUE(fake);
    EXPECT_TRUE(crate);
}

// Builds the IgnoreLayer through its settings, as a scene would.
void LoadIgnoreLayer(eng::World& w, nlohmann::json pairs) {
    nlohmann::json entry = {{"name", "Layers"},
                            {"components", {{{"type", "IgnoreLayer"}, {"collidingLayers", pairs}}}}};
    eng::Template t(w.resources(), "Layers", "", entry);
    ASSERT_NE(t.Prototype(), nullptr);
    w.Instantiate(t);
}

TEST(ArenaIgnoreLayer, OnlyTheListedPairsOfTheGamesLayersCollide) {
    struct Row {
        const char* name;
        nlohmann::json pairs;
        bool eightNine;  // do layers 8 and 9 collide afterwards
    };
    const Row rows[] = {
        {"only (8, 9)", {{8, 9}}, true},
        {"written the other way round, it matches nothing", {{9, 8}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eng::World w;
        auto& physics = eng::PhysicsWorld::Of(w);
        physics.IgnoreLayerCollision(3, 5);  // set elsewhere: left as it is
        LoadIgnoreLayer(w, row.pairs);
        for (int x = 8; x <= 19; ++x)
            for (int y = 8; y <= 19; ++y) {
                const bool listed = row.eightNine && ((x == 8 && y == 9) || (x == 9 && y == 8));
                EXPECT_EQ(physics.GetIgnoreLayerCollision(x, y), !listed) << x << "/" << y;
            }
        // Layers below 8 are not the game's to switch.
        for (auto [x, y] : {std::array<int, 2>{0, 8}, {0, 0}, {7, 19}, {1, 12}})
            EXPECT_FALSE(physics.GetIgnoreLayerCollision(x, y)) << x << "/" << y;
        EXPECT_TRUE(physics.GetIgnoreLayerCollision(3, 5));
    }
}

}  // namespace
}  // namespace arena_test
