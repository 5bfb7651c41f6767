// A run as the game controller sees it: the start, the run clock over pauses, kills and refills,
// the end-of-run arithmetic, the slow-motion death, one more chance and the interstitial schedule.
#include <gtest/gtest.h>

#include <cctype>

#include "game_controller_doubles.h"
#include "support/param_names.h"

namespace spine {
namespace {

// Copies the calls recorded from index `start` on. A test takes `calls.size()` as its mark, acts,
// then compares the tail, so launch and earlier steps don't have to be listed. `start` must not
// exceed the current size, so a mark taken before `calls.clear()` can't be used after it.
std::vector<std::string> From(const std::vector<std::string>& calls, std::size_t start) {
    return {calls.begin() + static_cast<std::ptrdiff_t>(start), calls.end()};
}

TEST_F(SpineTest, StartGameResetsTheRunMakesTheBodyAndTellsEveryoneInOrder) {
    Launch();
    // Every field set here differs from what a fresh controller holds; otherwise the zero and
    // false checks below would pass even if StartGame reset nothing.
    gc->killSum = 9;
    gc->currentEnemiesKilled[3] = 2;
    gc->comboSum = 4;
    gc->gameOver = gc->hasQuit = true;
    gc->healthAbilityOn = gc->lifeFilled = true;
    gc->currentGameTime = 12;
    // Twenty seconds spent before the start, which the run clock must not include: it has to read
    // 0 right after StartGame.
    RealJump(20);
    gc->SetAbility(5);  // the shop equips: the selector hands it on at the next start
    // Drops what the launch recorded, because the comparison below covers the whole list and not a
    // tail.
    calls.clear();
    gc->StartGame();
    // The body is made inside StartGame, so its Awake comes first and the other parts are told
    // when a player already exists.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"player.Awake", "ui.StartGame", "ability.StartGame 5", "spawn.Create",
                                        "audio.SetMusic 1", "challenge.StartGame", "shop.StartGame"}));
    ASSERT_NE(Body(), nullptr);
    EXPECT_EQ(Body()->object().tag(), "Player");
    EXPECT_EQ(gc->killSum, 0);
    EXPECT_EQ(gc->comboSum, 0);
    EXPECT_EQ(gc->currentEnemiesKilled, std::vector<std::int32_t>(11, 0));
    EXPECT_FALSE(gc->gameOver);
    EXPECT_FALSE(gc->hasQuit);
    EXPECT_EQ(gc->currentGameTime, 0);
    EXPECT_NEAR(gc->GetCurrentTime(), 0, 1e-6);
    // Left alone by a run start: the ability selection arms the refill after this.
    EXPECT_TRUE(gc->healthAbilityOn);
    // A refill of an earlier run does not count for this run's fill-life challenges.
    EXPECT_FALSE(gc->lifeFilled);
}

// ---------------------------------------------------------------- the run clock

struct ClockStep {
    // Run calls nothing on the controller; it just lets the step's seconds pass.
    enum Op { Run, Pause, Resume } op;
    double seconds;  // real time that passes after the step
};
struct ClockCase {
    const char* name;
    std::vector<ClockStep> steps;
    float clock;  // at the end (-1 while paused)
};
class RunClock : public SpineTest, public ::testing::WithParamInterface<ClockCase> {};

// A step's action comes first and its seconds pass afterwards, so {Pause, 100} means a hundred
// seconds spent paused. The row {Run 3}, {Pause 100}, {Resume 2} takes 105 real seconds and the
// clock must read 3 + 2 = 5.
TEST_P(RunClock, RealTimeWithEveryPauseLeftOut) {
    Launch();
    RealJump(7);  // the menu's time does not count
    gc->StartGame();
    for (const ClockStep& s : GetParam().steps) {
        if (s.op == ClockStep::Pause) gc->PauseGame();
        if (s.op == ClockStep::Resume) gc->ResumeGame();
        RealJump(s.seconds);
        // Checked after every step, so a repeated pause call must leave the reading at -1 as well.
        if (gc->isPaused) {
            EXPECT_EQ(gc->GetCurrentTime(), -1.0f);
        }
    }
    // The tolerance has to stay below one frame, 1/64 s or about 0.0156: the one-frame pause row
    // would read 3.0156 instead of 3 if the pause were counted, and a wider tolerance would let
    // that through.
    EXPECT_NEAR(gc->GetCurrentTime(), GetParam().clock, 0.01);
}
using S = ClockStep;
// The repeated calls are the delicate rows. If a second pause moved the pause's start, five paused
// seconds would leak in and the clock would read 6 instead of 1. If a second resume subtracted the
// five seconds again, it would read -2 instead of 3.
INSTANTIATE_TEST_SUITE_P(
    Table, RunClock,
    ::testing::Values(ClockCase{"running", {{S::Run, 12.5}}, 12.5f},
                      ClockCase{"paused reads -1", {{S::Run, 3}, {S::Pause, 50}}, -1},
                      ClockCase{"a pause is left out", {{S::Run, 3}, {S::Pause, 100}, {S::Resume, 2}}, 5},
                      ClockCase{"a one-frame pause", {{S::Run, 3}, {S::Pause, 1.0 / 64}, {S::Resume, 0}}, 3},
                      ClockCase{"a five-hour pause", {{S::Run, 1}, {S::Pause, 18000}, {S::Resume, 1}}, 2},
                      ClockCase{"several pauses",
                                {{S::Run, 1}, {S::Pause, 10}, {S::Resume, 1}, {S::Pause, 20}, {S::Resume, 1}},
                                3},
                      ClockCase{"a second pause call keeps the first",
                                {{S::Run, 1}, {S::Pause, 5}, {S::Pause, 5}, {S::Resume, 0}},
                                1},
                      ClockCase{"a second resume call takes nothing away",
                                {{S::Run, 1}, {S::Pause, 5}, {S::Resume, 2}, {S::Resume, 0}},
                                3}),
    [](const ::testing::TestParamInfo<ClockCase>& info) {
        // googletest accepts letters, digits and underscores in parameter names, so other
        // characters become underscores: "paused reads -1" turns into "paused_reads__1". Two row
        // names must not become equal this way, since names within a suite have to be unique.
        std::string n;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST_F(SpineTest, PauseStopsGameTimeAndResumeTellsEachPart) {
    Launch();
    gc->StartGame();
    std::size_t mark = calls.size();
    gc->PauseGame();
    EXPECT_EQ(From(calls, mark), (std::vector<std::string>{"challenge.PauseGame", "audio.SetVolume 1"}));
    EXPECT_EQ(world.clock().timeScale(), 0);
    EXPECT_TRUE(Body()->isPaused);
    const double before = world.clock().time();
    // At time scale 0 a frame adds nothing to game time, which is why the exact comparison of
    // doubles below holds.
    Frames(30);
    EXPECT_EQ(world.clock().time(), before);
    mark = calls.size();
    gc->ResumeGame();
    EXPECT_EQ(From(calls, mark),
              (std::vector<std::string>{"audio.SetVolume 0", "ui.ResumeGame", "challenge.ResumeGame"}));
    EXPECT_EQ(world.clock().timeScale(), 1);
    EXPECT_FALSE(Body()->isPaused);
}

// ---------------------------------------------------------------- kills

// Each row: kills in a run, whether the health ability is on, and the refills they bring.
struct RefillCase {
    int kills;
    bool healthAbility;
    int refills;
};
class KillRefills : public SpineTest, public ::testing::WithParamInterface<RefillCase> {};
TEST_P(KillRefills, EveryHundredAndFiftiethKillUnderTheHealthAbility) {
    Launch();
    // Has to be set before StartGame: that call is when the selected ability becomes
    // `healthAbilityOn`.
    ability->activeAbility = GetParam().healthAbility ? 2 : 0;
    gc->StartGame();
    EXPECT_EQ(gc->healthAbilityOn, GetParam().healthAbility);
    for (int k = 0; k < GetParam().kills; ++k) gc->EnemyKilled(1, true, false, {});
    EXPECT_EQ(Count("player.FillLife 1"), GetParam().refills);
    EXPECT_EQ(gc->lifeFilled, GetParam().refills > 0);
}
// The rows sit on both sides of each threshold. 300 kills bring two refills, one at 150 and one at
// 300, while 299 still bring one. Without the ability, reaching 150 or 300 brings none.
INSTANTIATE_TEST_SUITE_P(Table, KillRefills,
                         ::testing::Values(RefillCase{149, true, 0}, RefillCase{150, true, 1},
                                           RefillCase{151, true, 1}, RefillCase{299, true, 1},
                                           RefillCase{300, true, 2}, RefillCase{150, false, 0},
                                           RefillCase{300, false, 0}),
                         [](const auto& i) {
                             return testsupport::Name("Kills", i.param.kills, "Ability",
                                                      i.param.healthAbility);
                         });

TEST_F(SpineTest, TheHealthAbilityLastsOneRun) {
    Launch();
    ability->activeAbility = 2;
    // A full run with the ability on. StartGame leaves `healthAbilityOn` as it finds it, so the
    // flag has to be dropped when this run ends, or the 150 kills below would bring a refill.
    PlayRun(10);
    ability->activeAbility = 0;
    gc->StartGame();
    for (int k = 0; k < 150; ++k) gc->EnemyKilled(1, true, false, {});
    EXPECT_EQ(Count("player.FillLife 1"), 0);
}

TEST_F(SpineTest, KillsAreCountedByTypeByCauseAndOnTheHud) {
    Launch();
    gc->StartGame();
    struct Kill {
        int id;
        bool byPlayer, escaping;
    };
    // IDs 0 and 10 are the ends of the counted range, -1 and 11 lie just outside. Three of the six
    // are not by the player (10, 10 and -1) and two are escaping (the second 10 and the 4), which
    // gives the 3 and 2 checked below.
    for (Kill k : {Kill{0, true, false}, Kill{10, false, false}, Kill{10, false, true}, Kill{4, true, true},
                   Kill{-1, false, false}, Kill{11, true, false}})
        gc->EnemyKilled(k.id, k.byPlayer, k.escaping, {1, 2, 3});
    EXPECT_EQ(gc->killSum, 6);
    EXPECT_EQ(gc->killSumByEnemies, 3);
    EXPECT_EQ(gc->escapingEnemiesKilled, 2);
    std::vector<std::int32_t> all(11, 0), byEnemies(11, 0);
    all[0] = 1, all[10] = 2, all[4] = 1;
    byEnemies[10] = 2;
    EXPECT_EQ(gc->currentEnemiesKilled, all);  // IDs outside 0..10 count only in the total
    EXPECT_EQ(gc->currentEnemiesKilledByEnemies, byEnemies);
    EXPECT_EQ(ui->killCount, 6);
    // A kill with an ID outside the range still starts a combo on the body, so all six count here.
    EXPECT_EQ(Body()->combosStarted, 6);
    EXPECT_EQ(Body()->lastComboAt, (eng::Vec3{1, 2, 3}));
}

TEST_F(SpineTest, CombosRaiseTheBestAndTheRunsCount) {
    Launch();
    gc->data.biggestCombo = 5;
    gc->StartGame();
    // `comboSum` counts the combos made, six here, and not their sizes. The best of 5 is unchanged
    // by 3, 4 and 5, rises with 7, and the 6 after it must not lower it.
    for (int m : {3, 4, 5, 3, 7, 6}) gc->ComboMade(m);
    EXPECT_EQ(gc->comboSum, 6);
    EXPECT_EQ(gc->data.biggestCombo, 7);
}

// ---------------------------------------------------------------- the end of a run

// Each row: the run (kills, real seconds, combos, quit after pausing), the record's bests before
// it, and what the run gives: stars, experience, the stored best time and the results mark.
struct EndCase {
    const char* name;
    int kills;
    double seconds;
    int combos;
    bool quit;
    float bestTime;
    int bestKill;
    // The rows agree with kills / 5 plus seconds / 6, each rounded down: 14 kills in 35 s give 2 +
    // 5 = 7 stars. Experience is the stars plus the number of combos, capped at 150, so 200 combos
    // make it 7 + 150 = 157.
    int starReward, waitingExp;
    float storedBestTime;
    // The mark is 1 for a best time, 2 for a best kill count, 3 for both and 0 for neither.
    int shownSeconds, mark;
};
class EndOfRun : public SpineTest, public ::testing::WithParamInterface<EndCase> {};
TEST_P(EndOfRun, StarsExperienceBestsAndMarks) {
    const EndCase& c = GetParam();
    SerializableData d = SaveAndLoad::GiveInitialValues();
    d.highScoreTime = c.bestTime;
    d.highScoreKill = c.bestKill;
    // A nonzero start shows that the run's time is added to the total and does not replace it.
    d.sumTime = 100;
    Seed(d);
    Launch();
    gc->StartGame();
    for (int k = 0; k < c.kills; ++k) gc->EnemyKilled(k % 11, true, false, {});
    for (int k = 0; k < c.combos; ++k) gc->ComboMade(3);
    RealJump(c.seconds);
    // While paused GetCurrentTime reads -1, so a quit has to get its time from the moment of the
    // pause. The three seconds would show up in `sumTime` if they were counted.
    if (c.quit) {
        gc->PauseGame();
        RealJump(3);  // the quit confirmation takes a while: not part of the run
    }
    gc->GameOver(std::vector<float>(11, 0.0f), {}, c.quit);
    // A quit finishes inside GameOver. A death's results come after `deathWait` seconds of game
    // time, so checking earlier would find nothing filled in.
    if (!c.quit) GameSeconds(gc->deathWait);
    EXPECT_EQ(gc->starReward, c.starReward);
    EXPECT_EQ(gc->waitingExp, c.waitingExp);
    EXPECT_NEAR(gc->data.highScoreTime, c.storedBestTime, 1e-4);
    // A death adds whole seconds and a quit adds the fraction too: from 100, a death at 12.9 s
    // gives 112 and a quit at 12.7 s gives 112.7.
    EXPECT_NEAR(gc->data.sumTime, 100 + (c.quit ? c.seconds : static_cast<int>(c.seconds)), 1e-4);
    EXPECT_EQ(gc->data.highScoreKill, std::max(c.kills, c.bestKill));
    EXPECT_EQ(shop->rewardStars, c.starReward);
    ASSERT_EQ(results->fills.size(), 1u);
    EXPECT_EQ(results->fills[0].time, c.shownSeconds);
    EXPECT_EQ(results->fills[0].kills, c.kills);
    EXPECT_EQ(results->fills[0].record, c.mark);
    EXPECT_EQ(Count("shop.StartRewardStars " + std::to_string(c.starReward)), 1);
}
// The time rows show that whole seconds are compared with the stored best. A death at 12.9 s
// counts as 12, which loses to 12.4 and beats 11.9. A quit at 12.7 s is also compared as 12, so it
// loses to 12.4, but when it wins against 11.9 it stores 12.7.
INSTANTIATE_TEST_SUITE_P(
    Table, EndOfRun,
    ::testing::Values(
        EndCase{"14 kills in 35 s", 14, 35, 0, false, 0, 0, 7, 7, 35, 35, 3},
        EndCase{"combos add at most 150", 14, 35, 200, false, 100, 100, 7, 157, 100, 35, 0},
        EndCase{"combos under the cap all count", 0, 5.5, 149, false, 100, 100, 0, 149, 100, 5, 0},
        EndCase{"whole divisions round down", 9, 11.9, 0, false, 100, 100, 2, 2, 100, 11, 0},
        EndCase{"a death at 12.9 s keeps a best of 12.4", 0, 12.9, 0, false, 12.4f, 0, 2, 2, 12.4f, 12, 0},
        EndCase{"a death at 12.9 s beats a best of 11.9", 0, 12.9, 0, false, 11.9f, 0, 2, 2, 12, 12, 1},
        EndCase{"a quit keeps its fraction", 0, 12.7, 0, true, 11.9f, 0, 2, 2, 12.7f, 12, 1},
        EndCase{"a quit at 12.7 s keeps a best of 12.4 and shows no record", 0, 12.7, 0, true, 12.4f, 0, 2, 2,
                12.4f, 12, 0},
        EndCase{"more kills than the best: kill mark only", 30, 2, 0, false, 100, 29, 6, 6, 100, 2, 2},
        EndCase{"as many kills as the best: no mark", 30, 2, 0, false, 100, 30, 6, 6, 100, 2, 0}),
    [](const ::testing::TestParamInfo<EndCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST_F(SpineTest, TheDeathRunsInSlowMotionForThreeQuartersOfASecondOfGameTime) {
    Launch();
    gc->StartGame();
    gc->EnemyKilled(2, true, false, {});
    RealJump(20);
    std::vector<float> damage(11, 0.0f);
    // One recognisable value at one index, so the results check below notices a list that is lost,
    // shifted or summed.
    damage[7] = 3.5f;
    std::size_t mark = calls.size();
    gc->GameOver(damage, {12, -4}, false);
    EXPECT_EQ(From(calls, mark), (std::vector<std::string>{"camera.ZoomOnPlayer 0.8 12 -4 1",
                                                           "audio.GameOver", "ui.GameOver 0"}));
    EXPECT_EQ(world.clock().timeScale(), gc->deathTimeScale);
    EXPECT_STREQ(gc->ScreenState(), "dying");
    Frames(191);  // 0.746 s of game time, 2.98 s of real time
    EXPECT_FALSE(gc->gameOver);
    EXPECT_EQ(world.clock().timeScale(), gc->deathTimeScale);
    mark = calls.size();
    // The 192nd frame completes the wait: 192 / 64 = 3 s of real time, at a quarter of the speed
    // 0.75 s of game time.
    Frames(1);
    EXPECT_EQ(world.clock().timeScale(), 1);
    EXPECT_TRUE(gc->gameOver);
    EXPECT_FALSE(gc->hasQuit);
    EXPECT_STREQ(gc->ScreenState(), "ending");
    // The run's parts are told after the wait, not at the moment of death. Twenty seconds and one
    // kill earn 20 / 6 = 3 stars and the same experience, hence the 3 in the last two calls.
    EXPECT_EQ(From(calls, mark),
              (std::vector<std::string>{"camera.GameOver", "challenge.GameOver 0", "spawn.GameOver 0",
                                        "ui.SetExpBar 3 1 0", "shop.StartRewardStars 3"}));
    ASSERT_EQ(results->fills.size(), 1u);
    EXPECT_EQ(results->fills[0].damage, damage);
    EXPECT_EQ(results->fills[0].killed[2], 1);
    GameSeconds(0.5);
    EXPECT_STREQ(gc->ScreenState(), "menu");
}

TEST_F(SpineTest, AQuitSkipsTheSlowMotion) {
    Launch();
    gc->StartGame();
    RealJump(12.7);
    gc->PauseGame();
    // Take returns the writes since its previous call, so this discards the launch's write and the
    // counts below belong to the quit.
    watch->Take();
    std::size_t mark = calls.size();
    gc->GameOver(std::vector<float>(11, 0.0f), {5, 5}, true);
    EXPECT_TRUE(gc->gameOver);  // at once
    EXPECT_TRUE(gc->hasQuit);
    EXPECT_NEAR(gc->currentGameTime, 12.7, 1e-4);
    EXPECT_EQ(Count("camera.ZoomOnPlayer 0.8 5 5 1"), 0);
    EXPECT_EQ(From(calls, mark)[0], "camera.GameOver");
    // Brings the time scale back from 0 so that game time passes again. 31 frames are 0.484 s and
    // must write nothing; the 32nd reaches 0.5 s.
    gc->ResumeGame();
    Frames(31);
    EXPECT_EQ(watch->Take(), 0);
    Frames(1);
    EXPECT_EQ(watch->Take(), 1);  // half a second after the quit
}

// ---------------------------------------------------------------- one more chance

TEST_F(SpineTest, AWatchedVideoRevivesAndTheVideoDoesNotCountOnTheClock) {
    Launch();
    gc->StartGame();
    RealJump(10);
    gc->GameOver(std::vector<float>(11, 0.0f), {}, false);
    Frames(128);  // 0.5 s of game time, 2 s of real time
    watch->Take();
    gc->ShowRewardedAd(1);
    EXPECT_EQ(Count("ad.ShowAd 1 1"), 1);
    EXPECT_EQ(world.clock().timeScale(), 0);
    RealJump(30);  // the video
    Frames(64);
    EXPECT_FALSE(gc->gameOver);  // no game time passed: still dying
    std::size_t mark = calls.size();
    // Reviving leaves the run paused, which is why the board and the audio get their pause calls
    // here; play goes on with the ResumeGame further down.
    gc->RewardedAdFinished(true, 1);
    EXPECT_EQ(From(calls, mark),
              (std::vector<std::string>{"camera.OneMoreChance", "ui.OneMoreChance", "challenge.PauseGame",
                                        "audio.SetVolume 1", "audio.OneMoreChance"}));
    EXPECT_TRUE(Body()->oneMoreChance);
    // A watched video restarts the interstitial count and sets its limit to 5.
    EXPECT_EQ(gc->adCounter, 0);
    EXPECT_EQ(gc->adLimit, 5);
    EXPECT_TRUE(gc->isPaused);
    Frames(1);
    EXPECT_FALSE(gc->oneMoreChance);  // the end-of-run routine saw it and ended
    Frames(400);
    EXPECT_FALSE(gc->gameOver);
    EXPECT_EQ(gc->data.gameNumber, 0);
    EXPECT_EQ(watch->Take(), 0);
    // One star is what ten seconds would have earned (10 / 6, rounded down), so this call would
    // mean the revived death was paid out after all.
    EXPECT_EQ(Count("shop.StartRewardStars 1"), 0);

    gc->ResumeGame();
    EXPECT_NEAR(gc->GetCurrentTime(), 12, 1e-3);  // 10 s of play and 2 s of dying
    RealJump(6);
    gc->GameOver(std::vector<float>(11, 0.0f), {}, false);
    GameSeconds(gc->deathWait);
    EXPECT_TRUE(gc->gameOver);
    // 12 s on the clock at the revival plus 6 more. The video's 30 s and the frames around it are
    // missing from the sum.
    EXPECT_EQ(gc->currentGameTime, 18);
    // The death that was revived did not count as a run; this one does.
    EXPECT_EQ(gc->adCounter, 1);
}

TEST_F(SpineTest, ASkippedVideoLetsTheDeathGoOnAtNormalSpeed) {
    Launch();
    gc->StartGame();
    const int limit = gc->adLimit;
    gc->GameOver(std::vector<float>(11, 0.0f), {}, false);
    Frames(64);  // 0.25 s of game time
    gc->ShowRewardedAd(1);
    RealJump(5);
    gc->RewardedAdFinished(false, 1);
    EXPECT_EQ(world.clock().timeScale(), 1);
    // 31 frames at full speed are 0.484 s, and with the 0.25 s before the video that makes 0.734
    // s, just short of 0.75. Two more frames pass it. At the slow-motion speed the run would still
    // be far from over.
    Frames(31);  // 0.48 s: 0.73 s in all
    EXPECT_FALSE(gc->gameOver);
    Frames(2);
    EXPECT_TRUE(gc->gameOver);
    EXPECT_FALSE(Body()->oneMoreChance);
    EXPECT_EQ(gc->adLimit, limit);
}

// A video started after the death wait is over can no longer revive: time was not stopped for
// it, and its reward must not leave a one-more-chance flag that would swallow the next death.
TEST_F(SpineTest, AVideoFinishedAfterTheDeathWaitDoesNotRevive) {
    Launch();
    gc->StartGame();
    gc->GameOver(std::vector<float>(11, 0.0f), {}, false);
    GameSeconds(gc->deathWait);
    ASSERT_TRUE(gc->gameOver);
    gc->ShowRewardedAd(1);
    EXPECT_EQ(world.clock().timeScale(), 1);
    gc->RewardedAdFinished(true, 1);
    EXPECT_FALSE(gc->oneMoreChance);
    EXPECT_FALSE(Body()->oneMoreChance);
    EXPECT_EQ(Count("ui.OneMoreChance"), 0);
    EXPECT_FALSE(gc->isPaused);
    GameSeconds(0.5);
    PlayRun(5);
    // Both runs are counted. A flag left over from the late video would have ended the second
    // death's routine early and kept this at 1.
    EXPECT_EQ(gc->data.gameNumber, 2);
}

TEST_F(SpineTest, OtherVideosGoToTheBoardAndTheShop) {
    Launch();
    // Set away from 5 so that a change is visible. A skipped video must leave it alone, whichever
    // type it was.
    gc->adLimit = 3;
    gc->RewardedAdFinished(false, 2);
    EXPECT_EQ(Count("challenge.AdCompleted 0"), 1);
    EXPECT_EQ(gc->adLimit, 3);
    gc->RewardedAdFinished(true, 2);
    EXPECT_EQ(Count("challenge.AdCompleted 1"), 1);
    EXPECT_EQ(gc->adLimit, 5);
    gc->adLimit = 3;
    shop->rewardStars = 4;
    gc->RewardedAdFinished(false, 3);
    // A skipped video of type 2 is still reported to the board, with 0, whereas the shop hears
    // nothing of a skipped type 3.
    EXPECT_EQ(Count("shop.EnumerateRewardStars 4"), 0);
    gc->RewardedAdFinished(true, 3);
    EXPECT_EQ(Count("shop.EnumerateRewardStars 4"), 1);
    EXPECT_EQ(gc->adLimit, 5);
    EXPECT_EQ(gc->adCounter, 0);
}

// ---------------------------------------------------------------- interstitials

TEST_F(SpineTest, TheInterstitialFollowsEverySecondRunSixSecondsAfterADeath) {
    Launch();
    // The controller draws 2 or 3 at creation, so the limit is fixed here to make the schedule
    // predictable.
    gc->adLimit = 2;
    PlayRun(5);
    Frames(64 * 10);
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 0);  // never after the first run
    PlayRun(5);
    // Reaching the limit clears the counter and draws a new limit at the run's end, before the
    // video is shown.
    EXPECT_EQ(gc->adCounter, 0);
    EXPECT_TRUE(gc->adLimit == 2 || gc->adLimit == 3);
    // 350 frames are 5.47 s, with the half second before them 5.97 s. The three frames that follow
    // bring it to 6.02 s.
    Frames(64 * 6 - 32 - 2);  // the run's end was half a second ago
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 0);
    Frames(3);
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 1);
}

TEST_F(SpineTest, AfterAQuitFourSecondsAndOnlyOnceTheServiceIsReady) {
    Launch();
    gc->adLimit = 1;
    PlayRun(5, true);
    // The same margin around four seconds: 222 frames and the half second make 3.97 s, three more
    // frames 4.02 s.
    Frames(64 * 4 - 32 - 2);  // the run's end was half a second ago
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 0);
    Frames(3);
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 1);

    // A service that is not ready keeps the wait going; a later run's wait replaces it, so the
    // service, once ready, shows one video and not one per waiting run.
    ad->ready = false;
    for (int run = 0; run < 2; ++run) {
        gc->adLimit = 1;
        PlayRun(5, true);
        // Five seconds outlast the four-second delay, so each run's wait is already held up by the
        // service alone when the next run ends.
        Frames(64 * 5);
    }
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 1);
    ad->ready = true;
    Frames(2);
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 2);
    // A second wait left alive would show its video during this second.
    Frames(64);
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 2);
}

TEST_F(SpineTest, AWatchedRewardedVideoPutsTheNextInterstitialFiveRunsAway) {
    Launch();
    gc->adLimit = 2;
    PlayRun(5);
    // The counter stands at 1 of 2 here, so without this video the very next run would bring the
    // interstitial. It goes back to 0 of 5, and the fifth run below is the one that reaches the
    // limit.
    gc->RewardedAdFinished(true, 3);
    for (int run = 1; run <= 4; ++run) PlayRun(5);
    Frames(64 * 7);
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 0);
    PlayRun(5);
    Frames(64 * 7);
    EXPECT_EQ(Count("ad.ShowAd 0 -1"), 1);
}

// ---------------------------------------------------------------- the rest

TEST_F(SpineTest, SlowDownHalvesGameTimeForRealSeconds) {
    Launch();
    gc->TriggerSlowDown(1);
    EXPECT_EQ(world.clock().timeScale(), 0.5f);
    // The second is measured in real time, 64 frames. Measured in the halved game time it would
    // last 128 frames, and the check after 65 would fail.
    Frames(63);
    EXPECT_EQ(world.clock().timeScale(), 0.5f);
    Frames(2);
    EXPECT_EQ(world.clock().timeScale(), 1);
    // A pause that begins meanwhile is not ended by it.
    gc->StartGame();
    gc->TriggerSlowDown(1);
    gc->PauseGame();
    // Past the slow-down's end, which must not set the scale back to 1 while the game is paused.
    Frames(70);
    EXPECT_EQ(world.clock().timeScale(), 0);
}

TEST_F(SpineTest, TheStatisticsScreenGetsTheLifetimeFigures) {
    SerializableData d = SaveAndLoad::GiveInitialValues();
    // The two times have fractions to show that the screen gets them rounded down: 3725.8 as 3725
    // and, below, 301.9 as 301. The other figures differ from one another, so a mix-up in their
    // order would be noticed.
    d.sumTime = 3725.8f;
    d.killSum = 1234;
    d.killSpecificEnemies[6] = 99;
    d.damageFromEnemies[1] = 7.25f;
    d.highScoreKill = 88;
    d.highScoreTime = 301.9f;
    d.gameNumber = 41;
    d.completedChallengesSum = 12;
    d.biggestCombo = 17;
    d.comboSum = 230;
    d.totalStars = 5000;
    Seed(d);
    Launch();
    gc->SetStats();
    ASSERT_EQ(stats->fills.size(), 1u);
    EXPECT_EQ(stats->fills[0].time, 3725);
    EXPECT_EQ(stats->fills[0].kills, 1234);
    EXPECT_EQ(stats->fills[0].killed, d.killSpecificEnemies);
    EXPECT_EQ(stats->fills[0].damage, d.damageFromEnemies);
    // The lifetime figures carry no record mark; -1 sets them apart from a run without a record,
    // which gives 0.
    EXPECT_EQ(stats->fills[0].record, -1);
    ASSERT_EQ(stats->extras.size(), 1u);
    EXPECT_EQ(stats->extras[0], (std::vector<int>{88, 301, 41, 12, 17, 230, 5000}));
}

}  // namespace
}  // namespace spine
