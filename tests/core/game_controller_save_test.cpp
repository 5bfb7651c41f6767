// When the game controller writes the save file, what each write holds, and that nothing else
// writes. Writes are counted on the save folder itself.
#include <gtest/gtest.h>

#include <functional>

#include "game_controller_doubles.h"
#include "support/param_names.h"

namespace spine {
namespace {

// Each row: an operation of a launched game, frames run after it, the writes it must cause and
// what the file then holds (compared with the record before the operation).
struct SaveCase {
    const char* name;
    std::function<void(SpineTest&, GameController&)> action;
    int frames;
    int writes;
    std::function<void(const SerializableData& before, const SerializableData& written)> check;
};

class SavePoints : public SpineTest, public ::testing::WithParamInterface<SaveCase> {
public:
    // Give the test body access to the fixture's protected members.
    ChallengeDouble& Board() { return *challenge; }
    ShopDouble& Shop() { return *shop; }
    void Run(int n) { Frames(n); }
};

TEST_P(SavePoints, WriteOnlyWhereTheGameSays) {
    const SaveCase& c = GetParam();
    Launch();
    ASSERT_EQ(watch->Take(), 1);  // the launch
    const SerializableData before = watch->Read();
    c.action(*this, *gc);
    Frames(c.frames);
    EXPECT_EQ(watch->Take(), c.writes);
    if (c.check) c.check(before, watch->Read());
}

const auto kNoCheck = std::function<void(const SerializableData&, const SerializableData&)>();

INSTANTIATE_TEST_SUITE_P(
    Table, SavePoints,
    ::testing::Values(
        SaveCase{"mute music", [](SpineTest&, GameController& g) { g.Mute(true); }, 1, 1,
                 [](const SerializableData& b, const SerializableData& w) {
                     EXPECT_NE(w.isMusicMuted, b.isMusicMuted);
                     EXPECT_EQ(w.isSoundMuted, b.isSoundMuted);
                 }},
        SaveCase{"mute sound", [](SpineTest&, GameController& g) { g.Mute(false); }, 1, 1,
                 [](const SerializableData& b, const SerializableData& w) {
                     EXPECT_NE(w.isSoundMuted, b.isSoundMuted);
                     EXPECT_EQ(w.isMusicMuted, b.isMusicMuted);
                 }},
        SaveCase{"a challenge completed during a run",
                 [](SpineTest& t, GameController& g) {
                     g.StartGame();
                     static_cast<SavePoints&>(t).Board().Complete(1);
                 },
                 1, 1,
                 [](const SerializableData& b, const SerializableData& w) {
                     EXPECT_EQ(w.completedChallengesSum, b.completedChallengesSum + 1);
                     EXPECT_TRUE(w.challenges[1].isCompleted);
                     EXPECT_EQ(w.challenges[1].challengeNumber, 0);
                 }},
        SaveCase{"a challenge replaced after a video",
                 [](SpineTest& t, GameController&) { static_cast<SavePoints&>(t).Board().ReplaceWithAd(2); },
                 1, 1,
                 [](const SerializableData& b, const SerializableData& w) {
                     EXPECT_EQ(w.completedChallengesSum, b.completedChallengesSum);
                     EXPECT_EQ(w.challenges[2].challengeNumber, 1);  // 0 left the pool
                     EXPECT_EQ(w.remainingHardChallenges.size(), 19u);
                 }},
        SaveCase{"an ability equipped", [](SpineTest&, GameController& g) { g.SetAbility(1); }, 1, 1,
                 [](const SerializableData&, const SerializableData& w) { EXPECT_EQ(w.activeAbility, 1); }},
        SaveCase{
            "an ability bought", [](SpineTest&, GameController& g) { g.BuyAbility(1); }, 1, 1,
            [](const SerializableData&, const SerializableData& w) { EXPECT_EQ(w.ownedAbilities[1], 2); }},
        SaveCase{"the star counter finished", [](SpineTest&, GameController& g) { g.SaveStars(40); }, 1, 1,
                 [](const SerializableData&, const SerializableData& w) {
                     EXPECT_EQ(w.stars, 40);
                     EXPECT_EQ(w.totalStars, 40);
                 }},
        SaveCase{"a double-reward video: the shop counts again and saves",
                 [](SpineTest& t, GameController& g) {
                     static_cast<SavePoints&>(t).Shop().rewardStars = 9;
                     g.RewardedAdFinished(true, 3);
                 },
                 140, 1, [](const SerializableData&, const SerializableData& w) { EXPECT_EQ(w.stars, 9); }},
        // Nothing else writes.
        SaveCase{"start, pause and resume",
                 [](SpineTest&, GameController& g) {
                     g.StartGame();
                     g.PauseGame();
                     g.ResumeGame();
                 },
                 60, 0, kNoCheck},
        SaveCase{"kills, combos and refills",
                 [](SpineTest&, GameController& g) {
                     g.StartGame();
                     g.SetHealthAbility();
                     for (int k = 0; k < 300; ++k) g.EnemyKilled(k % 11, k % 2 == 0, k % 5 == 0, {});
                     g.ComboMade(40);
                     g.FillLife(false);
                 },
                 60, 0, kNoCheck},
        SaveCase{"the board's end-of-run set waits for the stars save",
                 [](SpineTest&, GameController& g) {
                     g.SaveChallenges(g.data.challenges, -1, &g.data.remainingEasyChallenges, nullptr,
                                      nullptr, false);
                 },
                 60, 0, kNoCheck},
        SaveCase{"statistics, slow motion, menu and videos without a result",
                 [](SpineTest&, GameController& g) {
                     g.SetStats();
                     g.TriggerSlowDown(0.2f);
                     g.PrepareToStart();
                     g.ShowRewardedAd(2);
                     g.RewardedAdFinished(false, 2);
                     g.RewardedAdFinished(false, 3);
                     g.TriggerAd(true, false);
                 },
                 600, 0, kNoCheck}),
    [](const ::testing::TestParamInfo<SaveCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

// The end of a run writes once, half a second of game time after its bookkeeping, and again when
// the shop has counted the reward; the first write holds the statistics and level, the second the
// wallet, the experience and the next challenge set.
TEST_F(SpineTest, TheEndOfARunWritesTwiceAtItsTwoMoments) {
    Launch();
    watch->Take();
    gc->StartGame();
    for (int k = 0; k < 25; ++k) gc->EnemyKilled(3, true, false, {});  // 5 stars
    for (int k = 0; k < 100; ++k) gc->ComboMade(k + 3);                // 100 experience
    challenge->Complete(0);
    ASSERT_EQ(watch->Take(), 1);
    challenge->current[2].challengeData = 5;  // progress the record has not seen yet
    RealJump(36.0);                           // 6 stars
    std::vector<float> damage(11, 0.0f);
    damage[4] = 12.5f;
    gc->GameOver(damage, {}, false);
    GameSeconds(gc->deathWait);
    EXPECT_TRUE(gc->gameOver);
    EXPECT_EQ(watch->Take(), 0);  // bookkeeping done, nothing written yet
    EXPECT_EQ(gc->data.gameNumber, 1);
    Frames(31);
    EXPECT_EQ(watch->Take(), 0);
    Frames(1);
    ASSERT_EQ(watch->Take(), 1);

    SerializableData first = watch->Read();
    EXPECT_EQ(first.gameNumber, 1);
    EXPECT_EQ(first.killSum, 25);
    EXPECT_EQ(first.highScoreKill, 25);
    EXPECT_EQ(first.highScoreTime, 36.0f);
    EXPECT_EQ(first.killSpecificEnemies[3], 25);
    EXPECT_EQ(first.damageFromEnemies[4], 12.5f);
    EXPECT_EQ(first.comboSum, 100);
    EXPECT_EQ(first.biggestCombo, 102);
    EXPECT_EQ(first.level, 2);  // 111 experience on the way
    EXPECT_EQ(first.ownedAbilities[2], 1);
    EXPECT_EQ(first.exp, 0);  // experience waits for the stars save
    EXPECT_EQ(first.stars, 0);
    // The finished run's set, as the board had it at the end.
    EXPECT_TRUE(first.challenges[0].isCompleted);
    EXPECT_EQ(first.challenges[2].challengeData, 5);

    // The board's next set was handed over 0.1 s after the end; the game-over screen now lets the
    // shop count the 11 stars over 2 s.
    ASSERT_TRUE(gc->waitingNewChallenges);
    shop->canEnumerate = true;
    Frames(127);
    EXPECT_EQ(watch->Take(), 0);
    Frames(3);
    ASSERT_EQ(watch->Take(), 1);
    SerializableData second = watch->Read();
    EXPECT_EQ(second.stars, 11);
    EXPECT_EQ(second.totalStars, 11);
    EXPECT_EQ(second.exp, 111);
    EXPECT_FALSE(second.challenges[0].isCompleted);
    EXPECT_EQ(second.challenges[0].challengeNumber, 1);  // drawn for the completed easy slot
    EXPECT_EQ(second.remainingEasyChallenges.size(), 25u);
    EXPECT_FALSE(gc->waitingNewChallenges);
    EXPECT_EQ(gc->waitingExp, 0);
    EXPECT_EQ(Count("challenge.ChallengesSaved"), 1);
}

// The stars save takes the board's next set as it stands at the save: progress a tracker made on a
// carried-over challenge after the hand-over is kept.
TEST_F(SpineTest, TheStarsSaveKeepsProgressMadeAfterTheHandOver) {
    Launch();
    gc->StartGame();
    challenge->current[1].isOneRun = false;
    RealJump(10);
    gc->GameOver(std::vector<float>(11, 0.0f), {}, false);
    GameSeconds(gc->deathWait + 0.2);
    ASSERT_TRUE(gc->waitingNewChallenges);
    challenge->next[1].challengeData += 7;
    watch->Take();
    gc->SaveStars(0);
    ASSERT_EQ(watch->Take(), 1);
    EXPECT_EQ(watch->Read().challenges[1].challengeData, 7);
}

// Each row: stars handed to SaveStars with the wallet at 30 and 40 experience waiting.
struct StarsCase {
    int stars, wallet, totalStars, exp;
};
class SaveStarsTable : public SpineTest, public ::testing::WithParamInterface<StarsCase> {};
TEST_P(SaveStarsTable, WalletTotalAndCappedExperience) {
    SerializableData d = SaveAndLoad::GiveInitialValues();
    d.stars = 30;
    d.totalStars = 100;
    d.exp = 3180;
    Seed(d);
    Launch();
    gc->waitingExp = 40;
    gc->SaveStars(GetParam().stars);
    EXPECT_EQ(gc->data.stars, GetParam().wallet);
    EXPECT_EQ(gc->data.totalStars, GetParam().totalStars);
    EXPECT_EQ(gc->data.exp, GetParam().exp);
    EXPECT_EQ(gc->waitingExp, 0);
}
INSTANTIATE_TEST_SUITE_P(Table, SaveStarsTable,
                         ::testing::Values(StarsCase{50, 50, 120, 3200},  // a gain counts into the total
                                           StarsCase{10, 10, 100, 3200},  // spending does not
                                           StarsCase{30, 30, 100, 3200}),
                         [](const auto& i) { return testsupport::Name("Stars", i.param.stars); });

// Level-ups at the end of a run. Each row: the record's experience, level and ability states before
// the run, the run's kills and combos, and what the run unlocks.
struct LevelCase {
    const char* name;
    int exp, level;
    std::vector<int> owned;
    int kills, combos;
    int newLevel;
    std::vector<std::string> unlocks;
    int barExp;
};
class LevelUps : public SpineTest, public ::testing::WithParamInterface<LevelCase> {};
TEST_P(LevelUps, UnlockEachNewLevelsAbilityInAscendingOrder) {
    const LevelCase& c = GetParam();
    SerializableData d = SaveAndLoad::GiveInitialValues();
    d.exp = c.exp;
    d.level = c.level;
    d.ownedAbilities = IntList(std::vector<std::int32_t>(c.owned.begin(), c.owned.end()), 11);
    Seed(d);
    Launch();
    gc->StartGame();
    for (int k = 0; k < c.kills; ++k) gc->EnemyKilled(0, true, false, {});
    for (int k = 0; k < c.combos; ++k) gc->ComboMade(3);
    RealJump(1);
    calls.clear();
    gc->GameOver(std::vector<float>(11, 0.0f), {}, false);
    GameSeconds(gc->deathWait);

    std::vector<std::string> unlocks;
    for (auto& l : calls)
        if (l.rfind("shop.UnlockAbility", 0) == 0) unlocks.push_back(l);
    EXPECT_EQ(unlocks, c.unlocks);
    EXPECT_EQ(gc->data.level, c.newLevel);
    for (std::size_t i = 0; i < 11; ++i) {
        const bool unlocked = std::find(c.unlocks.begin(), c.unlocks.end(),
                                        "shop.UnlockAbility " + std::to_string(i)) != c.unlocks.end();
        EXPECT_EQ(gc->data.ownedAbilities[i], unlocked ? 1 : c.owned[i]) << "ability " << i;
    }
    EXPECT_EQ(Count("ui.SetExpBar " + std::to_string(c.barExp) + " " + std::to_string(c.level) + " 0"), 1);
    EXPECT_EQ(gc->data.exp, c.exp);  // experience itself waits for the stars save
}
const std::vector<int> kFresh{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
INSTANTIATE_TEST_SUITE_P(
    Table, LevelUps,
    ::testing::Values(LevelCase{"one threshold", 90, 1, kFresh, 0, 20, 2, {"shop.UnlockAbility 2"}, 110},
                      LevelCase{"two thresholds at once",
                                90,
                                1,
                                kFresh,
                                250,
                                150,
                                3,
                                {"shop.UnlockAbility 2", "shop.UnlockAbility 3"},
                                290},
                      LevelCase{"no threshold", 0, 1, kFresh, 0, 99, 1, {}, 99},
                      LevelCase{"the last level; the bar stops at the cap",
                                3190,
                                9,
                                {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
                                0,
                                100,
                                10,
                                {"shop.UnlockAbility 10"},
                                3200},
                      LevelCase{"a bought ability is never put back on sale",
                                95,
                                1,
                                {2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
                                0,
                                10,
                                2,
                                {},
                                105}),
    [](const ::testing::TestParamInfo<LevelCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST_F(SpineTest, SaveChallengesKeepsPoolsAndSlotsApart) {
    Launch();
    watch->Take();
    // The end-of-run replacement: pools now, the set waits, nothing written.
    IntList easy{5, 6};
    std::vector<Challenge> next = gc->data.challenges;
    next[0].challengeNumber = 6;
    gc->SaveChallenges(next, -1, &easy, nullptr, nullptr, false);
    EXPECT_EQ(gc->data.remainingEasyChallenges, easy);
    EXPECT_EQ(gc->data.remainingMediumChallenges.size(), 28u);  // "none" leaves a pool alone
    ASSERT_TRUE(gc->waitingNewChallenges);
    EXPECT_EQ((*gc->waitingNewChallenges)[0].challengeNumber, 6);
    EXPECT_NE(gc->data.challenges[0].challengeNumber, 6);

    // A slot changed during play: only that slot goes into the record.
    std::vector<Challenge> now = gc->data.challenges;
    now[0].challengeData = 9;
    now[2].challengeData = 4;
    now[2].isCompleted = true;
    gc->SaveChallenges(now, 2, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(gc->data.challenges[2].challengeData, 4);
    EXPECT_EQ(gc->data.challenges[0].challengeData, 0);
    EXPECT_EQ(gc->data.completedChallengesSum, 1);
    // A slot that does not exist changes and writes nothing.
    gc->SaveChallenges(now, 3, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(gc->data.completedChallengesSum, 1);
    EXPECT_EQ(watch->Take(), 1);
}

}  // namespace
}  // namespace spine
