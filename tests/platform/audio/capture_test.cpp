// `set audio.capture FILE`: the headless device writes what it mixes, when it mixes it.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/audio_fixture.h"

using namespace eng;
using audiotest::Frames;
using audiotest::Rms;

namespace {

std::vector<float> ReadBack(const std::filesystem::path& file) {
    WavData wav;
    std::string error;
    EXPECT_TRUE(ReadWav(file, wav, error)) << error;
    EXPECT_EQ(wav.channels, 1);
    return wav.samples;
}

// Zero crossings per second / 2: the pitch of a clean tone.
double Pitch(const std::vector<float>& s, double from, double to) {
    int n = 0;
    for (auto i = static_cast<std::size_t>(from * 44100) + 1; i < static_cast<std::size_t>(to * 44100); ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n / 2.0 / (to - from);
}

constexpr double kToneRms = 0.5 / 1.41421356;  // a sine of amplitude 0.5

}  // namespace

TEST(AudioCapture, TheFileHoldsTheMixAtTheTimeItPlayed) {
    audiotest::TempDir dir;
    auto file = dir.path / "mix.wav";
    AudioClip tone = audiotest::Tone(0.5, 0.5f);
    {
        World w;
        AudioSystem::Of(w);
        ASSERT_EQ(w.ApplyTestSetting("audio.capture", file.string()), 0);
        auto* a = w.CreateObject("A")->AddComponent<AudioSource>();
        auto* b = w.CreateObject("B")->AddComponent<AudioSource>();
        a->SetClip(&tone);
        b->SetClip(&tone);
        Frames(w, 25);  // 0.0 .. 0.5 s: nothing
        a->Play();      // 0.5 .. 1.0 s: one tone
        Frames(w, 50);  // 1.0 .. 1.5 s: nothing
        a->Play();      // 1.5 .. 2.0 s: two tones in step, twice the amplitude
        b->Play();
        Frames(w, 25);
        a->Play();  // 2.0 .. 2.26 s: full volume; halved in the frame that ends at 2.26 s
        Frames(w, 12);
        a->volume = 0.5f;
        Frames(w, 13);
        a->pitch = 2;  // 2.5 .. 2.75 s: an octave up, over in half the time
        a->volume = 1;
        a->Play();
        Frames(w, 25);
        a->mute = true;  // 3.0 .. 3.5 s: muted, but still playing
        a->pitch = 1;
        a->Play();
        Frames(w, 10);
        EXPECT_TRUE(a->isPlaying());
        Frames(w, 15);
    }  // the world's end closes the file
    std::vector<float> s = ReadBack(file);
    EXPECT_NEAR(s.size() / 44100.0, 3.5, 1e-3);
    EXPECT_LT(Rms(s, 0.0, 0.5), 1e-4);
    EXPECT_NEAR(Rms(s, 0.5, 1.0), kToneRms, 0.01);
    EXPECT_LT(Rms(s, 1.0, 1.5), 1e-4);
    EXPECT_NEAR(Rms(s, 1.5, 2.0), 2 * kToneRms, 0.01);
    EXPECT_NEAR(Rms(s, 2.0, 2.26), kToneRms, 0.01);
    EXPECT_NEAR(Rms(s, 2.26, 2.5), 0.5 * kToneRms, 0.01);
    EXPECT_NEAR(Rms(s, 2.5, 2.75), kToneRms, 0.01);
    EXPECT_NEAR(Pitch(s, 2.5, 2.75), 880, 10);
    EXPECT_LT(Rms(s, 2.75, 3.0), 1e-4);
    EXPECT_LT(Rms(s, 3.0, 3.5), 1e-4);
}

TEST(AudioCapture, OffClosesAValidFileAndABadPathIsABadValue) {
    audiotest::TempDir dir;
    AudioClip tone = audiotest::Tone(1.0, 0.5f);
    World w;
    AudioSystem& audio = AudioSystem::Of(w);
    auto file = dir.path / "part.wav";
    ASSERT_EQ(w.ApplyTestSetting("audio.capture", file.string()), 0);
    audio.PlayOneShot(tone);
    Frames(w, 10);
    ASSERT_EQ(w.ApplyTestSetting("audio.capture", "off"), 0);
    Frames(w, 10);
    std::vector<float> s = ReadBack(file);  // readable while the world runs on
    EXPECT_NEAR(s.size() / 44100.0, 0.2, 1e-3);
    EXPECT_NEAR(Rms(s, 0, 0.2), kToneRms, 0.01);
    EXPECT_EQ(w.ApplyTestSetting("audio.capture", (dir.path / "no" / "such" / "dir.wav").string()), 2);
}
