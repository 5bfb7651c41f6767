// The run's enemy stream, test mode, the menu's ambient enemies and the health-pack clock.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "arena_fixture.h"
#include "platform/render/SpriteRenderer.h"

namespace arena_test {
namespace {

// One percent above a single frame keeps floating-point rounding from failing a wait that ends a
// whole frame late.
constexpr double kSlack = Arena::kFrame * 1.01;  // a wait ends in the first frame at or after it

// Builds the expected log line with default stream formatting, so SpawnLine(60, 1.625f, 0.25f,
// "Grunt") gives "spawn t=60 interval=1.625 timeFactor=0.25 enemy=Grunt". It is compared as a
// whole, so a change in field order, spacing or number format in the spawner's log breaks the
// test.
std::string SpawnLine(float t, float interval, float timeFactor, const std::string& enemy) {
    std::ostringstream o;
    o << "spawn t=" << t << " interval=" << interval << " timeFactor=" << timeFactor << " enemy=" << enemy;
    return o.str();
}

TEST(SpawnStream, FirstEnemyATenthOfASecondIntoTheRunThenTwoSecondsLater) {
    Arena a;
    a.ContractPoints();
    a.Build()->enemies = {a.Enemy("Grunt")};
    a.gc->StartGame();
    EXPECT_TRUE(a.spawner->isCreating);

    // Each wait is measured from the previous event: the first from the start of the run, the
    // second from the first enemy. The clock argument 0 keeps the interval at its starting value
    // of 2 s.
    EXPECT_NEAR(a.WaitForStreamSpawn(0), 0.1, kSlack);
    EXPECT_EQ(a.made.size(), 1u);
    EXPECT_NEAR(a.WaitForStreamSpawn(0), 2.0, kSlack);
    EXPECT_EQ(a.made.size(), 2u);

    // The dump must agree with the two spawns above: two enemies, the interval and time factor
    // that belong to clock 0, and -1 because no ability index was set.
    nlohmann::json dump;
    a.world.Dump(dump);
    const nlohmann::json& d = dump["spawner"];
    EXPECT_EQ(d["isCreating"], true);
    EXPECT_EQ(d["isCreatingAmbient"], false);
    EXPECT_EQ(d["abilityIndex"], -1);
    EXPECT_EQ(d["enemies"], 2);
    EXPECT_EQ(d["lastInterval"], 2.0);
    EXPECT_EQ(d["lastTimeFactor"], 0.0);
}

// The rows fit a ramp where the factor is the clock divided by 240, held between 0 and 1, and the
// interval is 2 - 1.5 * factor. At clock 60 that is 0.25 and 2 - 0.375 = 1.625 s; at 300 the
// factor stays at 1 and the interval at 0.5 s.
TEST(SpawnStream, PauseAndTimeFactorFollowTheRunClock) {
    struct Row {
        float clock, timeFactor, interval;
    };
    // -1 is the paused reading: it counts as the run's start, never as a negative ramp.
    const Row rows[] = {{0, 0, 2},      {60, 0.25f, 1.625f}, {120, 0.5f, 1.25f},
                        {240, 1, 0.5f}, {300, 1, 0.5f},      {-1, 0, 2}};
    Arena a;
    a.ContractPoints();
    a.Build()->enemies = {a.Enemy("Grunt")};
    a.gc->StartGame();
    // Uses up the first enemy, whose wait is the short 0.1 s, so the rows measure only the regular
    // interval.
    a.WaitForStreamSpawn(0);

    for (const Row& row : rows) {
        SCOPED_TRACE("run clock " + std::to_string(row.clock));
        // Two waits are needed for each row. This one still lasts the interval chosen under the
        // previous row, and the enemy that ends it is the first to be made at the new reading; the
        // interval picked at that moment shows only in the wait that follows.
        a.WaitForStreamSpawn(row.clock);  // made with the clock at the reading
        ASSERT_NE(a.Newest(), nullptr);
        EXPECT_FLOAT_EQ(a.Newest()->timeFactor, row.timeFactor);
        EXPECT_FLOAT_EQ(a.spawner->lastInterval, row.interval);
        EXPECT_EQ(a.log.back(), SpawnLine(row.clock, row.interval, row.timeFactor, "Grunt"));
        EXPECT_NEAR(a.WaitForStreamSpawn(row.clock), row.interval, kSlack);
    }
}

TEST(SpawnStream, StopsAtItsNextWakeUpOnceTheFlagIsCleared) {
    Arena a;
    a.ContractPoints();
    a.Build()->enemies = {a.Enemy("Grunt")};
    a.gc->StartGame();
    a.WaitForStreamSpawn(0);
    // Cleared while the stream sleeps. The 6 s that follow are three times its 2 s interval, so a
    // stream that ignored the flag would have added enemies.
    a.spawner->isCreating = false;
    a.GameSeconds(6);
    EXPECT_EQ(a.made.size(), 1u);
}

// The old stream would wake about 1.5 s after the restart and find the flag raised again, so the
// flag alone cannot tell it to end. The spawner has to know which stream is the current one.
TEST(SpawnStream, ANewRunTakesOverFromAnOldStreamStillAsleep) {
    Arena a;
    a.ContractPoints();
    a.Build()->enemies = {a.Enemy("Grunt")};
    a.gc->StartGame();
    a.WaitForStreamSpawn(0);  // the old stream now sleeps 2 s
    a.spawner->isCreating = false;
    a.GameSeconds(0.5);
    a.gc->StartGame();  // the flag is up again before the old stream wakes
    // Drops the first run's enemy so the count covers the new run alone. Nothing of the new run is
    // lost, because its first enemy comes 0.1 s later.
    a.made.clear();
    // Enemies come at 0.1, 2.1 and 4.1 s and the fourth is due at 6.1 s, so stopping at 6.05 s
    // leaves exactly three.
    a.GameSeconds(6.05);
    // One stream: 0.1 s, then every 2 s -> 3 enemies in 6 s (two streams would make about 6).
    EXPECT_EQ(a.made.size(), 3u);
}

TEST(SpawnTestMode, SpawnsTheChosenTemplateOnlyOnceOrAtFullSpeed) {
    struct Row {
        const char* name;
        bool createOnlyOne, maxTimeFactor;
        int testEnemyIndex;
        // Bounds rather than an exact count: the lower one proves that the stream keeps going, and
        // an upper one of 1 or 0 proves that it stops or never makes anything.
        std::size_t minCount, maxCount;
        float timeFactor;
        const char* enemy;
    };
    // With the clock pinned at 60 the regular factor is 60 / 240 = 0.25. The single enemy is
    // expected with 0, the factor of clock 0, since it comes at once, and full speed forces 1
    // whatever the clock says. Index 7 lies beyond the two templates, so its name and factor are
    // never compared.
    const Row rows[] = {
        {"every enemy is the test template", false, false, 1, 3, 100, 0.25f, "Archer"},
        {"only one, at once", true, false, 1, 1, 1, 0, "Archer"},
        {"full speed", false, true, 0, 3, 100, 1, "Grunt"},
        {"out of range index spawns nothing", false, false, 7, 0, 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Arena a;
        a.ContractPoints();
        SpawnController* s = a.Build();
        s->enemies = {a.Enemy("Grunt"), a.Enemy("Archer")};
        s->isTest = true;
        s->createOnlyOne = row.createOnlyOne;
        s->maxTimeFactor = row.maxTimeFactor;
        s->testEnemyIndex = row.testEnemyIndex;
        a.gc->StartGame();
        for (int i = 0; i < 6 * 128; ++i) a.PinnedFrame(60);

        EXPECT_GE(a.made.size(), row.minCount);
        EXPECT_LE(a.made.size(), row.maxCount);
        for (auto& e : a.made) {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->object().name(), row.enemy);
            EXPECT_FLOAT_EQ(e->timeFactor, row.timeFactor);
        }
    }
}

// The pourer needs a free place and the test has just one, which is taken. Index 0 shows that the
// check applies to the pourer's own index and does not block the other templates.
TEST(SpawnTestMode, ATestPourerWithNoFreePlaceIsNotMadeButOtherTestTemplatesAre) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index == 1 ? "test template is the pourer" : "test template is not the pourer");
        Arena a;
        a.ContractPoints();
        PourerPoint* place = a.Pourer({-150, 59, 0});
        SpawnController* s = a.Build();
        s->enemies = {a.Enemy("Grunt"), a.Enemy("Pourer")};
        s->pourerIndex = 1;
        s->isTest = true;
        s->testEnemyIndex = index;
        a.Frames(1);
        place->SetIsFree(false);
        // CreateOne is called directly, without a run, so the outcome is all or nothing: ten
        // refusals for the pourer, ten enemies for the other template.
        for (int i = 0; i < 10; ++i) s->CreateOne(false);
        EXPECT_EQ(a.made.size(), index == 1 ? 0u : 10u);
    }
}

TEST(SpawnAmbient, MenuEnemiesComeAtOnceThenEveryFewWholeSecondsFromTheGroundAndBalconies) {
    Arena a;
    a.ContractPoints();
    // The template is flagged as a tower enemy on purpose, to show that the ambient stream picks
    // its places without regard to that flag.
    a.Build(true)->enemies = {a.Enemy("TowerGuard", {{"isTower", true}})};
    a.Frames(1);  // the launch: illumination and the ambient stream
    EXPECT_TRUE(a.spawner->isCreatingAmbient);
    EXPECT_TRUE(a.spawner->isIlluminating);
    ASSERT_EQ(a.made.size(), 1u);
    a.GameSeconds(40);

    // The first enemy comes at once and the rests last at most 9 s, so 40 s hold at least four
    // more: 4 * 9 = 36.
    ASSERT_GE(a.made.size(), 5u);
    std::set<double> xs;
    for (std::size_t i = 0; i < a.made.size(); ++i) {
        ArenaTestEnemy* e = a.made[i].get();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isAmbient);
        // Never a tower point (y 110), whatever the template's flag says.
        EXPECT_LT(e->transform().position().y, 100);
        // The first enemy has no predecessor to measure from. For the others the gap must be a
        // whole number of seconds from 1 to 9, with one frame of tolerance for the wake-up.
        if (i > 0) {
            double gap = e->madeAt - a.made[i - 1]->madeAt;
            EXPECT_NEAR(gap, std::round(gap), kSlack);
            EXPECT_GE(std::round(gap), 1);
            EXPECT_LE(std::round(gap), 9);
        }
    }
    // By now the launch's illumination has ended, and the ambient enemies have left the run
    // stream's own counter untouched.
    EXPECT_FALSE(a.spawner->isIlluminating);
    EXPECT_EQ(a.spawner->streamCount, 0);
}

TEST(SpawnAmbient, ARunSendsTheMenuEnemiesAwayWithTheAbilityIndexAndEndsTheAmbientStream) {
    Arena a;
    a.ContractPoints();
    a.Build(true)->enemies = {a.Enemy("Grunt")};
    // No rest is longer than 9 s, so 12 s guarantee a second ambient enemy.
    a.GameSeconds(12);
    const std::size_t ambient = a.made.size();
    ASSERT_GE(ambient, 2u);

    // Set before the run starts, because the menu enemies must carry the index when they are sent
    // away, and the run's enemies must get the same one.
    a.spawner->SetAbilityIndex(3);
    a.gc->StartGame();
    EXPECT_FALSE(a.spawner->isCreatingAmbient);
    for (std::size_t i = 0; i < ambient; ++i) {
        ASSERT_TRUE(a.made[i]);
        EXPECT_TRUE(a.made[i]->isEscaping);
        EXPECT_EQ(a.made[i]->abilityIndex, 3);
    }
    // Longer than the 9 s an ambient rest can last, so an ambient stream that had survived the
    // start would have made an enemy by now.
    a.GameSeconds(12);
    for (std::size_t i = ambient; i < a.made.size(); ++i) {
        ASSERT_TRUE(a.made[i]);
        EXPECT_FALSE(a.made[i]->isAmbient) << "ambient enemy made after the run started";
        EXPECT_EQ(a.made[i]->abilityIndex, 3);
    }
}

TEST(SpawnAmbient, AMenuPreparedAgainSoonAfterARunHasOneAmbientStream) {
    Arena a;
    a.ContractPoints();
    a.Build(true)->enemies = {a.Enemy("Grunt")};
    a.Frames(1);
    a.GameSeconds(0.5);
    a.gc->StartGame();  // the first ambient stream sleeps on, 1 to 9 s
    // Ends the run's own stream at its first wake-up, 0.1 s in, so that its enemies cannot disturb
    // the spacing measured below.
    a.spawner->isCreating = false;
    a.GameSeconds(0.25);
    a.gc->StartRoutine(a.spawner->CreateAmbient());  // back in the menu 0.75 s after the launch
    const std::size_t before = a.made.size();
    a.GameSeconds(40);

    // A single stream makes its enemies whole seconds apart; a second one, started 0.75 s off
    // the first, would not.
    ASSERT_GE(a.made.size(), before + 4);
    // Starts one past the count taken before the wait, so no gap reaches back to an enemy from
    // before the return to the menu.
    for (std::size_t i = before + 1; i < a.made.size(); ++i) {
        double gap = a.made[i]->madeAt - a.made[i - 1]->madeAt;
        EXPECT_NEAR(gap, std::round(gap), kSlack) << "enemy " << i;
    }
}

TEST(SpawnIllumination, EnemiesMadeWhileTheArenaLightsUpStartDark) {
    Arena a;
    a.ContractPoints();
    nlohmann::json sprite = nlohmann::json::array({{{"type", "SpriteRenderer"}}});
    a.Build()->enemies = {a.Enemy("Grunt", nlohmann::json::object(), sprite)};
    // Started by hand with 6 s, so the enemy made after 2 s appears a third of the way through and
    // must still be below half brightness.
    a.spawner->StartRoutine(a.spawner->Illuminate(6));
    a.GameSeconds(2);
    ASSERT_NE(a.spawner->CreateOne(true), nullptr);
    a.Frames(1);
    auto* dark = a.Newest()->object().GetComponent<eng::SpriteRenderer>();
    ASSERT_NE(dark, nullptr);
    EXPECT_LT(dark->color.r, 0.5f);

    // The spawn point owns the brightening; the enemy going first must not hurt it.
    a.world.Destroy(&a.Newest()->object());
    // Together with the 2 s before it this passes the 6 s of the illumination, so the next enemy
    // must start at full colour.
    a.GameSeconds(5);
    EXPECT_FALSE(a.spawner->isIlluminating);
    ASSERT_NE(a.spawner->CreateOne(true), nullptr);
    a.Frames(1);
    EXPECT_FLOAT_EQ(a.Newest()->object().GetComponent<eng::SpriteRenderer>()->color.r, 1.0f);
}

TEST(SpawnHealthPack, OneAboutEveryMinuteAndAQuarterFromHighUpWhileTheRunLasts) {
    struct Row {
        float clock;
        double earliest, latest;  // the wait, in game seconds: [earliest, latest)
    };
    // The window is 20 s wide at both readings and moves 10 s later by clock 240, so packs get
    // rarer as the run goes on.
    const Row rows[] = {{0, 65, 85}, {240, 75, 95}};
    // A coarse step keeps many minutes of waiting cheap, and a quarter of a second is exact in
    // binary, so the sums do not drift.
    constexpr double kStep = 0.25;
    for (const Row& row : rows) {
        SCOPED_TRACE("run clock " + std::to_string(row.clock));
        Arena a;
        a.ContractPoints();
        SpawnController* s = a.Build();
        s->healthPack = a.Template("Pack", {{"name", "Pack"}});
        // The flag is raised by hand instead of through StartGame, so the pack routine runs
        // without the enemy stream.
        s->isCreating = true;
        a.SetRunClock(row.clock);
        s->StartRoutine(s->CreateHealthPack());
        double last = a.GameTime(), shortest = 1e9, longest = 0;
        for (int pack = 0; pack < 8; ++pack) {
            eng::Object* made = nullptr;
            // The limit of 100 s lies above the longest wait of 95 s, so a pack that never comes
            // fails the test instead of hanging it.
            while (!made && a.GameTime() - last < 100) {
                // Moved forward before each tick by the step about to pass, so that the time since
                // the start equals the row's reading again inside the tick.
                a.gc->startTime = static_cast<float>(a.Now() + kStep) - row.clock;  // held at the reading
                a.world.Tick(kStep);
                made = a.world.Find("Pack");
            }
            ASSERT_NE(made, nullptr);
            const double waited = a.GameTime() - last;
            last = a.GameTime();
            shortest = std::min(shortest, waited);
            longest = std::max(longest, waited);
            eng::Vec3 p = made->transform().position();
            EXPECT_EQ(p.y, 250);
            EXPECT_EQ(p.z, 0);
            // The horizontal place is a whole number from -250 to 249.
            EXPECT_EQ(p.x, std::floor(p.x));
            EXPECT_GE(p.x, -250);
            EXPECT_LE(p.x, 249);
            // Renamed so the next search for "Pack" cannot find this one again and report a wait
            // of one step.
            made->SetName("Landed");
        }
        EXPECT_GE(shortest, row.earliest);
        // A pack is noticed only at the end of a tick, up to one step after it was due, hence the
        // extra step on the upper bound.
        EXPECT_LT(longest, row.latest + kStep);
        EXPECT_GT(longest - shortest, 4) << "the wait is drawn anew for each pack";
    }
}

TEST(SpawnHealthPack, NoPackAfterTheRunEndsAndNoFussWithoutATemplate) {
    Arena a;
    a.ContractPoints();
    SpawnController* s = a.Build();
    s->isCreating = true;
    s->StartRoutine(s->CreateHealthPack());  // no template: the clock runs, nothing is made
    // 800 ticks of 0.25 s make 200 s, enough for at least two waits to run out with no template
    // set. The front() in the next check is evaluated only when that check fails, so an empty list
    // is no problem.
    for (int i = 0; i < 4 * 200; ++i) a.world.Tick(0.25);
    EXPECT_TRUE(a.warnings.empty()) << a.warnings.front();

    s->healthPack = a.Template("Pack", {{"name", "Pack"}});
    a.world.Tick(0.25);
    // The flag falls while the routine sleeps. The 100 s that follow are longer than any wait, so
    // the routine wakes within them and must make nothing.
    s->isCreating = false;
    for (int i = 0; i < 4 * 100; ++i) a.world.Tick(0.25);
    EXPECT_EQ(a.world.Find("Pack"), nullptr);
}

}  // namespace
}  // namespace arena_test
