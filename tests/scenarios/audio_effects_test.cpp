// The sounds of a run in the real binary's capture, music muted so the effects stand alone: the
// charge of the start gesture rising, the menu's scenery screaming as it flees, a knight's dash
// and sword, a swipe that strikes its shield and punches it dead, and a crowd struck at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio_capture.h"
#include "run_game.h"

namespace {

// The game scene's camera: 280 x 140 units about (0, 55). Viewport fractions for world units.
std::string Finger(const char* verb, float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %.4f %.4f\n", verb, (x + 140) / 280, (y + 15) / 140);
    return buf;
}

std::vector<std::string> Args(const char* frameStep) {
    return {"--scene", "1", "--seed", "5", "--frame-step", frameStep, "--data-dir", FreshDir("audio-fx")};
}

// As a player mutes the music and starts: the music button tapped once the menu is shown, the
// finger held on the start button; after the 2 s hold it moves to (x, y). One knight in test mode.
std::string OneKnightRun(const std::string& capture, float x, float y) {
    const UiPoint music = MenuButton(Args("0.05"), kMusicButton);
    const UiPoint start = MenuButton(Args("0.05"), kStartButton);
    return "set spawn.test 0\nset spawn.only 1\nwait " + std::to_string(kMenuShown) + "\n" + TapLine(music) +
           "set audio.capture " + capture + "\ndump\n" + HoldStart(start) + "wait 2.1\n" +
           Finger("move", x, y);
}

// The run through the real binary; its capture (`file`, set in the script) from the first dump.
Listened RunArena(const std::string& script, const char* frameStep, const std::string& file) {
    GameRun r = RunGame(Args(frameStep), script);
    return Listened::From(r, file, Dumps(r.out));
}

constexpr double kHeard = 0.01;

/// Checks that every start of a clip like `prefix` between two dumps is heard in the capture
/// (from the earlier dump to a little after the later one); returns how many starts there were.
int HeardStarts(const std::vector<nlohmann::json>& d, const Capture& cap, const std::string& prefix) {
    int starts = 0;
    for (std::size_t i = 1; i < d.size(); ++i) {
        const int n = StartedLike(d[i], prefix) - StartedLike(d[i - 1], prefix);
        if (n <= 0) continue;
        starts += n;
        EXPECT_GT(cap.Rms(RealTime(d[i - 1]), RealTime(d[i]) + 0.2), kHeard) << prefix << " by dump " << i;
    }
    return starts;
}

}  // namespace

TEST(AudioEffects, TheChargeRisesTheSceneryScreamsAndAKnightDashesAndStrikes) {
    const std::string file = FreshDir("audio-fx-dash") + "/dash.wav";
    std::string script = OneKnightRun(file, 0, 20);
    for (int i = 0; i < 36; ++i) script += "wait 0.5\ndump\n";
    const Listened l = RunArena(script, "0.05", file);
    ASSERT_EQ(l.exitCode, 0) << l.err;
    const std::vector<nlohmann::json>& d = l.dumps;
    ASSERT_EQ(d.size(), 37u);
    const Capture& cap = l.capture;

    // The charge fades in over the 2 s hold.
    const double press = RealTime(d[0]);
    EXPECT_EQ(Started(d[1], "StartCharge"), 1);
    EXPECT_LT(cap.Rms(press, press + 0.4), 0.5 * cap.Rms(press + 1.4, press + 1.9));
    EXPECT_GT(cap.Rms(press + 1.4, press + 1.9), kHeard);

    EXPECT_GE(HeardStarts(d, cap, "EscapeScream_"), 1) << "the menu's knights flee screaming";
    EXPECT_GE(HeardStarts(d, cap, "KnightDash"), 1);
    EXPECT_GE(HeardStarts(d, cap, "SwordImpact"), 1);
    EXPECT_LT(d.back()["player"]["life"].get<double>(), 40) << "the sword struck";
    EXPECT_EQ(Started(d.back(), "RunTheme"), 1) << "the music played, muted";
    EXPECT_EQ(d.back()["audio"]["isMusicOn"], false);
    EXPECT_EQ(l.err, "");
}

TEST(AudioEffects, ASwipeStrikesTheShieldAndPunchesTheKnightDead) {
    // The same run twice: a probe finds the knight, the second swipes across it there.
    const std::string file = FreshDir("audio-fx-swipe") + "/swipe.wav";
    const std::string start = OneKnightRun(file, 60, 20) + "wait 13.7\n";
    const Listened probe = RunArena(start + "dump\n", "0.02", file);
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json>& p = probe.dumps;
    ASSERT_EQ(p.size(), 2u);
    float kx = 0;
    bool found = false;
    for (const auto& e : p[1]["enemies"])
        if (!e["isEscaping"].get<bool>()) {
            kx = e["position"][0];
            found = true;
        }
    ASSERT_TRUE(found) << p[1].dump();

    std::string script = start + "dump\n" + Finger("move", kx + 25, 12) + "wait 0.1\n";
    for (float x = kx + 12; x > kx - 50; x -= 13) script += Finger("move", x, 12) + "frames 1\n";
    script += "dump\n";
    for (int i = 0; i < 6; ++i) script += "wait 0.25\ndump\n";
    const Listened l = RunArena(script, "0.02", file);
    ASSERT_EQ(l.exitCode, 0) << l.err;
    const std::vector<nlohmann::json>& d = l.dumps;
    ASSERT_EQ(d.size(), 9u);
    const Capture& cap = l.capture;
    EXPECT_EQ(d.back()["gameController"]["killSum"], 1);
    EXPECT_GE(HeardStarts(d, cap, "ShieldHit"), 1);
    EXPECT_EQ(HeardStarts(d, cap, "Punch0"), 1) << "one death, one punch";
    EXPECT_EQ(l.err, "");
}

TEST(AudioEffects, ACrowdStruckInOneFrameIsAFewPunchesNotOneForEachKnight) {
    const std::string file = FreshDir("audio-fx-crowd") + "/crowd.wav";
    const UiPoint music = MenuButton(Args("0.05"), kMusicButton);
    const UiPoint start = MenuButton(Args("0.05"), kStartButton);
    const std::string script =
        "set spawn.test 0\nset spawn.maxtime 1\nwait " + std::to_string(kMenuShown) + "\n" + TapLine(music) +
        HoldStart(start) + "wait 2.2\nset player.immortal 1\nwait 20\nset audio.capture " + file +
        "\ndump\nset spawn.throw 0 200\nframes 1\ndump\nwait 1\ndump\nset audio.capture off\n";
    const Listened l = RunArena(script, "0.05", file);
    ASSERT_EQ(l.exitCode, 0) << l.err;
    const std::vector<nlohmann::json>& d = l.dumps;
    ASSERT_EQ(d.size(), 3u);
    const int killed =
        d[1]["gameController"]["killSum"].get<int>() - d[0]["gameController"]["killSum"].get<int>();
    ASSERT_GE(killed, 6) << "a crowd";
    const int punches = StartedLike(d[1], "Punch0") - StartedLike(d[0], "Punch0");
    EXPECT_GE(punches, 1);
    EXPECT_LE(punches, 3) << "one of each punch in the frame";
    EXPECT_GT(l.capture.Rms(RealTime(d[0]), RealTime(d[2])), kHeard);
    float peak = 0;
    for (float v : l.capture.samples) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.0f);
}
