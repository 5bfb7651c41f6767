// The music through a whole round, with the real binary and its sound capture: the menu piece,
// its fade while the start is held, the run's piece, silence at the death, the game-over piece
// once, a rest and the menu piece again; and the pause volume. Sound effects are muted here, so
// the capture holds the music alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_capture.h"
#include "run_game.h"

namespace {

std::string Music(const nlohmann::json& dump) {
    const auto& c = dump["audio"]["musicClip"];
    return dump["audio"]["musicPlaying"].get<bool>() && c.is_string() ? c.get<std::string>() : "";
}

std::vector<std::string> Args(const std::string& dataTag) {
    return {"--scene", "1", "--seed", "5", "--frame-step", "0.05", "--data-dir", FreshDir(dataTag)};
}

Listened Listen(const std::string& script, const std::string& file, const std::string& dataTag) {
    GameRun r = RunGame(Args(dataTag), script);
    return Listened::From(r, file, Dumps(r.out));
}

// As a player mutes the effects: their button tapped once the menu is shown.
std::string MuteSound(const std::string& dataTag) {
    return "wait " + std::to_string(kMenuShown) + "\n" + TapLine(MenuButton(Args(dataTag), kSoundButton));
}

constexpr double kAudible = 0.03;  // RMS of music at full volume is about 0.2
constexpr double kSilent = 0.001;

}  // namespace

TEST(AudioMusic, MenuThenRunThenGameOverThenMenuWithTheFadesInTheCapture) {
    const std::string file = FreshDir("audio-music") + "/music.wav";
    const UiPoint start = MenuButton(Args("audio-music-data"), kStartButton);
    const std::string script = MuteSound("audio-music-data") + "set audio.capture " + file +
                               "\ndump\n"
                               "wait 3\ndump\n" +  // 1: the menu piece
                               HoldStart(start) +
                               "wait 0.5\ndump\nwait 0.5\ndump\n"       // 2, 3: fading out
                               "wait 0.5\ndump\nwait 0.7\ndump\n"       // 4, 5: the run's piece
                               "set player.immortal 1\nwait 4\ndump\n"  // 6
                               "set player.immortal 0\nset player.lifeloss 100 0\n"
                               "dump\nwait 2\ndump\nup\n"                // 7, 8: the death, silence
                               "wait 3\ndump\nwait 7\ndump\n"            // 9, 10: the game-over piece
                               "wait 3\ndump\nwait 8\ndump\n"            // 11, 12: the rest
                               "wait 9\ndump\nset audio.capture off\n";  // 13: the menu again
    const Listened l = Listen(script, file, "audio-music-data");
    ASSERT_EQ(l.exitCode, 0) << l.err;
    const std::vector<nlohmann::json>& d = l.dumps;
    ASSERT_EQ(d.size(), 14u);
    const Capture& cap = l.capture;

    // The menu piece from the start, at full volume.
    EXPECT_EQ(Music(d[1]), "MenuTheme");
    EXPECT_EQ(d[1]["audio"]["musicVolume"], 1.0);
    EXPECT_GT(cap.Rms(RealTime(d[0]) + 0.3, RealTime(d[1])), kAudible);

    // Held to start: the menu piece fades out over the 2 s of the hold.
    const double press = RealTime(d[1]);
    EXPECT_NEAR(d[2]["audio"]["musicVolume"].get<double>(), 0.75, 0.05);
    EXPECT_NEAR(d[3]["audio"]["musicVolume"].get<double>(), 0.5, 0.05);
    EXPECT_TRUE(d[3]["audio"]["startFade"]);
    // (The tune's own swell moves a short window by a few dB; the fade moves it by far more.)
    const double full = cap.Rms(press - 0.8, press), half = cap.Rms(press + 0.8, press + 1.2),
                 low = cap.Rms(press + 1.6, press + 1.95);
    EXPECT_LT(half, 0.8 * full);
    EXPECT_LT(low, 0.3 * full);
    EXPECT_LT(low, half);

    // The run's piece once the run is on.
    EXPECT_EQ(d[5]["gameController"]["screen"], "running");
    EXPECT_TRUE(d[5]["audio"]["isStarted"]);
    EXPECT_EQ(Music(d[5]), "RunTheme");
    EXPECT_EQ(Music(d[6]), "RunTheme");
    EXPECT_GT(cap.Rms(RealTime(d[5]), RealTime(d[6])), kAudible);

    // The death: the music stops, the game-over piece follows after a second of game time
    // (slowed by the death's slow motion), once.
    const double death = RealTime(d[7]);
    EXPECT_EQ(Music(d[8]), "");
    EXPECT_TRUE(d[8]["audio"]["afterRun"]);
    EXPECT_LT(cap.Rms(death + 0.2, RealTime(d[8])), kSilent);
    EXPECT_EQ(Music(d[9]), "GameOverTheme");
    EXPECT_EQ(Music(d[10]), "GameOverTheme");
    EXPECT_GT(cap.Rms(RealTime(d[9]), RealTime(d[10])), kAudible);

    // Its end, a rest of 10 to 14 s, then the menu piece.
    EXPECT_EQ(Music(d[11]), "");
    EXPECT_EQ(Music(d[12]), "");
    EXPECT_LT(cap.Rms(RealTime(d[11]), RealTime(d[12])), kSilent);
    EXPECT_EQ(Music(d[13]), "MenuTheme");
    EXPECT_GT(cap.Rms(RealTime(d[13]) - 1, RealTime(d[13])), kAudible);
    EXPECT_EQ(d[13]["gameController"]["screen"], "menu");
    EXPECT_EQ(Started(d[13], "GameOverTheme"), 1);
    EXPECT_EQ(Started(d[13], "RunTheme"), 1);
    EXPECT_EQ(Started(d[13], "MenuTheme"), 2);
    EXPECT_EQ(l.err, "");
}

TEST(AudioMusic, ThePauseHalvesTheMusicAndTheResumeBringsItBack) {
    const std::string file = FreshDir("audio-pause") + "/pause.wav";
    // A pause is the finger lifting; the resume is the finger down on the circle where it left.
    const UiPoint start = MenuButton(Args("audio-pause-data"), kStartButton);
    const std::string script = MuteSound("audio-pause-data") + HoldStart(start) +
                               "wait 2.5\nset player.immortal 1\nset audio.capture " + file +
                               "\ndump\nwait 3\ndump\n"
                               "up\nwait 3\ndump\n" +
                               FingerLine("down", start) + "wait 3\ndump\nset audio.capture off\n";
    const Listened l = Listen(script, file, "audio-pause-data");
    ASSERT_EQ(l.exitCode, 0) << l.err;
    const std::vector<nlohmann::json>& d = l.dumps;
    ASSERT_EQ(d.size(), 4u);
    const Capture& cap = l.capture;
    EXPECT_EQ(d[1]["audio"]["musicVolume"], 1.0);
    EXPECT_EQ(d[2]["gameController"]["screen"], "paused");
    EXPECT_EQ(d[2]["audio"]["musicVolume"], 0.5);
    EXPECT_TRUE(d[2]["audio"]["isPaused"]);
    EXPECT_EQ(Music(d[2]), "RunTheme") << "the music goes on in the pause, quieter";
    EXPECT_EQ(d[3]["audio"]["musicVolume"], 1.0);
    const double before = cap.Rms(RealTime(d[0]), RealTime(d[1]));
    const double paused = cap.Rms(RealTime(d[1]) + 0.1, RealTime(d[2]));
    const double after = cap.Rms(RealTime(d[2]) + 0.1, RealTime(d[3]));
    const double db = 20 * std::log10(paused / before);
    EXPECT_GT(db, -9) << "half volume is about -6 dB";
    EXPECT_LT(db, -3);
    EXPECT_GT(after, 1.5 * paused);
}
