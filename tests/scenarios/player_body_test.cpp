// The shipped game headless with a player's run: the start gesture on the start button starts it,
// the body follows the finger (also after a pause, when the finger comes back elsewhere), hits and a
// burn take life and show on the bar, kills form a combo, and the last hit ends the run through
// the game controller, which stores the life lost by enemy type.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

// Viewport fractions to world units through the camera as a dump shows it: the start gesture
// zooms it toward the finger. The view is twice as wide as high; `viewSize` is half its height.
float WorldX(const nlohmann::json& dump, float vx) {
    const float size = dump["camera"]["viewSize"];
    return static_cast<float>(dump["camera"]["position"][0]) + (vx - 0.5f) * 4 * size;
}
float WorldY(const nlohmann::json& dump, float vy) {
    const float size = dump["camera"]["viewSize"];
    return static_cast<float>(dump["camera"]["position"][1]) + (vy - 0.5f) * 2 * size;
}

// The finger holds the menu's start button until the run is on, then plays; lifting it pauses the
// run and putting it down again on the resume circle (where it was lifted) goes on. The camera
// zooms out again once the run is on; it is then held still, so that viewport fractions stand for
// the same world points.
const char* kRun = R"(wait 6
down 0.5 0.25
wait 2.2
dump
wait 0.8
set camera.hold 0
move 0.6 0.55
wait 0.05
dump
move 0.62 0.56
up
wait 0.2
down 0.62 0.56
wait 0.05
move 0.3 0.4
wait 0.05
dump
set player.lifeloss 8 3
wait 0.2
dump
set player.burn 2
wait 0.5
dump
wait 0.7
dump
set player.kill 0
wait 0.5
set player.kill 4
wait 0.5
set player.kill 4
wait 0.05
dump
set player.lifeloss 100 5
wait 0.1
dump
wait 4
dump
)";

TEST(PlayerRun, TheBodyFollowsTakesDamageBurnsCombosAndItsDeathEndsTheRun) {
    GameRun r = RunGame({"--seed", "11", "--data-dir", FreshDir("player-run")}, kRun);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 9u) << r.out;
    auto at = [](const nlohmann::json& dump) {
        return std::vector<float>{dump["player"]["position"][0], dump["player"]["position"][1]};
    };

    // The gesture filled the bar and started the run with the body under the finger.
    const nlohmann::json& start = d[0];
    EXPECT_EQ(start["gameController"]["screen"], "running");
    ASSERT_TRUE(start.contains("player"));
    EXPECT_EQ(start["player"]["life"], 40);
    EXPECT_TRUE(start["player"]["isFollowing"]);
    EXPECT_NEAR(at(start)[0], WorldX(start, 0.5f), 0.5f);
    EXPECT_NEAR(at(start)[1], WorldY(start, 0.25f), 0.5f);
    EXPECT_EQ(start["healthBar"]["fill"], 1);
    EXPECT_FALSE(d[1]["camera"]["zooming"]) << "the view has settled before the swipes";
    EXPECT_EQ(start["healthBar"]["color"], (std::vector<float>{0, 1, 0, 1}));
    EXPECT_TRUE(start["healthBar"]["strokeShown"]);

    // A swipe: the body is where the finger went.
    EXPECT_NEAR(at(d[1])[0], WorldX(d[1], 0.6f), 0.5f);
    EXPECT_NEAR(at(d[1])[1], WorldY(d[1], 0.55f), 0.5f);
    // Lifted (a pause), put down on the resume circle and moved elsewhere: it follows there too.
    EXPECT_NEAR(at(d[2])[0], WorldX(d[2], 0.3f), 0.5f);
    EXPECT_NEAR(at(d[2])[1], WorldY(d[2], 0.4f), 0.5f);

    // A hit of 8: 6 to 10 life, charged to type 3, and the bar shows the fraction in its colour.
    const nlohmann::json& hit = d[3]["player"];
    const float afterHit = hit["life"];
    EXPECT_GE(40 - afterHit, 6.0f);
    EXPECT_LE(40 - afterHit, 10.0f);
    EXPECT_NEAR(static_cast<float>(hit["damageTaken"][3]), 40 - afterHit, 1e-4f);
    EXPECT_TRUE(hit["comboBreaked"]);
    EXPECT_NEAR(static_cast<float>(d[3]["healthBar"]["fill"]), afterHit / 40, 1e-5f);
    EXPECT_NEAR(static_cast<float>(d[3]["healthBar"]["color"][0]), 1 - (afterHit / 40 - 0.5f) * 2, 1e-5f);

    // Burning: half a second in it still burns; after a second and a bit it is over, about one
    // life later, charged to type 2.
    EXPECT_TRUE(d[4]["player"]["isBurning"]);
    EXPECT_GT(d[4]["player"]["burnTime"], 0.3);
    EXPECT_LT(d[4]["player"]["burnTime"], 0.6);
    EXPECT_FALSE(d[5]["player"]["isBurning"]);
    const float afterBurn = d[5]["player"]["life"];
    EXPECT_NEAR(afterHit - afterBurn, 1.0f, 0.1f);
    EXPECT_NEAR(static_cast<float>(d[5]["player"]["damageTaken"][2]), afterHit - afterBurn, 1e-4f);

    // Three kills half a second apart: a 3-combo, counted by type.
    const nlohmann::json& combo = d[6];
    EXPECT_EQ(combo["player"]["comboCount"], 3);
    EXPECT_EQ(combo["player"]["comboSum"], 1);
    EXPECT_GT(combo["player"]["comboWaitTime"], 1.9);
    EXPECT_EQ(combo["gameController"]["killSum"], 3);
    EXPECT_EQ(combo["gameController"]["currentEnemiesKilled"][4], 2);

    // The last hit: the death's slow motion, then the end of the run without the body.
    EXPECT_EQ(d[7]["gameController"]["screen"], "dying");
    EXPECT_EQ(d[7]["timeScale"], 0.25);
    EXPECT_FALSE(d[7]["player"]["isFollowing"]);
    EXPECT_LE(d[7]["player"]["life"], 0);
    EXPECT_EQ(d[7]["healthBar"]["fill"], 0);
    EXPECT_FALSE(d[7]["healthBar"]["heartShown"]);

    const nlohmann::json& end = d[8];
    EXPECT_FALSE(end.contains("player"));
    EXPECT_FALSE(end["gameController"]["hasPlayer"]);
    EXPECT_TRUE(end["gameController"]["gameOver"]);
    const nlohmann::json& record = end["gameController"]["savedRecord"];
    ASSERT_TRUE(record.is_object()) << end.dump();
    const std::vector<float> lost = record["damageFromEnemies"];
    ASSERT_EQ(lost.size(), 11u);
    EXPECT_NEAR(lost[3], 40 - afterHit, 1e-4f);
    EXPECT_NEAR(lost[2], afterHit - afterBurn, 1e-4f);
    EXPECT_NEAR(lost[5], afterBurn, 1e-4f);  // the last hit took what was left, no more
    EXPECT_NEAR(std::accumulate(lost.begin(), lost.end(), 0.0f), 40, 1e-3f);
}

}  // namespace
