// What the enemies and effects ask the spawner: exits, ladders, the enemies present, area
// blasts and a noble's call for help.
#include <set>

#include "arena_fixture.h"
#include "platform/physics/RigidBody2D.h"

namespace arena_test {
namespace {

TEST(SpawnQueries, NearestExitIsOnTheEnemysOwnFloorOrTower) {
    struct Row {
        const char* name;
        bool tower;
        eng::Vec3 at;
        float exit;
    };
    // Only points of the enemy's own level count: from 310 on the ground, 290 is 20 away and 335
    // is 25. The balcony points at 225 stand at height 69, so an enemy at 64 belongs to them,
    // while one at 59 is sent to the ground's 290 although 225 is nearer.
    const Row rows[] = {
        {"ground, left side", false, {-100, 10, 0}, -290},
        {"ground, right of the gate", false, {310, 10, 0}, 290},
        {"ground, far outside", false, {400, 10, 0}, 335},
        {"tower enemy on the ground still leaves by a tower", true, {-100, 10, 0}, -265},
        {"five below the balcony counts as on it", false, {150, 64, 0}, 225},
        {"exactly ten below the balcony does not", false, {150, 59, 0}, 290},
    };
    Arena a;
    a.ContractPoints();
    a.Build();
    eng::TemplateRef plain = a.Enemy("Plain"), tower = a.Enemy("Tower", {{"isTower", true}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArenaTestEnemy* e = a.Place(row.tower ? tower : plain, row.at);
        EXPECT_FLOAT_EQ(a.spawner->GetNearestExit(e), row.exit);
    }
}

TEST(SpawnQueries, ClosestLadderAndSecondFloorHeight) {
    Arena a;
    for (float x : {-105.0f, 105.0f}) {
        eng::Object* l = a.world.CreateObject("Ladder");
        l->SetTag("Ladder");
        l->transform().SetPosition({x, 31, 0});
    }
    a.Build()->secondFloorHeight = 80;
    // From -20 the ladders are 85 and 125 away, from 30 they are 135 and 75. Being far off is no
    // bar: -400 still gets the ladder 295 away.
    EXPECT_FLOAT_EQ(a.spawner->GetClosestLadder(-20), -105);
    EXPECT_FLOAT_EQ(a.spawner->GetClosestLadder(30), 105);
    EXPECT_FLOAT_EQ(a.spawner->GetClosestLadder(-400), -105);
    EXPECT_FLOAT_EQ(a.spawner->GetSecondFloorHeight(), 80);
}

TEST(SpawnQueries, EnemiesPresentAndARandomOneAmongThem) {
    Arena a;
    a.Build();
    EXPECT_EQ(a.spawner->GetRandomEnemy(), nullptr);
    EXPECT_TRUE(a.spawner->GetCurrentEnemies().empty());

    eng::TemplateRef t = a.Enemy("E");
    ArenaTestEnemy* e1 = a.Place(t, {0, 10, 0});
    ArenaTestEnemy* e2 = a.Place(t, {50, 10, 0});
    ArenaTestEnemy* going = a.Place(t, {90, 10, 0});
    a.world.Destroy(&going->object());  // removed at the end of this frame: no longer a target
    std::set<eng::Object*> drawn;
    // The object marked for removal still exists, as no frame has run, so both queries have to
    // leave it out themselves. Fifty draws make it all but certain that each of the other two
    // comes up.
    for (int i = 0; i < 50; ++i) drawn.insert(a.spawner->GetRandomEnemy());
    EXPECT_EQ(drawn, (std::set<eng::Object*>{&e1->object(), &e2->object()}));
    EXPECT_EQ(a.spawner->GetCurrentEnemies(), (std::vector<EnemyController*>{e1, e2}));
}

TEST(SpawnExplosion, HitsEveryOtherEnemyStrictlyInsideTheRadiusAwayFromTheBlast) {
    Arena a;
    a.Build();
    // Without gravity the velocity is the blast's alone, so an enemy hit from the side can be
    // expected to have a vertical speed of exactly 0.
    nlohmann::json body = nlohmann::json::array({{{"type", "RigidBody2D"}, {"gravityScale", 0}}});
    eng::TemplateRef t = a.Enemy("E", nlohmann::json::object(), body);
    struct Row {
        const char* name;
        eng::Vec3 at;
        bool hit;
        float vx, vy;  // signs of the thrown body's velocity
    };
    // The centre is (0, 10) and the radius 25. Below, 10 + 14.9 = 24.9 is inside; the slant is 15
    // across and 20 up, exactly 25, and so outside. Depth doesn't count: the last enemy is hit at
    // 5 across although its z is 50.
    const Row rows[] = {
        {"the enemy that set it off", {0, 10, 0}, false, 0, 0},
        {"right", {10, 10, 0}, true, 1, 0},
        {"just inside, below", {0, -14.9f, 0}, true, 0, -1},
        {"exactly at the radius", {25, 10, 0}, false, 0, 0},
        {"at the radius on a slant", {15, 30, 0}, false, 0, 0},
        {"far left", {-40, 10, 0}, false, 0, 0},
        {"near in x and y, turned (so at another depth)", {5, 10, 50}, true, 1, 0},
    };
    std::vector<ArenaTestEnemy*> enemies;
    for (const Row& row : rows) enemies.push_back(a.Place(t, row.at));
    a.Frames(1);  // start-up: the enemies find their bodies

    a.spawner->Explosion({0, 10, 0}, 25, enemies[0]);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(enemies[i]->isDead, rows[i].hit);
        if (!rows[i].hit) continue;
        eng::Vec2 v = enemies[i]->object().GetComponent<eng::RigidBody2D>()->velocity();
        EXPECT_EQ(v.x > 0 ? 1 : (v.x < 0 ? -1 : 0), rows[i].vx);
        EXPECT_EQ(v.y > 0 ? 1 : (v.y < 0 ? -1 : 0), rows[i].vy);
    }

    // Without a trigger enemy the one at the centre goes too.
    a.spawner->Explosion({0, 10, 0}, 25, nullptr);
    EXPECT_TRUE(enemies[0]->isDead);
    EXPECT_FALSE(enemies[5]->isDead);
}

TEST(SpawnNobleCall, MoreHelpTheLongerTheRunAtThePointNearestThePlayer) {
    struct Row {
        float sinceRunStart;
        std::size_t count;
    };
    // The limits belong to the higher count: 120 already gets three and 240 four, while 239 still
    // gets three. At 600 it is still four.
    const Row rows[] = {{30, 2}, {120, 3}, {239, 3}, {240, 4}, {600, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE("real seconds since the run's start: " + std::to_string(row.sinceRunStart));
        Arena a;
        a.ContractPoints();
        SpawnController* s = a.Build();
        s->nobleEnemies = {a.Enemy("Helper"), a.Enemy("Helper")};
        s->abilityIndex = 6;
        eng::Object* player = a.world.CreateObject("Player");
        player->SetTag("Player");
        player->transform().SetPosition({200, 10, 0});  // nearest: the right balcony point
        s->player = player;
        ArenaTestEnemy* noble = a.Place(a.Enemy("Noble"), {150, 10, 0});
        // Drops the noble itself from the record, so that the sizes below count helpers only.
        a.made.clear();
        s->startTime = static_cast<float>(a.Now()) - row.sinceRunStart;

        // The noble runs the routine, not the spawner, which is what ties the call to the noble's
        // life in the next test.
        noble->StartRoutine(s->NobleCall());
        a.GameSeconds(2);
        ASSERT_EQ(a.made.size(), row.count);
        for (std::size_t i = 0; i < a.made.size(); ++i) {
            ArenaTestEnemy* e = a.made[i].get();
            ASSERT_NE(e, nullptr);
            // The balcony point at x 225 with the spread of -5 to 4.
            EXPECT_GE(e->transform().position().x, 220);
            EXPECT_LE(e->transform().position().x, 229);
            EXPECT_EQ(e->transform().position().y, 69);
            EXPECT_EQ(e->timeFactor, 0);
            EXPECT_FALSE(e->isAmbient);
            EXPECT_EQ(e->abilityIndex, 6);
            if (i > 0) {
                // A wait ends in the first frame at or after its due time, so the gap may exceed
                // 0.2 s by up to one frame; the 1.01 leaves room for rounding.
                EXPECT_NEAR(e->madeAt - a.made[i - 1]->madeAt, 0.2, Arena::kFrame * 1.01);
            }
        }
    }
}

TEST(SpawnNobleCall, EndsWithTheNobleThatCalled) {
    Arena a;
    a.ContractPoints();
    SpawnController* s = a.Build();
    s->nobleEnemies = {a.Enemy("Helper")};
    s->startTime = static_cast<float>(a.Now()) - 300;  // four helpers due
    ArenaTestEnemy* noble = a.Place(a.Enemy("Noble"), {0, 10, 0});
    a.made.clear();
    noble->StartRoutine(s->NobleCall());
    // No frame has run yet: StartRoutine itself carries the routine as far as its first wait.
    ASSERT_EQ(a.made.size(), 1u) << "the first helper comes at once";
    a.world.Destroy(&noble->object());
    // Long enough for the other three helpers, 0.2 s apart, had the routine gone on.
    a.GameSeconds(2);
    EXPECT_EQ(a.made.size(), 1u);
}

}  // namespace
}  // namespace arena_test
