// The shipped game headless: the loading scene hands over to the game scene, whose controller runs
// a scripted run and keeps its save file in the --data-dir folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

// The controller's part of the game is driven with `set game.call ...`, after the title intro and
// with a finger held in the arena (a lifted finger pauses the run).
const char* kRun = R"(dump
wait 2
dump
wait 4
down 0.95 0.6
frames 1
set game.call StartGame
wait 3
set game.call EnemyKilled 2 1 0
set game.call EnemyKilled 2 1 0
set game.call EnemyKilled 5 0 1
set game.call ComboMade 4
set game.call PauseGame
wait 1
dump
set game.call ResumeGame
wait 9
set game.call GameOver 0
wait 0.5
dump
wait 3.5
dump
set game.call Mute 1
dump
)";

TEST(Spine, TheLoadingSceneEndsInTheGameSceneWhoseControllerRunsAndSaves) {
    namespace fs = std::filesystem;
    const std::string data = FreshDir("spine-data");
    GameRun r = RunGame({"--seed", "3", "--data-dir", data}, kRun);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 6u) << r.out;

    // Before the first frame: the loading scene with an empty bar.
    EXPECT_EQ(d[0]["scene"], "loading");
    EXPECT_EQ(d[0]["sceneLoader"]["barText"], "0%");
    EXPECT_FALSE(d[0].contains("gameController"));

    // Two seconds later the game scene runs; the shop's restoring of the equipped ability has
    // written the record once, still the fresh one.
    EXPECT_EQ(d[1]["scene"], "game");
    EXPECT_FALSE(d[1].contains("sceneLoader"));
    const nlohmann::json& menu = d[1]["gameController"];
    EXPECT_EQ(menu["screen"], "menu");
    EXPECT_EQ(menu["saves"], 1);
    EXPECT_EQ(menu["savedRecord"]["gameNumber"], 0);
    EXPECT_EQ(menu["savedRecord"]["activeAbility"], 0);
    EXPECT_TRUE(menu["adLimit"] == 2 || menu["adLimit"] == 3);

    const nlohmann::json& paused = d[2]["gameController"];
    EXPECT_EQ(paused["screen"], "paused");
    EXPECT_EQ(paused["runClock"], -1);
    EXPECT_EQ(d[2]["timeScale"], 0);
    EXPECT_EQ(paused["killSum"], 3);
    EXPECT_EQ(paused["killSumByEnemies"], 1);
    EXPECT_EQ(paused["escapingEnemiesKilled"], 1);
    EXPECT_EQ(paused["currentEnemiesKilled"][2], 2);
    EXPECT_EQ(paused["comboSum"], 2);  // ComboMade 4, and the sign of the 3-kill combo counts itself

    // Half a second into the slow-motion death.
    const nlohmann::json& dying = d[3]["gameController"];
    EXPECT_EQ(dying["screen"], "dying");
    EXPECT_EQ(d[3]["timeScale"], 0.25);
    EXPECT_EQ(dying["currentGameTime"], 12);  // 3 s and 9 s of play; the pause left out
    EXPECT_EQ(dying["saves"], 1);

    const nlohmann::json& ended = d[4]["gameController"];
    EXPECT_EQ(ended["screen"], "menu");
    EXPECT_TRUE(ended["gameOver"]);
    EXPECT_EQ(ended["starReward"], 2);  // 3 / 5 + 12 / 6
    EXPECT_EQ(ended["waitingExp"], 4);  // the reward and the two combos
    EXPECT_EQ(ended["saves"], 2);       // the launch's, and the end of the run's
    const nlohmann::json& record = ended["savedRecord"];
    EXPECT_EQ(record["gameNumber"], 1);
    EXPECT_EQ(record["killSum"], 3);
    EXPECT_EQ(record["highScoreTime"], 12);
    EXPECT_EQ(record["killSpecificEnemies"][5], 1);
    EXPECT_EQ(record["biggestCombo"], 4);
    EXPECT_EQ(record["isFirstPlay"], false);

    EXPECT_EQ(d[5]["gameController"]["savedRecord"]["isMusicMuted"], true);
    EXPECT_TRUE(fs::exists(fs::path(data) / "data.fun"));

    // The next launch reads what this one wrote.
    GameRun again = RunGame({"--seed", "3", "--data-dir", data}, "wait 2\nset game.call Mute 1\ndump\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::vector<nlohmann::json> d2 = Dumps(again.out);
    ASSERT_EQ(d2.size(), 1u);
    const nlohmann::json& reread = d2[0]["gameController"]["savedRecord"];
    EXPECT_EQ(reread["gameNumber"], 1);
    EXPECT_EQ(reread["isMusicMuted"], false);  // toggled back from the stored true
}

TEST(Spine, BadControllerCallsStopTheScript) {
    GameRun r = RunGame({"--data-dir", FreshDir("spine-bad")}, "wait 1\nset game.call EnemyKilled two 1 0\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("bad value"), std::string::npos) << r.err;
}

}  // namespace
