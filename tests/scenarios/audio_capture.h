#pragma once
// Reading what a scripted run's sound device mixed (`set audio.capture FILE`), by real time.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"

struct Capture {
    std::vector<float> samples;
    double startedAt = 0;  ///< real time of the run at the capture's first sample

    /// Loads FILE, whose capture began at real time `startedAt`.
    static Capture Read(const std::string& file, double startedAt) {
        Capture c;
        eng::WavData wav;
        std::string error;
        EXPECT_TRUE(eng::ReadWav(file, wav, error)) << error;
        c.samples = std::move(wav.samples);
        c.startedAt = startedAt;
        return c;
    }
    /// RMS between two real times of the run.
    double Rms(double from, double to) const {
        auto at = [&](double t) {
            const double i = std::max(0.0, (t - startedAt) * 44100);
            return std::min(samples.size(), static_cast<std::size_t>(i));
        };
        const std::size_t a = at(from), b = at(to);
        if (b <= a) return 0;
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(b - a));
    }
    double seconds() const { return static_cast<double>(samples.size()) / 44100; }
};

/// The real time a dump was taken at.
inline double RealTime(const nlohmann::json& dump) {
    return dump["realTime"].get<double>();
}

/// How often a clip was started so far, from the audio dump.
inline int Started(const nlohmann::json& dump, const std::string& clip) {
    const auto& s = dump["audio"]["started"];
    return s.contains(clip) ? s[clip].get<int>() : 0;
}

/// Starts of every clip whose name begins with `prefix`.
inline int StartedLike(const nlohmann::json& dump, const std::string& prefix) {
    int n = 0;
    for (auto& [name, count] : dump["audio"]["started"].items())
        if (name.rfind(prefix, 0) == 0) n += count.get<int>();
    return n;
}

/// A scripted run (run_game.h) that captured into `file` from its first dump on.
struct Listened {
    int exitCode = -1;
    std::string err;
    std::vector<nlohmann::json> dumps;
    Capture capture;

    template <class Run>
    static Listened From(const Run& r, const std::string& file, std::vector<nlohmann::json> dumps) {
        Listened l{r.exitCode, r.err, std::move(dumps), {}};
        if (r.exitCode == 0 && !l.dumps.empty()) l.capture = Capture::Read(file, RealTime(l.dumps[0]));
        return l;
    }
};
