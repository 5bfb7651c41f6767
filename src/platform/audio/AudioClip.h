#pragma once
// A sound in memory: float samples at the mixing rate. Clips are resources of data/sounds/:
// NAME.json is a recipe rendered at load time (SoundRecipe.h), NAME.wav a recording of our own.
// A clip does not change once loaded; devices upload it once, keyed by its id.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    /// Every clip is mixed at this rate; WAV files at other rates are converted when loaded.
    static constexpr int kSampleRate = 44100;

    std::string name;
    int channels = 1;    ///< 1 or 2
    bool music = false;  ///< the recipe said so; the dump reports music apart
    std::uint64_t id = NextId();

    /// Interleaved, -1..1. A clip whose samples were left in the cache (Defer) reads them now.
    const std::vector<float>& samples() const;
    void SetSamples(std::vector<float> samples);
    /// Moves the samples out (for a loader that made this clip only to fill another).
    std::vector<float> TakeSamples();
    /// Leaves the samples to `read`, called once at the first samples(): a scene names many
    /// clips and plays few of them at first, and music is megabytes. frames() is `frames`
    /// until then; `read` must give that many (it may render the clip again to do so).
    void Defer(std::size_t frames, std::function<std::vector<float>()> read);
    /// False while the samples are still left to a Defer.
    bool inMemory() const { return !read_; }

    std::size_t frames() const {
        if (read_) return deferredFrames_;
        return channels > 0 ? samples_.size() / static_cast<std::size_t>(channels) : 0;
    }
    double length() const { return static_cast<double>(frames()) / kSampleRate; }

    static std::uint64_t NextId() {
        static std::uint64_t next = 1;
        return next++;
    }

private:
    mutable std::vector<float> samples_;
    mutable std::function<std::vector<float>()> read_;
    std::size_t deferredFrames_ = 0;
};

class ClipCache;

/// Loads data/sounds/NAME.json or .wav; nullptr with `error` ("FILE: JSON_PATH: why") on failure.
/// A recipe's samples come from `cache` when it holds them for this recipe, and go there when
/// rendered. With `defer`, a clip the cache's index lists is loaded without its samples, which
/// are read (or, if the file turns out damaged, rendered again) when first asked for.
std::unique_ptr<AudioClip> LoadAudioClip(const std::filesystem::path& file, std::string& error,
                                         ClipCache* cache = nullptr, bool defer = false);

}  // namespace eng
