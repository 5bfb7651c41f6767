// A health pack in a run with the real binary: about a minute and a quarter in, a pack falls from
// high above the arena, the HUD arrow points to it while it is out of sight, and the body that
// flies into it gets its life back.
//
// Where the pack falls is drawn at random, so the test looks first, then plays: one run to see
// where it lands, one to see where the camera stands after panning toward it, and one that flies
// the body there (the three share their start, so the game repeats itself exactly).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

std::vector<std::string> Args(const std::string& tag) {
    return {"--scene", "1",          "--seed",      "3",     "--frame-step",
            "0.05",    "--data-dir", FreshDir(tag), "--set", kTenTypes};
}

// As a player starts a run: the start button held 2 s once the title has risen, then the finger
// where the body should go. The body takes no damage until told, so the crowd of a long run
// cannot end it.
std::string RunStart() {
    return "wait " + std::to_string(kMenuShown) + "\n" +
           HoldStart(MenuButton(Args("camera-pack-probe"), kStartButton)) +
           "wait 2.1\nmove 0.5 0.4\nwait 0.6\nset player.immortal 1\nwait 60\n";
}
constexpr double kLook = 0.25;  // seconds between dumps while looking for the pack
constexpr int kLooks = 120;

GameRun Play(const std::string& tag, const std::string& script) {
    return RunGame(Args(tag), RunStart() + script);
}

std::string Looks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "wait 0.25\ndump\n";
    return s;
}

std::optional<nlohmann::json> Pack(const nlohmann::json& d) {
    if (!d.contains("healthPacks") || d["healthPacks"].empty()) return std::nullopt;
    return d["healthPacks"][0];
}

float CamX(const nlohmann::json& d) {
    return d["camera"]["position"][0];
}

std::string Finger(const char* verb, float vx, float vy) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %.4f %.4f\n", verb, vx, vy);
    return buf;
}

TEST(CameraPack, APackFallsIsPointedAtAndRefillsTheLifeOfTheBodyThatTakesIt) {
    const std::string shots = FreshDir("camera-pack-shots");
    // 1. Where and when it falls, and the arrow meanwhile.
    GameRun look = Play("camera-pack-1", Looks(kLooks));
    ASSERT_EQ(look.exitCode, 0) << look.err;
    const std::vector<nlohmann::json> d = Dumps(look.out);
    ASSERT_EQ(d.size(), static_cast<std::size_t>(kLooks));
    int first = -1, landed = -1;
    for (int i = 0; i < kLooks; ++i) {
        const auto p = Pack(d[static_cast<std::size_t>(i)]);
        if (p && first < 0) first = i;
        if (p && (*p)["hasLanded"].get<bool>() && landed < 0) landed = i;
    }
    ASSERT_GE(first, 0) << "no pack within 90 s of the run";
    ASSERT_GT(landed, first);
    const double clockAtFirst = d[static_cast<std::size_t>(first)]["gameController"]["runClock"];
    EXPECT_GE(clockAtFirst, 65);
    EXPECT_LE(clockAtFirst, 85 + 1);

    const nlohmann::json falling = *Pack(d[static_cast<std::size_t>(first)]);
    const float px = falling["position"][0];
    EXPECT_GE(px, -250);
    EXPECT_LT(px, 250);
    EXPECT_GT(falling["position"][1].get<float>(), 100) << "it comes from high above";
    for (int i = first + 1; i < landed; ++i)
        EXPECT_LT((*Pack(d[static_cast<std::size_t>(i)]))["position"][1].get<float>(),
                  (*Pack(d[static_cast<std::size_t>(i - 1)]))["position"][1].get<float>())
            << "falling, dump " << i;
    // Out of sight while it falls: the arrow shows at the edge it is beyond.
    const auto& arrow = d[static_cast<std::size_t>(first)]["healthPackIndicator"];
    EXPECT_TRUE(arrow["shown"]);
    const float dx = px - CamX(d[static_cast<std::size_t>(first)]);
    if (std::fabs(dx) >= 170) {
        EXPECT_FLOAT_EQ(arrow["anchor"][0].get<float>(), dx > 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(arrow["position"][0].get<float>(), dx > 0 ? 830.0f : -830.0f);
    } else {
        EXPECT_FLOAT_EQ(arrow["anchor"][1].get<float>(), 1) << "at the top edge";
        EXPECT_FLOAT_EQ(arrow["rotation"].get<float>(), -90);
    }
    const nlohmann::json rest = *Pack(d[static_cast<std::size_t>(landed + 2)]);
    const float py = rest["position"][1];

    // 2. Pan toward it for as long as the distance asks at 100 units a second.
    const std::string until = "wait " + std::to_string(kLook * (landed + 3)) + "\n";
    const float toGo = px - CamX(d[static_cast<std::size_t>(landed + 2)]);
    // The body flies well below or above the pack meanwhile, so it does not take it on the way.
    const float panY = py > 30 ? 0.15f : 0.75f;
    const std::string pan = Finger("move", toGo > 0 ? 0.85f : 0.15f, panY) + "wait " +
                            std::to_string(std::min(1.7f, std::fabs(toGo) / 100)) + "\n" +
                            Finger("move", 0.5f, panY) + "dump\n";
    GameRun panned = Play("camera-pack-2", until + "screenshot " + shots + "/arrow.png\n" + pan);
    ASSERT_EQ(panned.exitCode, 0) << panned.err;
    const std::vector<nlohmann::json> p = Dumps(panned.out);
    ASSERT_EQ(p.size(), 1u);
    const float camera = CamX(p[0]);
    const float fx = (px - camera) / 280 + 0.5f;
    const float fy = (py + 5 - (55 - 70)) / 140;
    // In the picture now, and the finger going there pans no further (a pan zone at the camera's
    // bound does nothing).
    ASSERT_GT(fx, camera <= -170 ? 0.0f : 0.25f);
    ASSERT_LT(fx, camera >= 170 ? 1.0f : 0.75f);
    ASSERT_TRUE(Pack(p[0])) << "still there";
    EXPECT_FALSE(p[0]["healthPackIndicator"]["shown"]) << "in view: no arrow";

    // 3. Hurt (only by the script: the crowd still cannot), then into the pack. A hit deals 75 % to
    // 125 % of its damage, so 20 takes at least 15.
    std::string take =
        until + pan +
        "set player.immortal 0\nset player.lifeloss 20 0\nset player.immortal 1\nwait 0.1\ndump\n" +
        Finger("move", fx, fy);
    for (int i = 0; i < 20; ++i) take += "wait 0.05\ndump\n";
    take += "screenshot " + shots + "/taken.png\n";
    GameRun taken = Play("camera-pack-3", take);
    ASSERT_EQ(taken.exitCode, 0) << taken.err;
    const std::vector<nlohmann::json> t = Dumps(taken.out);
    ASSERT_EQ(t.size(), 22u);
    EXPECT_FLOAT_EQ(CamX(t[0]), camera) << "the same game as the run before";
    const float full = t[0]["player"]["life"];
    EXPECT_LE(t[1]["player"]["life"].get<float>(), full - 15);
    EXPECT_FALSE(t[1]["gameController"]["lifeFilled"]);
    int gone = -1;
    for (std::size_t i = 2; i < t.size(); ++i)
        if (!Pack(t[i])) {
            gone = static_cast<int>(i);
            break;
        }
    ASSERT_GT(gone, 0) << "the body never took the pack";
    const auto& after = t[static_cast<std::size_t>(gone)];
    EXPECT_FLOAT_EQ(after["player"]["life"].get<float>(), full) << "full again";
    EXPECT_TRUE(after["gameController"]["lifeFilled"]);
    EXPECT_FALSE(after["healthPackIndicator"]["shown"]);
    EXPECT_EQ(after["healthPacks"], nlohmann::json::array()) << "none left alive";
    EXPECT_EQ(taken.err, "");
}

}  // namespace
