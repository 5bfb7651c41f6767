// The OpenAL path. OpenAL Soft reads ALSOFT_DRIVERS once per process, so each case runs in a
// fresh child process (a death test that re-executes this program) with its own setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/audio_fixture.h"

using namespace eng;

namespace {

struct Report {
    int failures = 0;
    std::string text;
    void Check(bool ok, const char* what) {
        if (!ok) {
            ++failures;
            text += std::string(" FAILED(") + what + ")";
        }
    }
    void Note(const std::string& s) { text += " " + s; }
    [[noreturn]] void Exit() {
        std::fprintf(stderr, "report:%s\n", text.c_str());
        std::fflush(stderr);
        std::_Exit(failures ? 1 : 0);  // skip exit handlers: the library's leftovers are not ours
    }
};

void CountWarnings(std::vector<std::string>& lines) {
    Log::SetSink([&](LogLevel l, std::string_view s) {
        if (l >= LogLevel::Warning) lines.emplace_back(s);
    });
}

// A sound card that exists but plays into nothing (what CI has).
[[noreturn]] void RunWithNullDevice() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    Report r;
    std::vector<std::string> warnings;
    CountWarnings(warnings);
    AudioClip longTone = audiotest::Tone(30.0, 0.5f, "Long"), shortTone = audiotest::Tone(0.5, 0.5f, "Short");
    {
        World w(WorldOptions{1, false});
        AudioSystem& audio = AudioSystem::Of(w);
        r.Note("device=" + audio.deviceKind());
        auto* s = w.CreateObject("S")->AddComponent<AudioSource>();
        s->SetClip(&longTone);
        s->loop = true;
        s->Play();
        r.Check(s->isPlaying(), "plays");
        for (int i = 0; i < 5; ++i) w.Tick(0.02);
        r.Check(s->isPlaying(), "still plays after frames");
        s->Pause();
        w.Tick(0.02);
        r.Check(!s->isPlaying() && s->isPaused(), "pause");
        s->UnPause();
        w.Tick(0.02);
        r.Check(s->isPlaying(), "unpause");
        s->SetTime(10);
        r.Check(s->time() >= 10 && s->time() < 11, "seek");
        s->volume = 0.3f;
        s->pitch = 1.5f;
        w.Tick(0.02);
        for (int i = 0; i < 3; ++i) s->PlayOneShot(&shortTone);
        r.Check(audio.playingVoices() == 4, "one-shots overlap");
        s->Stop();
        r.Check(!s->isPlaying() && audio.playingVoices() == 0, "stop");
        s->Play();
        r.Note("warnings=" + std::to_string(warnings.size()));
        std::string why;
        r.Check(!audio.StartCapture("/tmp/never.wav", why), "no capture from a sound card");
    }  // the world closes the device with a sound still playing
    Log::SetSink(nullptr);
    r.Exit();
}

// No sound card at all: alcOpenDevice gives nothing and OpenAL Soft 1.19 does not fall back.
[[noreturn]] void RunWithoutDevice() {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    Report r;
    std::vector<std::string> warnings;
    CountWarnings(warnings);
    AudioClip tone = audiotest::Tone(2.0, 0.5f);
    for (int world = 0; world < 2; ++world) {
        World w(WorldOptions{1, false});
        AudioSystem& audio = AudioSystem::Of(w);
        r.Note("device=" + audio.deviceKind());
        auto* s = w.CreateObject("S")->AddComponent<AudioSource>();
        s->SetClip(&tone);
        s->Play();
        // Silent, but it keeps time like a device, so waiting for the end still works.
        audiotest::Frames(w, 99);
        r.Check(s->isPlaying(), "plays for 2 s");
        audiotest::Frames(w, 1);
        r.Check(!s->isPlaying(), "over after 2 s");
    }
    Log::SetSink(nullptr);
    r.Note("warnings=" + std::to_string(warnings.size()));
    for (auto& l : warnings) r.Note("[" + l + "]");
    r.Exit();
}

}  // namespace

class AudioOpenAL : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AudioOpenAL, PlaysPausesAndStopsOnARealDevice) {
    EXPECT_EXIT(RunWithNullDevice(), ::testing::ExitedWithCode(0), "report: device=openal warnings=0\n");
}

TEST_F(AudioOpenAL, NoDeviceRunsSilentWithOneLogLine) {
    EXPECT_EXIT(
        RunWithoutDevice(), ::testing::ExitedWithCode(0),
        "report: device=silent device=silent warnings=1 \\[OpenAL found no sound device; the game runs "
        "without sound\\]\n");
}
