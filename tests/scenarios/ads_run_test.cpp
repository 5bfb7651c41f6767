// Video ads as a player meets them, through the real binary: the one-more-chance video that
// revives the body, a new challenge and the doubled star reward bought with a rewarded video,
// the interstitial after every second or third run, and what happens when a video is skipped,
// fails or no service answers at all. The scripts press the real buttons (the ad buttons, the
// video card's skip and close); `set ads.*` only says how the service behaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* kOneMoreChance = "UI/Game/OneMoreChance";
const char* kDoubleStar = "UI/GameOver/Table/DoubleStar/Button";
const char* kReplaceMedium = "UI/MainMenu/ChallengesTable/Lines/Medium/Replace";
const char* kVideoSkip = "AdVideo/Skip";
const char* kVideoClose = "AdVideo/Close";
const std::string kWarning = "The ad did not finish due to an error.";
// A rewarded video lasts 15 s (scene data); the close button shows at its end.
const char* kWatchToTheEnd = "wait 15.2\n";

// Runs are reproducible from the seed and the script, so each step replays the script so far
// and the next step can press what the last dump showed.
class Session {
public:
    Session(std::string tag, std::vector<std::string> sets = {}) : tag_(std::move(tag)) {
        args_ = {"--seed", "3", "--set", kFootSoldiers};
        for (auto& s : sets) args_.insert(args_.end(), {"--set", s});
    }
    std::vector<json> Step(const std::string& lines) {
        script_ += lines;
        dir_ = FreshDir(tag_);
        std::vector<std::string> a = args_;
        a.insert(a.end(), {"--data-dir", dir_});
        GameRun r = RunGame(a, script_, 120);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        err_ = r.err;
        return Dumps(r.out);
    }
    json Last(const std::string& lines) {
        std::vector<json> d = Step(lines + "dump\n");
        return d.empty() ? json::object() : d.back();
    }
    const std::vector<std::string>& args() const { return args_; }
    const std::string& log() const { return err_; }
    fs::path SaveFile() const { return fs::path(dir_) / SaveAndLoad::fileName; }

private:
    std::string tag_;
    std::vector<std::string> args_;
    std::string script_, dir_, err_;
};

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

UiPoint Shown(const json& dump, const char* path) {
    const UiPoint p = UiCenter(dump, path);
    EXPECT_GE(p.x, 0) << path << " is not shown";
    return p;
}

bool IsShown(const json& dump, const char* path) {
    return UiCenter(dump, path).x >= 0;
}

// From the menu: the run starts under the held finger; `seconds` later one blow kills the body.
std::string RunThenDie(UiPoint start, int seconds) {
    return HoldStart(start) + "wait 2.5\nset player.immortal 1\nwait " + std::to_string(seconds) +
           "\nset player.immortal 0\nset player.lifeloss 100 0\nwait 0.5\nup\nwait 0.05\n";
}

UiPoint StartButton(const Session& s) {
    return MenuButton(s.args(), kStartButton);
}

// ---------------------------------------------------------------- one more chance

TEST(AdsRun, OneMoreChanceWatchedToItsEndRevivesTheBodyPausedUnderTheResumeCircle) {
    Session s("ads-chance");
    const UiPoint start = StartButton(s);
    std::vector<json> d =
        s.Step("wait 6\n" + HoldStart(start) + "wait 2.5\nset player.immortal 1\nwait 5\ndump\n" +
               "set player.immortal 0\nset player.lifeloss 100 0\nwait 0.5\nup\nwait 0.05\ndump\n");
    ASSERT_EQ(d.size(), 2u);
    const double fullLife = d[0]["player"]["life"];
    const double clockBefore = d[0]["gameController"]["runClock"];
    const json& dying = d[1];
    EXPECT_EQ(dying["gameController"]["screen"], "dying");
    EXPECT_LE(dying["player"]["life"].get<double>(), 0);
    EXPECT_TRUE(dying["ui"]["hud"]["oneMoreChanceShown"]);
    const int limitBefore = dying["ads"]["adLimit"];
    EXPECT_TRUE(limitBefore == 2 || limitBefore == 3);

    // The offer pressed: the video plays with game time stopped, no close button yet.
    json playing = s.Last(TapLine(Shown(dying, kOneMoreChance)) + "wait 5\n");
    EXPECT_EQ(playing["ads"]["showing"], "rewardedVideo");
    EXPECT_EQ(playing["gameController"]["timeScale"], 0);
    EXPECT_EQ(playing["gameController"]["screen"], "dying");
    EXPECT_FALSE(IsShown(playing, kVideoClose));
    EXPECT_FALSE(IsShown(playing, kVideoSkip)) << "a rewarded video cannot be skipped";
    EXPECT_FALSE(playing["ui"]["hud"]["oneMoreChanceShown"]);

    json ended = s.Last("wait 10.2\n");
    const UiPoint close = Shown(ended, kVideoClose);
    json revived = s.Last(TapLine(close) + "wait 0.5\n");
    EXPECT_EQ(revived["ads"]["lastResult"], (json{{"placement", "rewardedVideo"}, {"result", "finished"}}));
    EXPECT_EQ(revived["ads"]["showing"], "");
    EXPECT_EQ(revived["player"]["life"], fullLife);
    EXPECT_TRUE(revived["player"]["isFollowing"]);
    EXPECT_EQ(revived["gameController"]["screen"], "paused");
    EXPECT_EQ(revived["gameController"]["timeScale"], 0);
    EXPECT_FALSE(revived["gameController"]["gameOver"]);
    EXPECT_EQ(revived["ads"]["adCounter"], 0);
    EXPECT_EQ(revived["ads"]["adLimit"], 5);
    const UiPoint circle = Shown(revived, kResumeCircle);

    // The finger on the circle: the run goes on, and the video is not on its clock.
    json running = s.Last(FingerLine("down", circle) + "wait 1\n");
    EXPECT_EQ(running["gameController"]["screen"], "running");
    EXPECT_EQ(running["player"]["life"], fullLife);
    const double clockAfter = running["gameController"]["runClock"];
    EXPECT_GT(clockAfter, clockBefore);
    EXPECT_LT(clockAfter, clockBefore + 3) << "the 15 s video counted on the run clock";
    // The life bar fills again on game time, once the run goes on.
    json later = s.Last("wait 1\n");
    EXPECT_EQ(later["healthBar"]["fill"], 1);
    EXPECT_EQ(later["gameController"]["screen"], "running");
    EXPECT_EQ(Occurrences(s.log(), kWarning), 0);
}

struct Unfinished {
    const char* name;
    const char* service;  // the service's behaviour
    bool pressSkip;       // the player presses the card's skip button
    const char* result;
    int warnings;
};

class AdsUnfinished : public ::testing::TestWithParam<Unfinished> {};

TEST_P(AdsUnfinished, OneMoreChanceNotWatchedToItsEndLetsTheDeathGoOnAndPaysNothing) {
    const Unfinished& c = GetParam();
    Session s(std::string("ads-unfinished-") + c.name, {c.service});
    const UiPoint start = StartButton(s);
    json dying = s.Last("wait 6\n" + RunThenDie(start, 3));
    const int limitBefore = dying["ads"]["adLimit"];
    std::string lines = TapLine(Shown(dying, kOneMoreChance));
    if (c.pressSkip) {
        json skippable = s.Last(lines + "wait 3.2\n");
        EXPECT_EQ(skippable["gameController"]["timeScale"], 0);
        lines = TapLine(Shown(skippable, kVideoSkip));
    } else {
        lines += "wait 1.2\n";
    }
    json after = s.Last(lines);
    EXPECT_EQ(after["ads"]["lastResult"], (json{{"placement", "rewardedVideo"}, {"result", c.result}}));
    EXPECT_EQ(after["ads"]["showing"], "");
    EXPECT_EQ(after["gameController"]["timeScale"], 1) << "the death goes on at normal speed";
    json over = s.Last("wait 4\n");
    EXPECT_TRUE(over["gameController"]["gameOver"]);
    EXPECT_FALSE(over["gameController"]["hasPlayer"]);
    EXPECT_EQ(over["gameController"]["timeScale"], 1);
    EXPECT_EQ(over["ads"]["adLimit"], limitBefore)
        << "only a video watched to its end moves the interstitials";
    EXPECT_EQ(Occurrences(s.log(), kWarning), c.warnings) << s.log();
}

INSTANTIATE_TEST_SUITE_P(Results, AdsUnfinished,
                         ::testing::Values(Unfinished{"skipped", "ads.skippable=1", true, "skipped", 0},
                                           Unfinished{"failed", "ads.fail=1", false, "failed", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- new challenge

struct Replacement {
    const char* name;
    const char* service;
    bool replaced;
};

class AdsNewChallenge : public ::testing::TestWithParam<Replacement> {};

TEST_P(AdsNewChallenge, TheReplaceButtonSwapsTheChallengeOnlyForAVideoWatchedToItsEnd) {
    const Replacement& c = GetParam();
    Session s(std::string("ads-challenge-") + c.name, {c.service});
    const UiPoint challenges = MenuButton(s.args(), kChallengesButton);
    json window = s.Last("wait 6\n" + TapLine(challenges) + "wait 0.5\n");
    ASSERT_EQ(window["ui"]["windows"], json::array({"challenges"}));
    const json before = window["challenges"]["active"];
    std::string lines = TapLine(Shown(window, kReplaceMedium));
    if (c.replaced) {
        json ended = s.Last(lines + kWatchToTheEnd);
        EXPECT_EQ(ended["ads"]["showing"], "rewardedVideo");
        lines = TapLine(Shown(ended, kVideoClose));
    } else {
        lines += "wait 1.5\n";
    }
    json after = s.Last(lines + "wait 0.5\n");
    EXPECT_EQ(after["ads"]["showing"], "");
    const json& active = after["challenges"]["active"];
    EXPECT_EQ(active[0], before[0]);
    EXPECT_EQ(active[2], before[2]);
    if (c.replaced) {
        EXPECT_NE(active[1]["number"], before[1]["number"]);
        EXPECT_EQ(active[1]["difficulty"], 1);
        const SerializableData saved = ReadSaveFile(s.SaveFile().string());
        ASSERT_EQ(saved.challenges.size(), 3u);
        EXPECT_EQ(saved.challenges[1].challengeNumber, active[1]["number"]);
        EXPECT_EQ(saved.challenges[1].challengeText, active[1]["text"]);
        EXPECT_EQ(saved.completedChallengesSum, 0) << "a bought replacement is not a completion";
        EXPECT_EQ(after["ads"]["adLimit"], 5);
    } else {
        EXPECT_EQ(active[1], before[1]);
        EXPECT_NE(after["ads"]["adLimit"], 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Results, AdsNewChallenge,
                         ::testing::Values(Replacement{"watched", "ads.fail=0", true},
                                           Replacement{"failed", "ads.fail=1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- doubled star reward

TEST(AdsRun, TheDoubleStarVideoPaysTheRunsRewardASecondTimeAndSavesIt) {
    Session s("ads-double");
    const UiPoint start = StartButton(s);
    json end = s.Last("wait 6\n" + RunThenDie(start, 13) + "wait 14\n");
    ASSERT_TRUE(end["gameController"]["gameOver"]);
    const int reward = end["shop"]["rewardStars"];
    const int wallet = end["shop"]["wallet"];
    ASSERT_GT(reward, 0) << "the run was meant to earn stars";
    EXPECT_FALSE(end["shop"]["isEnumerating"]);
    const UiPoint twice = Shown(end, kDoubleStar);

    json ended = s.Last(TapLine(twice) + kWatchToTheEnd);
    EXPECT_FALSE(IsShown(ended, kDoubleStar)) << "the offer goes once taken";
    json paid = s.Last(TapLine(Shown(ended, kVideoClose)) + "wait 8\n");
    EXPECT_EQ(paid["ads"]["lastResult"]["result"], "finished");
    EXPECT_EQ(paid["shop"]["wallet"], wallet + reward);
    EXPECT_EQ(paid["gameController"]["savedRecord"]["stars"], wallet + reward);
    EXPECT_EQ(ReadSaveFile(s.SaveFile().string()).stars, wallet + reward);
}

// ---------------------------------------------------------------- interstitials

struct Ending {
    const char* name;
    bool quit;
    double delay;  // game seconds from the run's end to the video
};

class AdsInterstitial : public ::testing::TestWithParam<Ending> {};

TEST_P(AdsInterstitial, ComesAfterTheRunThatReachesTheLimitAndNoneBefore) {
    const Ending& c = GetParam();
    Session s(std::string("ads-interstitial-") + c.name);
    const UiPoint start = StartButton(s);
    json menu = s.Last("wait 6\n");
    const int limit = menu["ads"]["adLimit"];
    ASSERT_TRUE(limit == 2 || limit == 3);

    // The runs before the limit: no video in the 12 s after each.
    UiPoint close;
    for (int run = 1; run < limit; ++run) {
        std::vector<json> d = s.Step(RunThenDie(start, 2) + Repeat("wait 0.5\ndump\n", 24));
        ASSERT_FALSE(d.empty());
        for (const json& x : d) EXPECT_EQ(x["ads"]["showing"], "") << "after run " << run;
        EXPECT_EQ(d.back()["ads"]["adCounter"], run);
        close = Shown(d.back(), kTableClose);
        s.Step(TapLine(close) + "wait 1\n");
    }

    // The last run ends by death or by a confirmed quit; the video follows after its delay.
    std::string ending;
    if (c.quit) {
        json paused = s.Last(HoldStart(start) + "wait 3\nup\nwait 0.2\n");
        json sure = s.Last(TapLine(Shown(paused, kPauseQuit)) + "wait 0.2\n");
        ending = TapLine(Shown(sure, kQuitYes));
    } else {
        ending = HoldStart(start) + "wait 3\nset player.lifeloss 100 0\nwait 0.5\nup\n";
    }
    constexpr int kSamples = 100;  // 10 s: a death takes 3.5 of them before the run ends
    std::vector<json> d = s.Step(ending + Repeat("wait 0.1\ndump\n", kSamples));
    ASSERT_GE(d.size(), static_cast<std::size_t>(kSamples));
    double endedAt = -1, shownAt = -1;
    for (auto it = d.end() - kSamples; it != d.end(); ++it) {
        const json& x = *it;
        if (endedAt < 0 && x["gameController"]["gameOver"]) endedAt = x["time"];
        if (shownAt < 0 && x["ads"]["showing"] == "video") shownAt = x["time"];
    }
    ASSERT_GE(endedAt, 0);
    ASSERT_GE(shownAt, 0) << "no interstitial after run " << limit;
    EXPECT_NEAR(shownAt - endedAt, c.delay, 0.35);
    EXPECT_EQ(d.back()["ads"]["adCounter"], 0);
    const int next = d.back()["ads"]["adLimit"];
    EXPECT_TRUE(next == 2 || next == 3);

    // An interstitial can be skipped after a few seconds; nothing comes of it.
    const double played = d.back()["ads"]["service"]["video"]["elapsed"];
    json skippable = s.Last("wait " + std::to_string(std::max(0.0, 3.2 - played)) + "\n");
    EXPECT_EQ(skippable["ads"]["showing"], "video");
    json after = s.Last(TapLine(Shown(skippable, kVideoSkip)) + "wait 0.2\n");
    EXPECT_EQ(after["ads"]["showing"], "");
    EXPECT_EQ(after["ads"]["lastResult"], (json{{"placement", "video"}, {"result", "skipped"}}));
    EXPECT_EQ(after["ads"]["rewardedFinished"], 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, AdsInterstitial,
                         ::testing::Values(Ending{"death", false, 6}, Ending{"quit", true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the back key and the sound under a video

// What a phone's video does with the back key: nothing until its close button shows, then it
// closes; the window under the video never sees the press. The game's music and sounds are
// silent under the video and come back after as the player's settings have them.
struct RewardedBack {
    const char* name;
    double watch;       // seconds of the video before the back key
    bool musicOff;      // the player turned the music off before
    bool stillShowing;  // the video is still on screen after the key
};

class AdsRewardedBack : public ::testing::TestWithParam<RewardedBack> {};

TEST_P(AdsRewardedBack, TheBackKeyOnlyClosesAnEndedVideoAndTheWindowUnderItStaysOpen) {
    const RewardedBack& c = GetParam();
    Session s(std::string("ads-back-rewarded-") + c.name);
    const UiPoint challenges = MenuButton(s.args(), kChallengesButton);
    std::vector<json> d = s.Step(std::string("wait 6\n") + (c.musicOff ? "set audio.mute music\n" : "") +
                                 TapLine(challenges) + "wait 0.5\ndump\nclick " + kReplaceMedium + "\nwait " +
                                 std::to_string(c.watch) + "\ndump\nkey back\nwait 0.3\ndump\n");
    ASSERT_EQ(d.size(), 3u);
    const json &window = d[0], &playing = d[1], &after = d[2];
    ASSERT_EQ(window["ui"]["windows"], json::array({"challenges"}));
    EXPECT_EQ(window["audio"]["isMusicOn"], !c.musicOff);
    EXPECT_FALSE(window["audio"]["musicMuted"]);

    ASSERT_EQ(playing["ads"]["showing"], "rewardedVideo");
    EXPECT_TRUE(playing["audio"]["isAdShowing"]);
    EXPECT_TRUE(playing["audio"]["musicMuted"]) << "the game's music plays under the video";
    EXPECT_TRUE(playing["audio"]["soundMuted"]);
    EXPECT_EQ(playing["audio"]["isMusicOn"], !c.musicOff) << "the video changed the player's setting";

    EXPECT_EQ(after["ui"]["windows"], json::array({"challenges"})) << "the back key reached the window";
    EXPECT_EQ(after["ui"]["backKey"], window["ui"]["backKey"]);
    const json& before = window["challenges"]["active"];
    const json& active = after["challenges"]["active"];
    if (c.stillShowing) {
        EXPECT_EQ(after["ads"]["showing"], "rewardedVideo");
        EXPECT_TRUE(after["ads"]["lastResult"].is_null());
        EXPECT_TRUE(after["audio"]["musicMuted"]);
        EXPECT_EQ(active[1], before[1]);
    } else {
        EXPECT_EQ(after["ads"]["showing"], "");
        EXPECT_EQ(after["ads"]["lastResult"], (json{{"placement", "rewardedVideo"}, {"result", "finished"}}));
        EXPECT_NE(active[1]["number"], before[1]["number"]) << "the back key's close pays like the button";
        EXPECT_FALSE(after["audio"]["isAdShowing"]);
        EXPECT_FALSE(after["audio"]["musicMuted"]);
        EXPECT_FALSE(after["audio"]["soundMuted"]);
        EXPECT_EQ(after["audio"]["isMusicOn"], !c.musicOff);
        EXPECT_EQ(after["audio"]["musicVolume"], c.musicOff ? 0 : 1) << "a muted player stays muted";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, AdsRewardedBack,
                         ::testing::Values(RewardedBack{"playing", 5, false, true},
                                           RewardedBack{"ended", 15.2, false, false},
                                           RewardedBack{"endedMusicOff", 15.2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An interstitial's back key is its skip, once the skip button shows; the game-over table
// under it stays open either way.
struct InterstitialBack {
    const char* name;
    double watch;  // seconds of the video before the back key
    bool skipped;
};

class AdsInterstitialBack : public ::testing::TestWithParam<InterstitialBack> {};

TEST_P(AdsInterstitialBack, TheBackKeySkipsOnlyOnceTheSkipButtonShows) {
    const InterstitialBack& c = GetParam();
    Session s(std::string("ads-back-interstitial-") + c.name);
    const UiPoint start = StartButton(s);
    const int limit = s.Last("wait 6\n")["ads"]["adLimit"];
    ASSERT_TRUE(limit == 2 || limit == 3);
    for (int run = 1; run < limit; ++run) {
        json over = s.Last(RunThenDie(start, 2) + "wait 12\n");
        s.Step(TapLine(Shown(over, kTableClose)) + "wait 1\n");
    }
    // The death that reaches the limit: the video comes 6 s after the run's end.
    std::vector<json> d = s.Step(RunThenDie(start, 2) + Repeat("wait 0.1\ndump\n", 100));
    auto video =
        std::find_if(d.begin(), d.end(), [](const json& x) { return x["ads"]["showing"] == "video"; });
    ASSERT_NE(video, d.end()) << "no interstitial after run " << limit;
    EXPECT_TRUE((*video)["audio"]["musicMuted"]);
    const double played = d.back()["ads"]["service"]["video"]["elapsed"];
    std::vector<json> e = s.Step("wait " + std::to_string(std::max(0.0, c.watch - played)) +
                                 "\ndump\nkey back\nwait 0.3\ndump\n");
    ASSERT_GE(e.size(), 2u);
    const json &pressed = e[e.size() - 2], &after = e.back();
    EXPECT_EQ(pressed["ads"]["service"]["video"]["canSkip"], c.skipped);
    // The table's listener arms while the video plays; the key must leave it armed.
    const json& under = pressed["ui"];
    ASSERT_FALSE(under["windows"].empty()) << "the game-over table is meant to lie under the video";
    EXPECT_EQ(after["ui"]["windows"], under["windows"]) << "the back key reached the table";
    EXPECT_EQ(after["ui"]["backKey"], under["backKey"]);
    if (c.skipped) {
        EXPECT_EQ(after["ads"]["showing"], "");
        EXPECT_EQ(after["ads"]["lastResult"], (json{{"placement", "video"}, {"result", "skipped"}}));
        EXPECT_FALSE(after["audio"]["musicMuted"]);
    } else {
        EXPECT_EQ(after["ads"]["showing"], "video");
        EXPECT_TRUE(after["audio"]["musicMuted"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, AdsInterstitialBack,
                         ::testing::Values(InterstitialBack{"beforeSkip", 1, false},
                                           InterstitialBack{"skippable", 3.3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- no service

TEST(AdsRun, WithNoServiceReadyNoAdButtonShowsAndNothingWaits) {
    Session s("ads-none", {"ads.available=0"});
    const UiPoint start = StartButton(s);
    const UiPoint challenges = MenuButton(s.args(), kChallengesButton);
    json window = s.Last("wait 6\n" + TapLine(challenges) + "wait 0.5\n");
    EXPECT_EQ(window["ui"]["windows"], json::array({"challenges"}));
    EXPECT_FALSE(IsShown(window, kReplaceMedium));
    EXPECT_EQ(window["ads"]["ready"], (json{{"video", false}, {"rewardedVideo", false}}));
    const UiPoint windowClose = Shown(window, "UI/MainMenu/ChallengesTable/Close");
    s.Step(TapLine(windowClose) + "wait 0.5\n");

    // Three runs, each death without the offer, each past the time an interstitial would come.
    for (int run = 1; run <= 3; ++run) {
        std::vector<json> d = s.Step(RunThenDie(start, 2) + "dump\n" + Repeat("wait 1\ndump\n", 14));
        ASSERT_FALSE(d.empty());
        EXPECT_FALSE(d.front()["ui"]["hud"]["oneMoreChanceShown"]) << "run " << run;
        EXPECT_FALSE(IsShown(d.front(), kOneMoreChance));
        for (const json& x : d) EXPECT_EQ(x["ads"]["showing"], "");
        EXPECT_TRUE(d.back()["gameController"]["gameOver"]);
        EXPECT_FALSE(IsShown(d.back(), kDoubleStar));
        s.Step(TapLine(Shown(d.back(), kTableClose)) + "wait 1\n");
    }
    // The game goes on as ever: a fourth run starts.
    json fourth = s.Last(HoldStart(start) + "wait 3\n");
    EXPECT_EQ(fourth["gameController"]["screen"], "running");
    EXPECT_EQ(Occurrences(s.log(), kWarning), 0);
}

}  // namespace
