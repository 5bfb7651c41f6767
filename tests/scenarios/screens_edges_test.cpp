// The screens' edge cases, headless with the shipped game: a start gesture given up before its
// two seconds (or a tap), the back key in a run, and a game-over screen closed while its filter
// lightens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

// The menu is up 8 s after launch; the start plate sits at the bottom centre, the quit button of
// the pause menu below the middle (the dump gives their rectangles; the screens flow test reads
// them from there).
const char* kMenu = "wait 8\n";
const char* kHoldStart = "down 0.5 0.23\n";

GameRun Play(const std::string& script) {
    return RunGame({"--seed", "4", "--data-dir", FreshDir("screens-edges")}, script);
}

TEST(ScreenEdges, AGestureLiftedBeforeTwoSecondsGivesTheMenuBackAndANewOneWaitsHalfASecond) {
    struct Case {
        const char* name;
        const char* hold;  // between the finger going down and coming up
    };
    for (const Case& c : {Case{"lifted at 1.9 s", "wait 1.9\n"}, Case{"a tap", "frames 1\n"}}) {
        SCOPED_TRACE(c.name);
        GameRun r = Play(std::string(kMenu) + kHoldStart + c.hold + "up\nwait 0.1\ndump\nwait 0.5\ndump\n" +
                         kHoldStart + "wait 2.2\ndump\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<nlohmann::json> d = Dumps(r.out);
        ASSERT_EQ(d.size(), 3u);
        EXPECT_EQ(d[0]["ui"]["screen"], "menu");
        EXPECT_EQ(d[0]["gameController"]["screen"], "menu");
        EXPECT_FALSE(d[0]["gameController"]["hasPlayer"]);
        EXPECT_TRUE(d[0]["ui"]["flags"]["isTapped"]) << "no new gesture yet";
        EXPECT_TRUE(d[0]["ui"]["holdToPlay"]["pulsing"]);
        EXPECT_FALSE(d[1]["ui"]["flags"]["isTapped"]);
        // The next hold starts the run.
        EXPECT_EQ(d[2]["ui"]["screen"], "run");
        EXPECT_EQ(d[2]["gameController"]["screen"], "running");
    }
}

TEST(ScreenEdges, TheBackKeyInARunPausesItAndTheCircleGoesOn) {
    GameRun r = Play(std::string(kMenu) + kHoldStart +
                     "wait 2.3\nmove 0.4 0.5\nwait 0.2\nkey back\nwait 0.2\ndump\nup\n" +
                     "down 0.4 0.5\nwait 0.2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["ui"]["screen"], "paused") << "with the finger still down";
    EXPECT_EQ(d[0]["gameController"]["screen"], "paused");
    EXPECT_TRUE(d[0]["ui"]["windows"].empty());
    EXPECT_EQ(d[1]["ui"]["screen"], "run");
}

// A quit run: the finger goes down on the start plate, is lifted (pause) and the run is quit.
std::string QuitRun() {
    return std::string(kHoldStart) +
           "wait 2.3\nup\nwait 0.2\nclick UI/PauseMenu/Quit\nwait 0.1\nclick UI/PauseMenu/AreYouSure/Yes\n";
}

TEST(ScreenEdges, ClosingTheTableWhileItsFilterLightensLeavesItClearAndTheNextScreenLightensToHalf) {
    GameRun r =
        Play(std::string(kMenu) + QuitRun() +
             "wait 8.9\ndump\nclick UI/GameOver/Table/Close\nwait 3\ndump\n" + QuitRun() + "wait 12\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 3u);
    const nlohmann::json& lightening = d[0]["ui"]["gameOver"];
    EXPECT_EQ(lightening["stage"], "lightening");
    EXPECT_GT(lightening["filterAlpha"], 0.5);
    EXPECT_LT(lightening["filterAlpha"], 1);
    EXPECT_EQ(lightening["strokeFill"], 1);
    EXPECT_EQ(lightening["signFill"], 1);

    const nlohmann::json& closed = d[1]["ui"]["gameOver"];
    EXPECT_EQ(closed["stage"], "hidden");
    EXPECT_EQ(closed["filterAlpha"], 0) << "not left half dark";
    EXPECT_EQ(closed["strokeFill"], 0);
    EXPECT_EQ(d[1]["ui"]["screen"], "menu");

    const nlohmann::json& again = d[2]["ui"]["gameOver"];
    EXPECT_EQ(again["stage"], "table");
    EXPECT_FLOAT_EQ(again["filterAlpha"].get<float>(), 0.5f);
    EXPECT_EQ(d[2]["gameController"]["savedRecord"]["gameNumber"], 2);
}

}  // namespace
