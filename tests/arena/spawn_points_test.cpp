// Where enemies come in: the spawner's point lists, the list a template's flags choose, the
// spread around a point, and the pourer's places.
#include <map>
#include <set>

#include "arena_fixture.h"

namespace arena_test {
namespace {

// Unwraps the references in list order, so one comparison catches a wrong order as well as a wrong
// member.
std::vector<SpawnPoint*> Points(const std::vector<eng::Ref<SpawnPoint>>& list) {
    std::vector<SpawnPoint*> out;
    for (auto& p : list) out.push_back(p.get());
    return out;
}

TEST(SpawnPointLists, EachPointIsSortedByItsFlagsInTheOrderFound) {
    Arena a;
    // The three flags of Point are, in order, tower, second floor and out of screen; all are false
    // here.
    SpawnPoint* ground = a.Point({-290, 10, 0});
    SpawnPoint* outside = a.Point({-335, 10, 0}, false, false, true);
    SpawnPoint* balcony = a.Point({-225, 69, 0}, false, true);
    SpawnPoint* tower = a.Point({-265, 110, 0}, true);
    // Both tower and out of screen: a tower point that is also in the out-of-screen list.
    SpawnPoint* farTower = a.Point({400, 110, 0}, true, false, true);
    SpawnController* s = a.Build();

    using V = std::vector<SpawnPoint*>;
    // The general list takes every point but the towers, so the out-of-screen point is in it, in
    // the first-floor list and in its own list, while farTower is missing here.
    EXPECT_EQ(Points(s->spawnPoints), (V{ground, outside, balcony}));
    EXPECT_EQ(Points(s->spawnFirstFloor), (V{ground, outside}));
    EXPECT_EQ(Points(s->spawnSecondFloor), (V{balcony}));
    EXPECT_EQ(Points(s->spawnTowers), (V{tower, farTower}));
    EXPECT_EQ(Points(s->spawnOutOfScreen), (V{outside, farTower}));
    EXPECT_EQ(s->abilityIndex, -1);
    EXPECT_EQ(s->gameCont.get(), a.gc);
}

TEST(SpawnPointLists, TheTemplatesOwnFlagsChooseTheListAmbientEnemiesUseTheGroundAndBalconies) {
    struct Row {
        const char* name;
        nlohmann::json flags;
        bool ambient;
        std::set<float> expectedX;  // x of the points the enemies may come from
    };
    // The flags rank tower, then second floor, then out of screen, and the first one set picks the
    // list. With none set, or for an ambient enemy even with the tower flag, the draw is from the
    // general list, which has the points at 335, 290 and 225 on both sides but no tower.
    const Row rows[] = {
        {"tower", {{"isTower", true}}, false, {-265, 265}},
        {"tower wins over second floor", {{"isTower", true}, {"isSecondFloor", true}}, false, {-265, 265}},
        {"second floor", {{"isSecondFloor", true}}, false, {-225, 225}},
        {"second floor wins over out of screen",
         {{"isSecondFloor", true}, {"isOutOfScreen", true}},
         false,
         {-225, 225}},
        {"out of screen", {{"isOutOfScreen", true}}, false, {-335, 335}},
        {"no flag", nlohmann::json::object(), false, {-335, 335, -290, 290, -225, 225}},
        {"tower as ambient", {{"isTower", true}}, true, {-335, 335, -290, 290, -225, 225}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Arena a;
        a.ContractPoints();
        a.Build()->enemies = {a.Enemy("E", row.flags)};
        // Heights by x, to trace an enemy back to its point. Neighbouring points are at least 25
        // apart in x, wider than the spread, so no enemy fits two: one at x 221 and height 69 can
        // only be from the balcony point at 225, which covers 220 to 229.
        std::map<float, float> pointY;
        for (auto* list : {&a.ground, &a.second, &a.towers})
            for (SpawnPoint* p : *list) pointY[p->transform().position().x] = p->transform().position().y;

        std::set<float> seen;
        // Enough draws for the last check: with an even choice among six points, 60 draws miss one
        // of them about once in 10,000 runs.
        for (int i = 0; i < 60; ++i) {
            eng::Object* o = a.spawner->CreateOne(row.ambient);
            ASSERT_NE(o, nullptr);
            eng::Vec3 at = o->transform().position();
            // Which point: the one whose x is within -5..4 of the enemy's.
            float from = 0;
            bool found = false;
            for (auto& [x, y] : pointY)
                if (at.x >= x - 5 && at.x <= x + 4 && at.y == y) {
                    from = x;
                    found = true;
                }
            ASSERT_TRUE(found) << "enemy at " << at.x << ", " << at.y;
            EXPECT_TRUE(row.expectedX.count(from)) << "came from the point at x " << from;
            seen.insert(from);
        }
        EXPECT_EQ(seen, row.expectedX) << "every point of the list gets used";
    }
}

TEST(SpawnPointEnemy, WholeUnitSpreadOfMinusFiveToFourAtThePointsHeightWithItsValuesBeforeTheFirstFrame) {
    Arena a;
    SpawnPoint* p = a.Point({100, 69, 30});
    a.Build();
    eng::TemplateRef t = a.Template("Turned", {{"name", "Turned"},
                                               {"tag", "Enemy"},
                                               {"rotation", {0, 180, 0}},
                                               {"components", {{{"type", "ArenaTestEnemy"}}}}});
    std::set<float> offsets;
    for (int i = 0; i < 200; ++i) {
        // The arguments 0.75, true and 9 are read back below as time factor, ambient flag and
        // ability index. The point's z of 30 is not passed on: the enemy stands at 0.
        eng::Object* o = p->SpawnEnemy(*t, 0.75f, true, 0, 0, 9);
        ASSERT_NE(o, nullptr);
        eng::Vec3 at = o->transform().position();
        offsets.insert(at.x - 100);
        EXPECT_EQ(at.y, 69);
        EXPECT_EQ(at.z, 0);
        EXPECT_TRUE(o->transform().mirrored2D()) << "keeps the template's own rotation";
    }
    EXPECT_EQ(offsets, (std::set<float>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));

    // No frame has run since the enemies were made, so SpawnEnemy itself must have set these
    // values.
    ArenaTestEnemy* e = a.Newest();
    EXPECT_TRUE(e->isAmbient);
    EXPECT_FLOAT_EQ(e->timeFactor, 0.75f);
    EXPECT_EQ(e->abilityIndex, 9);
    // The point's flags stay with the point.
    SpawnPoint* tower = a.Point({0, 110, 0}, true, true, true);
    // The point has all three flags set and the template none, so a flag found on this enemy would
    // have come from the point.
    ArenaTestEnemy* plain =
        tower->SpawnEnemy(*a.Enemy("Plain"), 0, false, 0, 0, -1)->GetComponent<ArenaTestEnemy>();
    EXPECT_FALSE(plain->isTower || plain->isSecondFloor || plain->isOutOfScreen || plain->isAmbient);
}

TEST(SpawnPourer, NeverDrawnWhileEveryPlaceIsTakenAndDrawnAgainOnceOneIsFree) {
    Arena a;
    a.ContractPoints();
    PourerPoint* left = a.Pourer({-150, 59, 0});
    PourerPoint* right = a.Pourer({150, 59, 0});
    SpawnController* s = a.Build();
    s->enemies = {a.Enemy("Grunt"), a.Enemy("Pourer"), a.Enemy("Archer")};
    s->pourerIndex = 1;
    a.Frames(1);
    ASSERT_TRUE(left->GetIsFree() && right->GetIsFree()) << "free from the first frame";

    auto pourers = [&](int draws) {
        int n = 0;
        for (int i = 0; i < draws; ++i)
            if (eng::Object* o = s->CreateOne(false); o && o->name() == "Pourer") ++n;
        return n;
    };
    left->SetIsFree(false);
    right->SetIsFree(false);
    EXPECT_FALSE(s->IsFreePourerPoint());
    EXPECT_EQ(pourers(300), 0);
    // A draw that hits the barred pourer is made again and not given up as null, so each of the
    // 300 calls yields an enemy.
    EXPECT_EQ(a.made.size(), 300u) << "another template is drawn instead";

    right->SetIsFree(true);  // a pourer died
    EXPECT_TRUE(s->IsFreePourerPoint());
    // An even draw among three templates gives about 100 pourers in 300, so 50 leaves wide room
    // for chance. One free place is enough for all of them, as making the enemy does not take the
    // place by itself.
    EXPECT_GT(pourers(300), 50);
}

TEST(SpawnPourer, OnlyThePourerInTheListAndNoPlaceMakesNothingRatherThanHanging) {
    Arena a;
    a.ContractPoints();
    PourerPoint* only = a.Pourer({-150, 59, 0});
    SpawnController* s = a.Build();
    s->enemies = {a.Enemy("Pourer")};
    s->pourerIndex = 0;
    a.Frames(1);
    only->SetIsFree(false);
    EXPECT_EQ(s->CreateOne(false), nullptr);
}

TEST(SpawnPourer, TheNearestFreePlaceIsHandedOutAndARunFreesThemAll) {
    Arena a;
    a.ContractPoints();
    PourerPoint* left = a.Pourer({-150, 59, 0});
    PourerPoint* mid = a.Pourer({20, 59, 0});
    PourerPoint* right = a.Pourer({150, 59, 0});
    SpawnController* s = a.Build();
    s->enemies = {a.Enemy("Grunt")};
    a.Frames(1);

    // From x 100 the places at 150, 20 and -150 are 50, 80 and 250 away in x, and each one taken
    // passes the answer to the next.
    EXPECT_EQ(s->GetFreePourerPoint({100, 10, 0}), right);
    right->SetIsFree(false);
    EXPECT_EQ(s->GetFreePourerPoint({100, 10, 0}), mid);
    mid->SetIsFree(false);
    EXPECT_EQ(s->GetFreePourerPoint({100, 10, 0}), left);
    left->SetIsFree(false);
    EXPECT_EQ(s->GetFreePourerPoint({100, 10, 0}), nullptr);
    // 10000 and beyond counts as nowhere.
    left->SetIsFree(true);
    // The one free place, at x -150, is 10150 away in x from here but 9150 away from x 9000.
    EXPECT_EQ(s->GetFreePourerPoint({10000, 59, 0}), nullptr);
    EXPECT_EQ(s->GetFreePourerPoint({9000, 59, 0}), left);

    mid->SetIsFree(false);
    // Mid and right are taken at this point; the start of a run has to free them before it
    // returns, as no frame follows.
    a.gc->StartGame();
    EXPECT_TRUE(left->GetIsFree() && mid->GetIsFree() && right->GetIsFree());
}

}  // namespace
}  // namespace arena_test
