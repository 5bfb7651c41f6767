// Many hits at once: a source's voice limit per clip, copies asked for in one frame, the random
// pitch of one-shots, and the simulated device's limiter on a mix that would pass full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SimulatedAudioDevice.h"
#include "platform/audio/audio_fixture.h"

using namespace eng;
using audiotest::Frames;

namespace {

struct Hits : ::testing::Test {
    World world;
    AudioClip punch = audiotest::Tone(1.0, 0.5f, "Punch");
    AudioClip scream = audiotest::Tone(1.0, 0.5f, "Scream");
    AudioSource* source = nullptr;
    void SetUp() override {
        source = world.CreateObject("Sound")->AddComponent<AudioSource>();
        source->voicesPerClip = 3;
    }
    int Voices(const AudioClip& c) {
        auto v = source->VoicesByClip();
        auto it = v.find(c.name);
        return it == v.end() ? 0 : it->second;
    }
};

}  // namespace

TEST_F(Hits, CopiesOfOneClipInOneFrameAreOneSoundAndOtherClipsStillPlay) {
    for (int i = 0; i < 50; ++i) source->PlayOneShot(&punch);
    source->PlayOneShot(&scream);
    EXPECT_EQ(Voices(punch), 1);
    EXPECT_EQ(Voices(scream), 1);
    EXPECT_EQ(AudioSystem::Of(world).playingVoices(), 2);
}

TEST_F(Hits, OverTheLimitTheOldestCopyGivesWay) {
    for (int frame = 0; frame < 6; ++frame) {
        source->PlayOneShot(&punch);
        Frames(world, 1);
        EXPECT_EQ(Voices(punch), std::min(frame + 1, 3)) << "frame " << frame;
    }
    // The survivors are the newest three: each is at most three frames old.
    Frames(world, 50 - 3);
    EXPECT_EQ(Voices(punch), 2) << "the oldest survivor ended 1 s after it started";

    AudioSource* free = world.CreateObject("Free")->AddComponent<AudioSource>();
    for (int frame = 0; frame < 6; ++frame) {
        free->PlayOneShot(&punch);
        Frames(world, 1);
    }
    EXPECT_EQ(free->VoicesByClip()["Punch"], 6) << "0 is no limit";
}

TEST_F(Hits, OneShotsVaryInPitchWithinTheSettingAndLeaveTheGamesDrawsAlone) {
    World plain;
    AudioClip ring = audiotest::Tone(3.0, 0.1f, "Ring");
    source->pitchVariation = 1;
    source->pitch = 2;
    source->voicesPerClip = 0;
    std::set<double> positions;
    for (int i = 0; i < 20; ++i) {
        source->PlayOneShot(&ring);
        Frames(world, 1);
    }
    Frames(world, 10);
    // Each one-shot's place in its clip tells its speed: frames alive x 20 ms x pitch.
    AudioSystem& audio = AudioSystem::Of(world);
    int n = 0;
    for (VoiceId id = 1; id < 200; ++id) {
        if (!audio.IsAlive(id)) continue;
        const double alive = (30 - n) * 0.02;  // started n frames after the first
        const double speed = audio.Position(id) / alive;
        EXPECT_GT(speed, 2 * std::exp2(-1 / 12.0) - 0.02);
        EXPECT_LT(speed, 2 * std::exp2(1 / 12.0) + 0.02);
        positions.insert(speed);
        ++n;
    }
    EXPECT_EQ(n, 20);
    EXPECT_GT(positions.size(), 15u) << "the speeds differ";
    EXPECT_EQ(world.random().Next(), plain.random().Next()) << "the game's generator was not drawn from";
}

TEST(AudioLimiter, AMixPastFullScaleIsTurnedDownNotClipped) {
    audiotest::TempDir dir;
    const auto file = dir.path / "loud.wav";
    AudioClip tone = audiotest::Tone(0.5, 0.5f);
    {
        World w;
        AudioSystem& audio = AudioSystem::Of(w);
        ASSERT_EQ(w.ApplyTestSetting("audio.capture", file.string()), 0);
        for (int i = 0; i < 6; ++i) audio.PlayOneShot(tone);  // three times full scale, in step
        Frames(w, 25);
    }
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWav(file, wav, error)) << error;
    float peak = 0;
    for (float v : wav.samples) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.0f);
    // Still a tone at full loudness, not a square wave of clipped tops.
    EXPECT_NEAR(audiotest::Rms(wav.samples, 0.1, 0.4), 1 / std::sqrt(2.0), 0.06);
}

TEST(AudioStack, OneShotsStartedTogetherPlayQuieterOneAfterAnother) {
    audiotest::TempDir dir;
    const auto file = dir.path / "stack.wav";
    AudioClip a = audiotest::Tone(0.5, 0.2f, "A"), b = audiotest::Tone(0.5, 0.2f, "B"),
              c = audiotest::Tone(0.5, 0.2f, "C");
    {
        World w;
        AudioSystem::Of(w);
        ASSERT_EQ(w.ApplyTestSetting("audio.capture", file.string()), 0);
        auto* s = w.CreateObject("Sound")->AddComponent<AudioSource>();
        s->stackedVolume = 0.5f;
        for (const AudioClip* clip : {&a, &b, &c}) s->PlayOneShot(clip);  // in step: amplitudes add
        Frames(w, 30);
        for (const AudioClip* clip : {&a, &b}) s->PlayOneShot(clip);  // a later frame starts afresh
        Frames(w, 30);
    }
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWav(file, wav, error)) << error;
    EXPECT_NEAR(audiotest::Rms(wav.samples, 0.05, 0.45), 0.2 * (1 + 0.5 + 0.25) / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(audiotest::Rms(wav.samples, 0.65, 1.05), 0.2 * (1 + 0.5) / std::sqrt(2.0), 0.01);
}

TEST(AudioClipLimit, EverySourceTogetherKeepsToTheSystemsLimitPerClip) {
    World w;
    AudioSystem& audio = AudioSystem::Of(w);
    audio.SetVoicesPerClip(2);
    AudioClip windUp = audiotest::Tone(1.0, 0.2f, "WindUp"), other = audiotest::Tone(1.0, 0.2f, "Other");
    std::vector<AudioSource*> knights;
    for (int i = 0; i < 5; ++i) {
        knights.push_back(w.CreateObject("Knight")->AddComponent<AudioSource>());
        knights.back()->SetClip(&windUp);
    }
    for (AudioSource* k : knights) k->Play();  // one frame: one wind-up
    EXPECT_EQ(audio.playingVoices(), 1);
    for (AudioSource* k : knights) {  // one a frame: the oldest gives way past two
        k->Play();
        Frames(w, 1);
    }
    int sounding = 0;
    for (AudioSource* k : knights) sounding += k->isPlaying();
    EXPECT_EQ(sounding, 2);
    EXPECT_TRUE(knights[3]->isPlaying());
    EXPECT_TRUE(knights[4]->isPlaying());
    audio.PlayOneShot(other);
    EXPECT_EQ(audio.playingVoices(), 3) << "another clip has its own limit";
}
