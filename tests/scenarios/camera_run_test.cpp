// The camera in a run with the real binary: the finger near a screen edge pans the arena to its
// bounds, the jester's trick turns the picture upside down for its time and back (panning
// mirrored meanwhile), and the death zoom with its shakes ends where the camera stood.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

std::vector<std::string> Args(const std::string& tag) {
    return {"--scene", "1", "--seed", "3", "--frame-step", "0.05", "--data-dir", FreshDir(tag)};
}

// As a player starts a run: the start button held once the menu shows (the screen flow zooms
// toward the finger and stops the scan when the run is on), then the finger where the body should
// go. After it the body follows the finger and the finger may pan. The body takes no damage.
std::string RunStart() {
    static const UiPoint start = MenuButton(Args("camera-run-probe"), kStartButton);
    return "wait " + std::to_string(kMenuShown) + "\n" + HoldStart(start) +
           "wait 2.1\nmove 0.5 0.4\nwait 0.6\nset player.immortal 1\n";
}

float CamX(const nlohmann::json& d) {
    return d["camera"]["position"][0];
}

GameRun RunInRun(const std::string& tag, const std::string& script, std::vector<nlohmann::json>& dumps) {
    GameRun r = RunGame(Args(tag), RunStart() + script);
    dumps = Dumps(r.out);
    return r;
}

TEST(CameraRun, TheFingerAtAnEdgePansToTheArenasBoundAndNoFurther) {
    std::vector<nlohmann::json> d;
    GameRun r = RunInRun("camera-pan",
                         "dump\nmove 0.85 0.4\nwait 1\ndump\nwait 2.5\ndump\nwait 1\ndump\n"
                         "move 0.15 0.4\nwait 1\ndump\nwait 3.5\ndump\nwait 1\ndump\n",
                         d);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(d.size(), 7u);
    ASSERT_TRUE(d[0]["camera"]["canMoveSight"]);
    const float start = CamX(d[0]);
    // 100 units a second while the finger is in the right quarter.
    EXPECT_NEAR(CamX(d[1]) - start, 100, 3);
    for (int i : {2, 3}) {
        EXPECT_FLOAT_EQ(CamX(d[i]), 170) << i;
        const auto& b = d[i]["background"];
        EXPECT_FLOAT_EQ(b["far"].get<float>(), 153);
        EXPECT_FLOAT_EQ(b["medium"].get<float>(), 110.5f);
        EXPECT_FLOAT_EQ(b["sun"].get<float>(), 240);
    }
    EXPECT_NEAR(CamX(d[4]), 70, 3) << "and back left at the same speed";
    for (int i : {5, 6}) {
        EXPECT_FLOAT_EQ(CamX(d[i]), -170) << i;
        EXPECT_FLOAT_EQ(d[i]["background"]["far"].get<float>(), -153);
    }
    // The body reaches the arena's far side: the finger's place in the world moved with the camera.
    EXPECT_LT(d[6]["player"]["position"][0].get<float>(), -250);
    EXPECT_EQ(r.err, "");
}

class CameraTrickRun : public ::testing::TestWithParam<int> {};

TEST_P(CameraTrickRun, UpsideDownForFivePlusFiveTimesTimeFactorSecondsThenBack) {
    const int timeFactor = GetParam();
    const std::string shot = FreshDir("camera-trick-shot") + "/upside_down.png";
    std::string script = "set camera.flip " + std::to_string(timeFactor) + "\n";
    for (int i = 0; i < 140; ++i) {
        script += "wait 0.1\ndump\n";
        if (i == 20) script += "screenshot " + shot + "\n";
        // A second jester during the trick changes nothing.
        if (i == 30) script += "set camera.flip 1\n";
        // The finger in the right quarter of an upside-down picture pans the world's left.
        if (i == 10) script += "move 0.85 0.4\n";
        if (i == 15) script += "move 0.5 0.4\n";
    }
    std::vector<nlohmann::json> d;
    GameRun r = RunInRun("camera-trick", script, d);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(d.size(), 140u);

    double over = -1, upright = -1, turning = -1;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const double t = 0.1 * static_cast<double>(i + 1);
        const auto& c = d[i]["camera"];
        const float a = c["rotation"];
        if (over < 0 && a == 180) over = t;
        if (over > 0 && turning < 0 && a != 180) turning = t;
        if (turning > 0 && upright < 0 && !c["upsideDown"].get<bool>()) upright = t;
        // The arrow turns with the picture for as long as it is upside down.
        const bool arrowTurned = d[i]["healthPackIndicator"]["isTrickedByJester"];
        if (a == 180) {
            EXPECT_TRUE(arrowTurned) << t;
        }
        if (!c["upsideDown"].get<bool>()) {
            EXPECT_FALSE(arrowTurned) << t;
        }
    }
    // Half a turn in 0.5 s, the hold, half a turn back in 0.5 s.
    EXPECT_NEAR(over, 0.5, 0.11);
    EXPECT_NEAR(turning - over, 5 + 5 * timeFactor, 0.15);
    EXPECT_NEAR(upright - turning, 0.5, 0.15);
    EXPECT_FLOAT_EQ(d.back()["camera"]["rotation"].get<float>(), 0);

    // The pan while upside down went to the world's left.
    EXPECT_LT(CamX(d[15]), CamX(d[10]) - 40);
}

INSTANTIATE_TEST_SUITE_P(TimeFactors, CameraTrickRun, ::testing::Values(0, 1));

TEST(CameraRun, TheDeathZoomShakesAndLeavesTheCameraWhereItStood) {
    std::string script = "move 0.6 0.3\nwait 0.5\ndump\nset player.immortal 0\nset player.lifeloss 100 0\n";
    for (int i = 0; i < 140; ++i) script += "frames 1\ndump\n";
    std::vector<nlohmann::json> d;
    GameRun r = RunInRun("camera-death", script, d);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(d.size(), 141u);
    const auto& before = d[0]["camera"];
    const float x0 = CamX(d[0]);

    int zoomingFrames = 0, shakingFrames = 0;
    float smallest = 70, lowest = 55;
    double firstShake = -1;
    for (std::size_t i = 1; i < d.size(); ++i) {
        const auto& c = d[i]["camera"];
        zoomingFrames += c["zooming"].get<bool>();
        if (c["shaking"].get<bool>()) {
            ++shakingFrames;
            if (firstShake < 0) firstShake = static_cast<double>(i);
        }
        smallest = std::min(smallest, c["viewSize"].get<float>());
        lowest = std::min(lowest, c["position"][1].get<float>());
    }
    // Game time runs at a quarter for the death's first 0.75 s (60 frames of 0.05 s), then at full
    // speed: 0.8 s in and 0.5 s back make 60 + 1 + 10 frames.
    EXPECT_NEAR(zoomingFrames, 71, 2);
    EXPECT_NEAR(smallest, 50, 1.3f) << "20 units smaller (within the last full-speed frame)";
    EXPECT_LT(lowest, 50) << "it went down toward the body";
    // The zoom's own shake from 0.575 s on (14 slow frames and two fast ones) and the death
    // explosion's 0.25 s.
    EXPECT_GE(shakingFrames, 16);
    EXPECT_GT(firstShake, 0);

    const auto& after = d.back()["camera"];
    EXPECT_FALSE(after["zooming"]);
    EXPECT_FLOAT_EQ(CamX(d.back()), x0);
    EXPECT_FLOAT_EQ(after["position"][1].get<float>(), 55);
    EXPECT_FLOAT_EQ(after["viewSize"].get<float>(), before["viewSize"].get<float>());
    EXPECT_FALSE(after["canMoveSight"]) << "no pans after death";
    EXPECT_TRUE(after["gameOver"]);
}

TEST(CameraRun, AnExplosionShakesTheCameraAQuarterSecondWithoutZooming) {
    // Quitting blows the body up at once, with no zoom: the blast's own shake alone.
    std::string script = "dump\nset player.quit 1\n";
    for (int i = 0; i < 12; ++i) script += "frames 1\ndump\n";
    std::vector<nlohmann::json> d;
    GameRun r = RunInRun("camera-blast", script, d);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(d.size(), 13u);
    const float x0 = CamX(d[0]);
    int shaking = 0;
    for (std::size_t i = 1; i < d.size(); ++i) {
        const auto& c = d[i]["camera"];
        EXPECT_FALSE(c["zooming"]);
        if (!c["shaking"].get<bool>()) continue;
        ++shaking;
        // Two units up and right, then back, frame by frame.
        const float dx = CamX(d[i]) - x0, dy = c["position"][1].get<float>() - 55;
        EXPECT_FLOAT_EQ(dx, dy);
        EXPECT_TRUE(dx == 0 || dx == 2) << dx;
    }
    EXPECT_NEAR(shaking, 5, 1) << "0.25 s of 0.05 s frames";
    EXPECT_FLOAT_EQ(d.back()["camera"]["position"][1].get<float>(), 55);
    EXPECT_FALSE(d.back()["camera"]["shaking"]);
}

}  // namespace
