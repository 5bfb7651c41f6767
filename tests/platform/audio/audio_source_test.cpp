// Audio sources on the headless device: sounds keep device time (real time), so "wait until it
// stops" is exact and reproducible.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/audio_fixture.h"

using namespace eng;
using audiotest::Frames;

namespace {

// Drives AudioSource components through play, pause, loop, seek, one-shots and activation changes,
// and checks them against counted 20 ms frames. The tests put sources on objects in a World,
// advance it with Frames, then ask the source for its state and position or the world's
// AudioSystem for its voice count. The simulated device moves on only with ticks, so 50 frames are
// exactly one second of sound at pitch 1. The last test instead loads a scene from disk and checks
// the error reported for an unknown clip name.
class AudioSources : public ::testing::Test {
protected:
    World world;
    AudioClip twoSeconds = audiotest::Tone(2.0, 0.5f, "Two");
    AudioClip oneSecond = audiotest::Tone(1.0, 0.5f, "One");
    // Without a clip the source gets `twoSeconds`. The component belongs to the object made here,
    // so the pointer is good only while that object lives.
    AudioSource* Source(const AudioClip* clip = nullptr, const char* name = "Speaker") {
        auto* s = world.CreateObject(name)->AddComponent<AudioSource>();
        s->SetClip(clip ? clip : &twoSeconds);
        return s;
    }
};

}  // namespace

// Frames are 20 ms: a 2 s clip at pitch 1 sounds through frame 99 and is over at frame 100.
TEST_F(AudioSources, PlayingStateEndsWhenTheDeviceClockSaysSo) {
    struct Case {
        const char* name;
        float pitch;
        float timeScale;
        // Frames needed for the 2 s clip, less one: 2 / pitch / 0.02 - 1, so pitch 2 gives 50 - 1
        // = 49 and pitch 0.5 gives 200 - 1 = 199. The time scale has no part in it.
        int lastPlayingFrame;
    };
    const Case cases[] = {
        {"pitch 1", 1, 1, 99},
        {"pitch 2 plays twice as fast", 2, 1, 49},
        {"pitch 0.5 takes twice as long", 0.5f, 1, 199},
        {"game time stopped: sound goes on in real time", 1, 0, 99},
        {"slow motion does not stretch sound", 1, 0.25f, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own world, so neither the time scale nor a voice carries over to the
        // next.
        World w;
        w.clock().SetTimeScale(c.timeScale);
        auto* s = w.CreateObject("S")->AddComponent<AudioSource>();
        s->SetClip(&twoSeconds);
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        Frames(w, c.lastPlayingFrame);
        EXPECT_TRUE(s->isPlaying());
        // time() is the place in the clip, not the time elapsed: at pitch 2, 49 frames are 0.98 s
        // of real time but 1.96 s of clip.
        EXPECT_NEAR(s->time(), c.lastPlayingFrame * 0.02 * c.pitch, 1e-3);
        Frames(w, 1);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.0);
    }
}

TEST_F(AudioSources, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource* s = Source();
    s->Play();
    Frames(world, 50);  // 1 s in
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // Far longer than the 1 s of clip that is left, so a pause that let the position run on would
    // show up as a finished clip.
    Frames(world, 500);  // paused for 10 s
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.0, 1e-3);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(world, 49);
    EXPECT_TRUE(s->isPlaying());
    Frames(world, 1);
    EXPECT_FALSE(s->isPlaying()) << "1 s before the pause and 1 s after make the 2 s clip";
}

TEST_F(AudioSources, LoopKeepsPlayingAndWrapsItsTime) {
    AudioSource* s = Source();
    s->loop = true;
    s->Play();
    // Two whole passes of 2 s are over, so the position is 5.5 - 4 = 1.5 s.
    Frames(world, 275);  // 5.5 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.5, 1e-3);
    // Turning loop off mid-way lets the current pass finish.
    s->loop = false;
    // The pass has 0.5 s left, which is 25 frames: 24 that still sound and one that ends it.
    Frames(world, 24);
    EXPECT_TRUE(s->isPlaying());
    Frames(world, 1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSources, OneShotsOverlapEachOtherAndTheClip) {
    // The one-shots run from 0 to 1 s and from 0.5 to 1.5 s, and the clip starts at 1 s, so each
    // block of 25 frames ends where a voice starts or stops.
    AudioSource* s = Source(&oneSecond);
    AudioSystem& audio = AudioSystem::Of(world);
    s->PlayOneShot(&oneSecond);
    Frames(world, 25);
    s->PlayOneShot(&oneSecond, 0.5f);
    EXPECT_EQ(audio.playingVoices(), 2);
    Frames(world, 25);  // the first is over at 1 s
    EXPECT_EQ(audio.playingVoices(), 1);
    // Play has not been called yet: a sounding one-shot alone makes the source count as playing.
    EXPECT_TRUE(s->isPlaying());
    s->Play();  // the clip does not cut the one-shot
    EXPECT_EQ(audio.playingVoices(), 2);
    Frames(world, 25);  // 1.5 s: the second one-shot is over, the clip plays on
    EXPECT_EQ(audio.playingVoices(), 1);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.playingVoices(), 0);
}

TEST_F(AudioSources, PlayRestartsAndTimeSetWhileStoppedIsWhereItStarts) {
    AudioSource* s = Source();
    s->Play();
    Frames(world, 50);
    s->Play();
    EXPECT_NEAR(s->time(), 0.0, 1e-9);
    s->Stop();
    s->SetTime(1.5);
    EXPECT_NEAR(s->time(), 1.5, 1e-9);
    s->Play();
    // Starting at 1.5 s leaves 0.5 s of the clip, so it ends on the 25th frame.
    Frames(world, 24);
    EXPECT_TRUE(s->isPlaying());
    Frames(world, 1);
    EXPECT_FALSE(s->isPlaying());
    // Seeking a playing clip.
    s->Play();
    // The clip had run out, so Play begins at 0 and the seek then moves the sounding voice. The
    // 0.1 s left is 5 frames.
    s->SetTime(1.9);
    Frames(world, 5);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSources, TheObjectsLifeStopsItsSounds) {
    AudioSystem& audio = AudioSystem::Of(world);
    AudioSource* disabled = Source(nullptr, "Disabled");
    AudioSource* destroyed = Source(nullptr, "Destroyed");
    disabled->Play();
    destroyed->PlayOneShot(&oneSecond);
    destroyed->Play();
    // One voice for each clip and one for the one-shot, although only two sources play.
    EXPECT_EQ(audio.playingVoices(), 3);
    // Deactivation must silence the source at once, with no frame in between; the destroyed object
    // below is checked only after a frame.
    disabled->object().SetActive(false);
    EXPECT_EQ(audio.playingVoices(), 2);
    world.Destroy(&destroyed->object());
    Frames(world, 1);
    EXPECT_EQ(audio.playingVoices(), 0);

    // An inactive source stays silent, and says so once.
    int warnings = 0;
    Log::SetSink([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning; });
    disabled->Play();
    disabled->PlayOneShot(&oneSecond);
    // The sink holds a reference to the local `warnings`, so it has to be taken off before the
    // test returns.
    Log::SetSink(nullptr);
    EXPECT_EQ(audio.playingVoices(), 0);
    // The limit covers both calls together: Play and PlayOneShot may not log a line each.
    EXPECT_LE(warnings, 1);
}

TEST_F(AudioSources, PlayOnAwakeStartsWhenTheObjectComesUp) {
    Object* proto = world.CreateObject("Proto");
    // Deactivated before the component is added, so that playOnAwake cannot start a sound on the
    // prototype itself.
    proto->SetActive(false);
    auto* s = proto->AddComponent<AudioSource>();
    s->SetClip(&oneSecond);
    s->playOnAwake = true;
    Object* copy = world.Instantiate(*proto);
    copy->SetActive(true);
    EXPECT_TRUE(copy->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(s->isPlaying()) << "the copy's sound is its own";
    copy->SetActive(false);
    copy->SetActive(true);
    Frames(world, 25);
    EXPECT_NEAR(copy->GetComponent<AudioSource>()->time(), 0.5, 1e-3) << "re-activation starts over";
}

TEST_F(AudioSources, TheOldestOneShotMakesRoomButLoopsAreKept) {
    AudioSystem& audio = AudioSystem::Of(world);
    AudioSource* music = Source(&twoSeconds, "Music");
    music->loop = true;
    music->Play();
    AudioSource* s = Source(&oneSecond, "Busy");
    // With the music this asks for kMaxVoices + 11 voices, so 11 one-shots have to give way. The
    // music is the oldest voice of all and must still survive.
    for (int i = 0; i < AudioDevice::kMaxVoices + 10; ++i) s->PlayOneShot(&oneSecond);
    EXPECT_EQ(audio.playingVoices(), AudioDevice::kMaxVoices);
    EXPECT_TRUE(music->isPlaying());
    // 2 s: the one-shots ended after 1 s, and the music would be over too if it did not loop.
    Frames(world, 100);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(audio.playingVoices(), 1);
}

TEST_F(AudioSources, DumpTellsWhatPlays) {
    AudioClip theme = audiotest::Tone(2.0, 0.3f, "Theme");
    theme.music = true;
    AudioSource* music = Source(&theme, "Music");
    AudioSource* fx = Source(&oneSecond, "Fx");
    music->loop = true;
    music->Play();
    fx->PlayOneShot(&oneSecond);
    fx->PlayOneShot(&oneSecond);
    nlohmann::json out;
    world.Dump(out);
    const auto& a = out["audio"];
    EXPECT_EQ(a["device"], "simulated");
    EXPECT_EQ(a["playingSources"], 2);
    EXPECT_EQ(a["playingVoices"], 3);
    EXPECT_EQ(a["music"], true);
    // A clip is listed once however many voices play it, while `started` counts both starts of
    // "One".
    EXPECT_EQ(a["clips"], nlohmann::json({"One", "Theme"}));
    EXPECT_EQ(a["started"]["One"], 2);
    music->Pause();
    // 1.2 s, enough for both one-shots to end; the paused music does not count as playing.
    Frames(world, 60);
    // `a` refers into the old document, so the checks after this look up "audio" again.
    out = {};
    world.Dump(out);
    EXPECT_EQ(out["audio"]["music"], false);
    EXPECT_EQ(out["audio"]["playingSources"], 0);
}

TEST(AudioSourceSettings, AScenesClipIsCheckedWhenItLoads) {
    audiotest::TempDir dir;
    auto write = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir.path / rel).parent_path());
        std::ofstream(dir.path / rel) << text;
    };
    // LoadScene(0) below picks "main" as the first name in this list.
    write("scenes/build.json", R"({"scenes": ["main"]})");
    write("sounds/Beep.json", R"({"parts": [{"wave": "sine", "freq": 880, "length": 0.1}]})");
    write("scenes/main.json", R"({"objects": [
        {"name": "Ok", "components": [{"type": "AudioSource", "clip": "Beep", "volume": 0.5, "loop": true}]},
        {"name": "Bad", "components": [{"type": "AudioSource", "clip": "Beeep"}]}]})");
    // Declared after `dir`, so the world is gone before the folder is removed.
    World w;
    w.SetResources(std::make_unique<Resources>(dir.path, &w));
    std::vector<LoadError> errors;
    w.scenes().LoadScene(0, &errors);
    // The object with the right clip name adds no error; the other is reported with its place in
    // the JSON and the misspelt name.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find(
                  "main.json: /objects/1/components/0/clip: no sounds resource named 'Beeep'"),
              std::string::npos)
        << errors[0].ToString();
}
