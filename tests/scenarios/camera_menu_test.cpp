// The menu with the real binary: the arena comes out of the dark while the sun rises, the camera
// scans the level slowly with the backdrop's layers following at their own rates (the clouds
// drifting on their own), and the finger held on the start zooms toward it and back once the run
// is on.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

float CamX(const nlohmann::json& d) {
    return d["camera"]["position"][0];
}

TEST(CameraMenu, TheMorningComesAndTheScanSweepsWithTheLayersBehind) {
    const std::string shots = FreshDir("camera-menu");
    const std::string script = "dump\nwait 1.5\ndump\nwait 1.5\ndump\nwait 2.5\ndump\nscreenshot " + shots +
                               "/dawn.png\nwait 8\ndump\nscreenshot " + shots + "/sunrise.png\n";
    GameRun r = RunGame({"--scene", "1", "--seed", "3", "--frame-step", "0.05", "--data-dir", shots}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 5u);

    // Black at first, half bright 3 s in, its own colours from 5 s on.
    EXPECT_FLOAT_EQ(d[0]["background"]["brightness"].get<float>(), 0);
    EXPECT_NEAR(d[2]["background"]["brightness"].get<float>(), 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(d[3]["background"]["brightness"].get<float>(), 1);
    EXPECT_FALSE(d[3]["background"]["isIlluminating"]);

    // The sun: red and large at dawn, climbing, then yellow and a fifth of its size.
    const auto& dawn = d[0]["background"];
    const auto& noon = d[4]["background"];
    EXPECT_NEAR(dawn["sunColor"][1].get<float>(), 0, 0.01f);
    EXPECT_NEAR(dawn["sunScale"].get<float>(), 3, 0.05f);
    EXPECT_FALSE(noon["isSunrising"]);
    EXPECT_NEAR(noon["sunColor"][1].get<float>(), 235.0f / 255, 1e-4f);
    EXPECT_NEAR(noon["sunScale"].get<float>(), 0.6f, 0.01f);
    EXPECT_GT(noon["sunPosition"][1].get<float>() - dawn["sunPosition"][1].get<float>(), 80);

    // The scan: one way at 5 units a second, the height kept; every layer at its share.
    const float dir = CamX(d[1]) < CamX(d[0]) ? -1.0f : 1.0f;
    for (std::size_t i = 1; i < d.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& c = d[i]["camera"];
        EXPECT_TRUE(c["isScanning"]);
        EXPECT_FLOAT_EQ(c["position"][1].get<float>(), 55);
        EXPECT_FLOAT_EQ(c["viewSize"].get<float>(), 70);
        const float x = CamX(d[i]);
        const auto& b = d[i]["background"];
        EXPECT_NEAR(b["far"].get<float>(), 0.9f * x, 1e-3f);
        EXPECT_NEAR(b["medium"].get<float>(), 0.65f * x, 1e-3f);
        EXPECT_NEAR(b["sun"].get<float>(), 70 + x, 1e-3f);
    }
    // The clouds drift on their own, each its way, meanwhile.
    const auto& early = d[3]["background"]["drifts"];
    const auto& late = d[4]["background"]["drifts"];
    ASSERT_EQ(early.size(), late.size());
    ASSERT_GE(early.size(), 2u);
    for (std::size_t i = 0; i < early.size(); ++i)
        EXPECT_GT(std::fabs(late[i]["x"].get<float>() - early[i]["x"].get<float>()), 20) << early[i]["name"];
    EXPECT_NEAR(CamX(d[1]) - CamX(d[0]), dir * 7.5f, 0.01f);
    EXPECT_NEAR(CamX(d[4]) - CamX(d[0]), dir * 67.5f, 0.01f);
}

TEST(CameraMenu, TheStartZoomGoesTowardTheFingerAndBackWhenTheRunStarts) {
    // The finger held on the start button once the menu shows: the screen flow zooms toward it
    // for the 2 s of the hold and stops the scan when the run is on.
    const std::vector<std::string> args = {"--scene",      "1",    "--seed",     "3",
                                           "--frame-step", "0.05", "--data-dir", FreshDir("camera-zoom")};
    const std::string script = "wait " + std::to_string(kMenuShown) + "\ndump\n" +
                               HoldStart(MenuButton(args, kStartButton)) +
                               "wait 1\ndump\nwait 1\ndump\nwait 0.1\ndump\nwait 0.25\ndump\nwait 0.3\ndump\n"
                               "wait 1\ndump\n";
    GameRun r = RunGame(args, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 7u);
    const float startX = CamX(d[0]);

    // In: 20 units of view size over the 2 s hold; the scan holds still meanwhile.
    EXPECT_TRUE(d[1]["camera"]["zooming"]);
    EXPECT_TRUE(d[1]["camera"]["isScanPaused"]);
    EXPECT_NEAR(d[1]["camera"]["viewSize"].get<float>(), 60, 0.6f);
    EXPECT_NEAR(d[2]["camera"]["viewSize"].get<float>(), 50, 0.6f);
    EXPECT_EQ(d[3]["gameController"]["screen"], "running");
    for (int i : {1, 2, 3}) EXPECT_FLOAT_EQ(CamX(d[i]), startX) << "the menu zoom does not move";

    // Back over half a second once the hold's 2 s are over, to where it stood; then the finger
    // may pan.
    // (Frames are 0.05 s here: the run is on a frame after the 2 s and the way back starts then.)
    EXPECT_NEAR(d[3]["camera"]["viewSize"].get<float>(), 50, 1.5f);
    EXPECT_NEAR(d[4]["camera"]["viewSize"].get<float>(), 60, 1.5f);
    EXPECT_FALSE(d[4]["camera"]["canMoveSight"]);
    const auto& back = d[5]["camera"];
    EXPECT_FALSE(back["zooming"]);
    EXPECT_FLOAT_EQ(back["viewSize"].get<float>(), 70);
    EXPECT_FLOAT_EQ(CamX(d[5]), startX);
    EXPECT_FLOAT_EQ(back["position"][1].get<float>(), 55);
    EXPECT_TRUE(back["canMoveSight"]);
    EXPECT_FALSE(back["isScanning"]);
    EXPECT_FLOAT_EQ(CamX(d[6]), startX) << "the stopped scan does not move it again";
}

}  // namespace
