// The game controller's creation and launch: the record it reads, what each collaborator is handed
// before the first frame and in which order, and a scene where collaborators are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game_controller_doubles.h"
#include "platform/Input.h"
#include "support/param_names.h"

namespace spine {
namespace {

// Notes the first frame hook of the scene, so the launch calls can be checked to come before it.
struct FrameProbe : eng::Component {
    bool seen = false;
    void Update() override {
        if (!seen) Note("frame");
        seen = true;
    }
};

SerializableData Played() {
    SerializableData d = SaveAndLoad::GiveInitialValues();
    d.isFirstPlay = false;
    d.isMusicMuted = true;
    d.stars = 77;
    d.exp = 120;
    d.level = 2;
    d.activeAbility = 1;
    d.ownedAbilities[1] = 2;
    d.ownedAbilities[2] = 1;
    d.challenges[1].challengeNumber = 4;
    d.challenges[1].challengeData = 3;
    return d;
}

using GameLaunch = SpineTest;

TEST_F(GameLaunch, EveryCollaboratorGetsItsPartBeforeTheFirstFrameInOrder) {
    Seed(Played());
    world.CreateObject("Probe")->AddComponent<FrameProbe>();
    Launch();

    EXPECT_EQ(calls, (std::vector<std::string>{"spawn.Illuminate 6", "ui.Illuminate 5",
                                               "ui.SetExpBar 120 2 1", "audio.SetInitialMute 2",
                                               "challenge.SetInitialData", "shop.SetData 77 1 120 11",
                                               "camera.ScanLevel", "spawn.CreateAmbient", "frame"}));
    EXPECT_EQ(ability->activeAbility, 1);
    EXPECT_FALSE(world.input().multiTouchEnabled());
    // The board works on the record's own pools and gets the record's challenges.
    EXPECT_EQ(challenge->pools[0], &gc->data.remainingEasyChallenges);
    EXPECT_EQ(challenge->pools[1], &gc->data.remainingMediumChallenges);
    EXPECT_EQ(challenge->pools[2], &gc->data.remainingHardChallenges);
    EXPECT_EQ(challenge->current[1].challengeData, 3);
    EXPECT_EQ(gc->maxExp, 3200);
}

TEST_F(GameLaunch, TheShopsRestoreIsTheOneWriteOfALaunch) {
    Launch();
    EXPECT_EQ(watch->Take(), 1);
    SerializableData written = watch->Read();
    SerializableData expected = SaveAndLoad::GiveInitialValues();
    expected.isFirstPlay = false;              // cleared at launch, stored by the first save
    expected.challenges = challenge->current;  // the board's first draws are the record's
    EXPECT_EQ(written, expected);
    ASSERT_TRUE(gc->lastSaved());
    EXPECT_EQ(*gc->lastSaved(), written);

    Frames(120);
    EXPECT_EQ(watch->Take(), 0);
}

TEST_F(GameLaunch, NoShopMeansNoWriteAtLaunch) {
    Cast cast;
    cast.shop = false;
    Launch(cast);
    Frames(10);
    EXPECT_EQ(watch->Take(), 0);
    EXPECT_EQ(gc->maxExp, 0);
}

// Each row: the record's mute flags and the number the audio controller gets.
struct MuteCase {
    bool musicMuted, soundMuted;
    int value;
};
class LaunchMute : public SpineTest, public ::testing::WithParamInterface<MuteCase> {};
TEST_P(LaunchMute, OneNumberForBothSettings) {
    SerializableData d = SaveAndLoad::GiveInitialValues();
    d.isMusicMuted = GetParam().musicMuted;
    d.isSoundMuted = GetParam().soundMuted;
    Seed(d);
    Launch();
    EXPECT_EQ(Count("audio.SetInitialMute " + std::to_string(GetParam().value)), 1);
}
INSTANTIATE_TEST_SUITE_P(Table, LaunchMute,
                         ::testing::Values(MuteCase{false, false, 3}, MuteCase{true, false, 2},
                                           MuteCase{false, true, 1}, MuteCase{true, true, 0}),
                         [](const auto& i) {
                             return testsupport::Name("Music", !i.param.musicMuted, "Sound",
                                                      !i.param.soundMuted);
                         });

TEST_F(GameLaunch, ASettingOffIgnoresTheFileAndTheLaunchOverwritesIt) {
    Seed(Played());
    world.CreateObject("Shop")->AddComponent<ShopDouble>();
    eng::Object* o = world.CreateObject("GameController");
    o->SetActive(false);
    gc = o->AddComponent<GameController>();
    gc->isSerialized = false;
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(gc->data.stars, 0);
    EXPECT_EQ(watch->Take(), 1);
    EXPECT_EQ(watch->Read().stars, 0);
}

TEST_F(GameLaunch, CountersStartEmptyAndTheInterstitialGapIsTwoOrThree) {
    std::set<int> limits;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        eng::World w(eng::WorldOptions{seed, true});
        auto* g = w.CreateObject("GameController")->AddComponent<GameController>();
        limits.insert(g->adLimit);
        EXPECT_EQ(g->adCounter, 0);
        EXPECT_EQ(g->currentEnemiesKilled, std::vector<std::int32_t>(11, 0));
        EXPECT_EQ(g->currentEnemiesKilledByEnemies, std::vector<std::int32_t>(11, 0));
        EXPECT_EQ(g->startTime, 0);
        EXPECT_FALSE(g->gameOver);
    }
    EXPECT_EQ(limits, (std::set<int>{2, 3}));
}

// A scene with nothing but the controller goes through a launch and a whole run and every entry
// point without crashing, and still keeps its record.
TEST_F(GameLaunch, AControllerAloneRunsEverything) {
    Launch(Cast::None());
    EXPECT_EQ(watch->Take(), 0);
    gc->StartGame();
    EXPECT_FALSE(gc->playerCont);
    for (int k = 0; k < 12; ++k) gc->EnemyKilled(k % 11, k % 2 == 0, k % 3 == 0, {});
    gc->ComboMade(4);
    gc->FillLife(true);
    gc->SetHealthAbility();
    gc->TriggerSlowDown(0.1f);
    Frames(10);
    gc->PauseGame();
    gc->ResumeGame();
    gc->GameOver(std::vector<float>(11, 1.0f), {3, 4}, false);
    gc->ShowRewardedAd(1);  // no bridge: time must not stop
    EXPECT_EQ(world.clock().timeScale(), gc->deathTimeScale);
    GameSeconds(gc->deathWait);
    GameSeconds(0.5);
    EXPECT_EQ(watch->Take(), 1);
    EXPECT_EQ(watch->Read().gameNumber, 1);
    EXPECT_EQ(watch->Read().killSum, 12);
    for (int type = 1; type <= 3; ++type) gc->RewardedAdFinished(true, type);
    gc->SetStats();
    gc->Mute(true);
    gc->SaveChallenges(gc->data.challenges, -1, nullptr, nullptr, nullptr, false);
    gc->SaveStars(5);
    gc->TriggerAd(false, false);
    gc->PrepareToStart();
    Frames(600);
    EXPECT_EQ(watch->Take(), 2);  // the mute and the stars
    EXPECT_EQ(watch->Read().stars, 5);
    EXPECT_TRUE(watch->Read().isMusicMuted);
}

}  // namespace
}  // namespace spine
