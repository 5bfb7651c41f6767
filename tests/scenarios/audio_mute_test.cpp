// The mute settings as a player keeps them: pressed in one session, saved, and in force when the
// game is started again with the same data folder, silencing the music or the effects they name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_capture.h"
#include "run_game.h"

namespace {

GameRun Session(const std::string& dataDir, const std::string& script) {
    return RunGame({"--scene", "1", "--seed", "5", "--frame-step", "0.05", "--data-dir", dataDir}, script);
}

// (The scene's objects start in the first frame; the settings are applied from then on.)
// The menu piece, then the start gesture (the charge, the scenery's screams) into the run's piece.
std::string Listen(const std::string& file) {
    return "wait 0.05\nset audio.capture " + file +
           "\ndump\nwait 2\nset healthbar.press 1\nwait 4\ndump\nset audio.capture off\n";
}

}  // namespace

TEST(AudioMute, BothFlagsSurviveARestartAndSilenceWhatTheyName) {
    const std::string data = FreshDir("audio-mute-data"), dir = FreshDir("audio-mute");

    // First session: both buttons pressed.
    GameRun first = Session(data, "set audio.mute music\nset audio.mute sound\ndump\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::vector<nlohmann::json> d = Dumps(first.out);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["audio"]["isMusicOn"], false);
    EXPECT_EQ(d[0]["audio"]["isSoundOn"], false);
    EXPECT_EQ(d[0]["gameController"]["savedRecord"]["isMusicMuted"], true);
    EXPECT_EQ(d[0]["gameController"]["savedRecord"]["isSoundMuted"], true);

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
    GameRun third = Session(data, "set audio.mute music\n" + Listen(dir + "/music.wav"));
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
    auto listen = [&](const std::string& mute, const std::string& name) {
        GameRun r = Session(FreshDir("audio-mute-sound-" + name), mute + Listen(dir + "/" + name + ".wav"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<nlohmann::json> d = Dumps(r.out);
        EXPECT_EQ(d.size(), 2u);
        return std::make_pair(d, Capture::Read(dir + "/" + name + ".wav", RealTime(d[0])));
    };
    auto [withSound, loud] = listen("", "all");
    auto [withoutSound, quiet] = listen("set audio.mute sound\n", "music");
    auto [noMusic, effects] = listen("set audio.mute music\n", "effects");
    const double press = RealTime(withSound[0]) + 2;
    // The charge is heard only with sound on; the menu piece fades out the same in both.
    EXPECT_GT(effects.Rms(press + 1.4, press + 1.9), 0.01);
    EXPECT_GT(loud.Rms(press + 1.4, press + 1.9), 1.2 * quiet.Rms(press + 1.4, press + 1.9));
    EXPECT_NEAR(loud.Rms(RealTime(withSound[0]), press), quiet.Rms(RealTime(withSound[0]), press), 1e-3)
        << "before the press only the music plays";
    EXPECT_EQ(withoutSound[1]["audio"]["isSoundOn"], false);
    EXPECT_EQ(noMusic[1]["audio"]["isMusicOn"], false);
}
