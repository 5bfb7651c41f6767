#pragma once
// A sound in memory: float samples at the mixing rate. Clips are resources of data/sounds/:
// NAME.json is a recipe rendered at load time (SoundRecipe.h), NAME.wav a recording of our own.
// A clip does not change once loaded; devices upload it once, keyed by its id.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    /// Every clip is mixed at this rate; WAV files at other rates are converted when loaded.
    static constexpr int kSampleRate = 44100;

    std::string name;
    int channels = 1;            ///< 1 or 2
    std::vector<float> samples;  ///< interleaved, -1..1
    bool music = false;          ///< the recipe said so; the dump reports music apart
    std::uint64_t id = NextId();

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double length() const { return static_cast<double>(frames()) / kSampleRate; }

    static std::uint64_t NextId() {
        static std::uint64_t next = 1;
        return next++;
    }
};

class ClipCache;

/// Loads data/sounds/NAME.json or .wav; nullptr with `error` ("FILE: JSON_PATH: why") on failure.
/// A recipe's samples come from `cache` when it holds them for this recipe, and go there when
/// rendered.
std::unique_ptr<AudioClip> LoadAudioClip(const std::filesystem::path& file, std::string& error,
                                         ClipCache* cache = nullptr);

}  // namespace eng
