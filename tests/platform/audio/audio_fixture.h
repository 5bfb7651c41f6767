#pragma once
// Shared by the audio tests: clips made in code, a headless world that keeps 50 frames a second,
// and reading back what the simulated device captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Wav.h"

namespace audiotest {

/// A mono tone of `seconds` at `level` (a sine at 440 Hz, so mixing sums are easy to read).
inline eng::AudioClip Tone(double seconds, float level = 0.5f, std::string name = "tone") {
    eng::AudioClip c;
    c.name = std::move(name);
    auto n = static_cast<std::size_t>(std::llround(seconds * eng::AudioClip::kSampleRate));
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = level * static_cast<float>(
                                 std::sin(2 * 3.14159265358979 * 440.0 * i / eng::AudioClip::kSampleRate));
    c.SetSamples(std::move(samples));
    return c;
}

/// RMS of samples [from, to) seconds.
inline double Rms(const std::vector<float>& s, double from, double to,
                  int rate = eng::AudioClip::kSampleRate) {
    auto a = static_cast<std::size_t>(from * rate),
         b = std::min(s.size(), static_cast<std::size_t>(to * rate));
    if (b <= a) return 0;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

/// A fresh folder under the temp dir for this test, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() / ("bb-audio-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

/// Frames of 20 ms of real time, like the headless driver's default.
inline void Frames(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) w.Tick(0.02);
}

}  // namespace audiotest
