// Five runs over two launches, the way a player plays them, with the challenges in view: a
// challenge done at a run's end is completed, saved and replaced; an easy pool that held only the
// active challenge is refilled; a cumulative star challenge adds up over the runs and over a
// restart until it is met; the menu's window and the pause panel show the remaining count; after
// the restart the board holds what the file holds, and the .NET peer reads the same file alike.
// The enemies' blows are stood in for by the body's test hooks (immortal, then one fatal blow).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "platform/Storage.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

const std::string kLeft = "\u00a0left)";

// A run the body survives for `seconds` (the enemies cannot hurt it), then one fatal blow; the
// game-over screen has played its challenge sequence when the script goes on.
std::string PlayRun(UiPoint start, int seconds) {
    return HoldStart(start) + "wait 2.5\nset player.immortal 1\nwait " + std::to_string(seconds) +
           "\nset player.immortal 0\nset player.lifeloss 100 0\nwait 14\nup\nwait 0.1\n";
}

// Every step replays the launch's script from the same save file (runs are reproducible from the
// seed and the script), so later steps can press what earlier dumps showed.
class Launch {
public:
    Launch(fs::path seedFile, std::string tag) : seed_(std::move(seedFile)), tag_(std::move(tag)) {}
    std::vector<nlohmann::json> Step(const std::string& lines) {
        script_ += lines;
        dir_ = FreshDir(tag_);
        fs::copy_file(seed_, fs::path(dir_) / SaveAndLoad::fileName);
        // No ad service: an interstitial would cover the buttons this scenario presses.
        GameRun r = RunGame({"--seed", "3", "--data-dir", dir_, "--set", "ads.available=0"}, script_, 150);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Dumps(r.out);
    }
    fs::path SaveFile() const { return fs::path(dir_) / SaveAndLoad::fileName; }

private:
    fs::path seed_;
    std::string tag_;
    std::string script_;
    std::string dir_;
};

// The dump's active challenges against a record's (as the game or the peer reads it).
void ExpectSame(const nlohmann::json& active, const nlohmann::json& record) {
    ASSERT_EQ(active.size(), 3u);
    ASSERT_EQ(record.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const auto& a = active[s];
        const auto& r = record[s];
        EXPECT_EQ(a["difficulty"], r["challengeDifficulty"]);
        EXPECT_EQ(a["number"], r["challengeNumber"]);
        EXPECT_EQ(a["progress"], r["challengeData"]);
        EXPECT_EQ(a["goal"], r["goalData"]);
        EXPECT_EQ(a["text"], r["challengeText"]);
        EXPECT_EQ(a["isOneRun"], r["isOneRun"]);
        EXPECT_EQ(a["isCompleted"], r["isCompleted"]);
    }
}

nlohmann::json ChallengesOf(const SerializableData& d) {
    nlohmann::json out = nlohmann::json::array();
    for (const Challenge& c : d.challenges)
        out.push_back({{"challengeDifficulty", c.challengeDifficulty},
                       {"challengeNumber", c.challengeNumber},
                       {"challengeData", c.challengeData},
                       {"goalData", c.goalData},
                       {"challengeText", c.challengeText},
                       {"isOneRun", c.isOneRun},
                       {"isCompleted", c.isCompleted}});
    return out;
}

std::vector<int> Pool(const nlohmann::json& dump, const char* name) {
    return dump["challenges"]["pools"][name]["numbers"].get<std::vector<int>>();
}

const nlohmann::json& Active(const nlohmann::json& dump, int slot) {
    return dump["challenges"]["active"][slot];
}

std::vector<std::string> Lines(const nlohmann::json& dump, int group) {
    return dump["challenges"]["texts"][group]["lines"].get<std::vector<std::string>>();
}

TEST(ChallengesRun, CompletedPaidReplacedSavedAndCarriedOverARestart) {
    // The record: the easy pool holds only the active "no fire" challenge, the medium one is 5
    // stars short of 200, the hard one asks for 90 s without a kill.
    SerializableData seed = SaveAndLoad::GiveInitialValues();
    seed.isFirstPlay = false;
    seed.challenges = {{0, 6, 0, 0, "Finish a run without catching fire", true, false},
                       {1, 15, 195, 200, "Earn 200 stars from your runs", false, false},
                       {2, 3, 0, 0, "Spare every enemy for the first 90 seconds", true, false}};
    seed.remainingEasyChallenges = IntList({6});
    const fs::path seedDir = FreshDir("challenges-seed");
    ASSERT_TRUE(SaveAndLoad(eng::Storage(seedDir)).SaveData(seed));

    const UiPoint start =
        MenuButton({"--seed", "3", "--data-dir", FreshDir("challenges-probe")}, kStartButton);

    // ---- launch 1, run 1: a pause on the way, a death without a kill and without fire
    Launch one(seedDir / SaveAndLoad::fileName, "challenges-launch1");
    std::vector<nlohmann::json> d =
        one.Step("wait 6\ndump\n" + HoldStart(start) +
                 "wait 2.5\nset player.immortal 1\nwait 3\nup\nframes 10\ndump\n" +
                 FingerLine("down", start) +  // the circle, where the finger left
                 "frames 3\nwait 6\nset player.immortal 0\nset player.lifeloss 100 0\n"
                 "wait 14\nup\nwait 0.1\ndump\n");
    ASSERT_EQ(d.size(), 3u);
    ExpectSame(d[0]["challenges"]["active"], ChallengesOf(seed));
    EXPECT_EQ(Pool(d[0], "easy"), std::vector<int>{6});

    // Paused: the star challenge has stopped (a pause stores its progress), the panel shows what
    // is left; the one-run trackers look on.
    const nlohmann::json& paused = d[1];
    EXPECT_EQ(paused["ui"]["screen"], "paused");
    std::set<int> slots;
    for (const auto& t : paused["challenges"]["trackers"]) slots.insert(t["slot"].get<int>());
    EXPECT_EQ(slots, (std::set<int>{0, 2}));
    for (int g = 0; g < 3; ++g) EXPECT_EQ(Lines(paused, g)[1], "Earn 200 stars from your runs (5" + kLeft);

    // The run's end: both one-run challenges met and replaced, the easy pool refilled, the star
    // challenge carried over with the run's stars, all of it saved.
    const nlohmann::json& end1 = d[2];
    const nlohmann::json& gc1 = end1["gameController"];
    EXPECT_EQ(gc1["killSum"].get<int>() - gc1["killSumByEnemies"].get<int>(), 0) << "the body smashed nobody";
    const int stars1 = gc1["starReward"];
    EXPECT_GT(stars1, 0);
    EXPECT_LT(stars1, 5);
    EXPECT_EQ(Pool(end1, "easy").size(), 26u) << "emptied by the replacement, refilled";
    EXPECT_NE(Active(end1, 2)["number"], 3);
    EXPECT_EQ(Pool(end1, "hard").size(), 19u);
    for (int n : Pool(end1, "hard")) EXPECT_NE(n, 3) << "a replaced challenge leaves its pool";
    EXPECT_EQ(Active(end1, 1)["number"], 15);
    EXPECT_EQ(Active(end1, 1)["progress"], 195 + stars1);
    for (int s : {0, 2}) EXPECT_FALSE(Active(end1, s)["isCompleted"]);
    const nlohmann::json& saved1 = gc1["savedRecord"];
    ASSERT_TRUE(saved1.is_object());
    ExpectSame(end1["challenges"]["active"], saved1["challenges"]);
    EXPECT_EQ(saved1["completedChallengesSum"], 2);
    EXPECT_EQ(saved1["remainingEasyChallenges"].size(), 26u);
    // Paid: the easy and the hard challenge's stars (50 and 200) counted into the wallet with the
    // run's own, and saved.
    EXPECT_EQ(end1["shop"]["wallet"], stars1 + 50 + 200);
    EXPECT_EQ(saved1["stars"], stars1 + 50 + 200);
    // The floating strip has slid back with the next set.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Lines(end1, 2)[s].rfind(Active(end1, s)["text"].get<std::string>(), 0), 0u);

    // ---- back in the menu: the window shows the set with the star challenge's count; run 2
    const UiPoint close = UiCenter(end1, kTableClose);
    ASSERT_GE(close.x, 0);
    const UiPoint challenges = UiCenter(d[0], kChallengesButton);
    d = one.Step(TapLine(close) + "wait 1\n" + TapLine(challenges) + "wait 0.5\ndump\n");
    const nlohmann::json& window = d.back();
    EXPECT_EQ(window["ui"]["windows"], nlohmann::json::array({"challenges"}));
    const int left1 = 5 - stars1;
    EXPECT_EQ(Lines(window, 0)[1], "Earn 200 stars from your runs (" + std::to_string(left1) + kLeft);
    for (int s : {0, 2}) EXPECT_EQ(Lines(window, 0)[s], Active(window, s)["text"]);

    const UiPoint windowClose = UiCenter(window, kChallengesClose);
    ASSERT_GE(windowClose.x, 0);
    d = one.Step(TapLine(windowClose) + "wait 0.5\n" + PlayRun(start, 6) + "dump\n" + TapLine(close) +
                 "wait 1\n");
    const nlohmann::json& end2 = d.back();
    const int stars2 = end2["gameController"]["starReward"];
    const int progress2 = 195 + stars1 + stars2;
    ASSERT_LT(progress2, 200) << "the scenario wants the star challenge met after the restart";
    EXPECT_EQ(Active(end2, 1)["progress"], progress2);
    ExpectSame(end2["challenges"]["active"], end2["gameController"]["savedRecord"]["challenges"]);
    const fs::path file1 = one.SaveFile();
    const SerializableData afterOne = ReadSaveFile(file1.string());
    ExpectSame(end2["challenges"]["active"], ChallengesOf(afterOne));

    // ---- launch 2: the board starts from the file; runs 3 and 4, then run 5 quit
    Launch two(file1, "challenges-launch2");
    d = two.Step("wait 6\ndump\n" + PlayRun(start, 20) + "dump\n" + TapLine(close) + "wait 1\n" +
                 PlayRun(start, 6) + "dump\n" + TapLine(close) + "wait 1\n" + HoldStart(start) +
                 "wait 2.5\nup\nframes 10\ndump\n");
    ASSERT_EQ(d.size(), 4u);
    ExpectSame(d[0]["challenges"]["active"], ChallengesOf(afterOne));
    EXPECT_EQ(Pool(d[0], "easy").size(), afterOne.remainingEasyChallenges.size());

    const nlohmann::json& end3 = d[1];
    EXPECT_NE(Active(end3, 1)["number"], 15) << "the star challenge was met in run 3 and replaced";
    for (int n : Pool(end3, "medium")) EXPECT_NE(n, 15);
    EXPECT_GE(end3["gameController"]["savedRecord"]["completedChallengesSum"], 3);
    ExpectSame(end3["challenges"]["active"], end3["gameController"]["savedRecord"]["challenges"]);
    ExpectSame(d[2]["challenges"]["active"], d[2]["gameController"]["savedRecord"]["challenges"]);

    const UiPoint quit = UiCenter(d[3], kPauseQuit);
    ASSERT_GE(quit.x, 0);
    d = two.Step(TapLine(quit) + "wait 0.2\ndump\n");
    const UiPoint yes = UiCenter(d.back(), kQuitYes);
    ASSERT_GE(yes.x, 0);
    d = two.Step(TapLine(yes) + "wait 16\ndump\n");
    const nlohmann::json& end5 = d.back();
    EXPECT_TRUE(end5["gameController"]["hasQuit"]);
    for (int s = 0; s < 3; ++s) EXPECT_FALSE(Active(end5, s)["isCompleted"]);
    const SerializableData last = ReadSaveFile(two.SaveFile().string());
    ExpectSame(end5["challenges"]["active"], ChallengesOf(last));
    EXPECT_EQ(Pool(end5, "easy").size(), last.remainingEasyChallenges.size());
    EXPECT_EQ(Pool(end5, "medium").size(), last.remainingMediumChallenges.size());
    EXPECT_EQ(Pool(end5, "hard").size(), last.remainingHardChallenges.size());

    // ---- the same file through the .NET peer
    const std::string peer = std::string(BB_SHARED_DIR) + "/tools/nrbf-peer/nrbf-peer";
    const fs::path out = fs::path(FreshDir("challenges-peer")) / "record.json";
    const std::string cmd =
        "'" + peer + "' read '" + two.SaveFile().string() + "' > '" + out.string() + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(out)) {
        GTEST_SKIP() << "nrbf-peer cannot be built or run here";
    }
    std::ifstream in(out);
    const nlohmann::json theirs = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(theirs.is_object());
    ExpectSame(end5["challenges"]["active"], theirs["challenges"]);
    EXPECT_EQ(theirs["remainingEasyChallenges"], nlohmann::json(Pool(end5, "easy")));
    EXPECT_EQ(theirs["remainingMediumChallenges"], nlohmann::json(Pool(end5, "medium")));
    EXPECT_EQ(theirs["remainingHardChallenges"], nlohmann::json(Pool(end5, "hard")));
    EXPECT_EQ(theirs["completedChallengesSum"], static_cast<int>(last.completedChallengesSum));
}

}  // namespace
