// The mute settings as a player keeps them: pressed in one session, saved, and in force when the
// game is started again with the same data folder, silencing the music or the effects they name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_capture.h"
#include "run_game.h"

namespace {

std::vector<std::string> Args(const std::string& dataDir) {
    return {"--scene", "1", "--seed", "5", "--frame-step", "0.05", "--data-dir", dataDir};
}

GameRun Session(const std::string& dataDir, const std::string& script) {
    return RunGame(Args(dataDir), script);
}

// Where the menu's buttons are (a probe with a data folder of its own, so nothing is saved).
UiPoint Button(const char* path) {
    return MenuButton(Args(FreshDir("audio-mute-probe")), path);
}

// Once the title has risen: the buttons `taps` pressed, then the menu piece, then the start
// button held (the charge, the scenery's screams) into the run's piece. A tap's time passes in
// each of `slots` left over, so that runs to compare capture the same stretch of the tune.
std::string Listen(const std::string& file, const std::vector<const char*>& taps = {},
                   std::size_t slots = 0) {
    std::string s = "wait " + std::to_string(kMenuShown) + "\n";
    for (const char* t : taps) s += TapLine(Button(t));
    for (std::size_t i = taps.size(); i < slots; ++i) s += "frames 1\nwait 0.1\n";
    return s + "set audio.capture " + file + "\ndump\nwait 2\n" + HoldStart(Button(kStartButton)) +
           "wait 4\ndump\nset audio.capture off\n";
}

// The buttons `taps` pressed once the title has risen, then a dump.
std::string Press(const std::vector<const char*>& taps) {
    std::string s = "wait " + std::to_string(kMenuShown) + "\n";
    for (const char* t : taps) s += TapLine(Button(t));
    return s + "dump\n";
}

}  // namespace

TEST(AudioMute, BothFlagsSurviveARestartAndSilenceWhatTheyName) {
    const std::string data = FreshDir("audio-mute-data"), dir = FreshDir("audio-mute");

    // First session: both buttons pressed.
    GameRun first = Session(data, Press({kMusicButton, kSoundButton}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::vector<nlohmann::json> d = Dumps(first.out);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["audio"]["isMusicOn"], false);
    EXPECT_EQ(d[0]["audio"]["isSoundOn"], false);
    EXPECT_EQ(d[0]["gameController"]["savedRecord"]["isMusicMuted"], true);
    EXPECT_EQ(d[0]["gameController"]["savedRecord"]["isSoundMuted"], true);
    for (const char* b : {kMusicButton, kSoundButton}) EXPECT_GE(UiCenter(d[0], b).x, 0) << b;

    // Second session: both off from launch; nothing is heard although everything plays.
    GameRun second = Session(data, Listen(dir + "/both.wav"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    d = Dumps(second.out);
    ASSERT_EQ(d.size(), 2u);
    for (const auto& dump : d) {
        EXPECT_EQ(dump["audio"]["isMusicOn"], false);
        EXPECT_EQ(dump["audio"]["isSoundOn"], false);
        EXPECT_EQ(dump["audio"]["musicVolume"], 0.0);
        EXPECT_EQ(dump["audio"]["soundVolume"], 0.0);
    }
    EXPECT_EQ(Started(d[1], "RunTheme"), 1);
    EXPECT_GE(StartedLike(d[1], "EscapeScream_"), 1);
    EXPECT_EQ(Started(d[1], "StartCharge"), 0) << "no charge with sound off";
    Capture both = Capture::Read(dir + "/both.wav", RealTime(d[0]));
    EXPECT_GT(both.seconds(), 5.5);
    EXPECT_LT(both.Rms(RealTime(d[0]), RealTime(d[1])), 1e-4);

    // Third session: music back on; it is heard, the effects stay off.
    GameRun third = Session(data, Listen(dir + "/music.wav", {kMusicButton}));
    ASSERT_EQ(third.exitCode, 0) << third.err;
    d = Dumps(third.out);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1]["audio"]["isMusicOn"], true);
    EXPECT_EQ(d[1]["audio"]["isSoundOn"], false);
    EXPECT_EQ(d[1]["audio"]["soundVolume"], 0.0);
    EXPECT_EQ(d[1]["gameController"]["savedRecord"]["isMusicMuted"], false);
    EXPECT_EQ(d[1]["gameController"]["savedRecord"]["isSoundMuted"], true);
    Capture music = Capture::Read(dir + "/music.wav", RealTime(d[0]));
    EXPECT_GT(music.Rms(RealTime(d[0]), RealTime(d[0]) + 1.5), 0.03) << "the menu piece";
    EXPECT_GT(music.Rms(RealTime(d[1]) - 1.5, RealTime(d[1])), 0.03) << "the run's piece";

    // Fourth session: what the third saved is in force.
    GameRun fourth = Session(data, "wait 0.05\ndump\n");
    ASSERT_EQ(fourth.exitCode, 0) << fourth.err;
    d = Dumps(fourth.out);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["audio"]["isMusicOn"], true);
    EXPECT_EQ(d[0]["audio"]["isSoundOn"], false);
    EXPECT_EQ(d[0]["audio"]["musicVolume"], 1.0);
}

TEST(AudioMute, SoundOffSilencesTheEffectsButNotTheMusic) {
    // Sound off, music on: the start gesture's charge and the scenery's screams are silent, so
    // the capture is the music's alone: as loud as with sound on, minus the effects' share.
    const std::string dir = FreshDir("audio-mute-sound");
    auto listen = [&](const std::vector<const char*>& mute, const std::string& name) {
        GameRun r = Session(FreshDir("audio-mute-sound-" + name), Listen(dir + "/" + name + ".wav", mute, 1));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<nlohmann::json> d = Dumps(r.out);
        EXPECT_EQ(d.size(), 2u);
        return std::make_pair(d, Capture::Read(dir + "/" + name + ".wav", RealTime(d[0])));
    };
    auto [withSound, loud] = listen({}, "all");
    auto [withoutSound, quiet] = listen({kSoundButton}, "music");
    auto [noMusic, effects] = listen({kMusicButton}, "effects");
    const double press = RealTime(withSound[0]) + 2;
    // The charge is heard only with sound on; the menu piece fades out the same in both.
    EXPECT_GT(effects.Rms(press + 1.4, press + 1.9), 0.01);
    EXPECT_GT(loud.Rms(press + 1.4, press + 1.9), 1.2 * quiet.Rms(press + 1.4, press + 1.9));
    EXPECT_NEAR(loud.Rms(RealTime(withSound[0]), press), quiet.Rms(RealTime(withSound[0]), press), 1e-3)
        << "before the press only the music plays";
    EXPECT_EQ(withoutSound[1]["audio"]["isSoundOn"], false);
    EXPECT_EQ(noMusic[1]["audio"]["isMusicOn"], false);
}
