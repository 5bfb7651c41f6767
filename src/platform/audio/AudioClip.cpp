#include "platform/audio/AudioClip.h"

#include <optional>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Timings.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"

namespace eng {

namespace fs = std::filesystem;

const std::vector<float>& AudioClip::samples() const {
    if (read_) {
        auto read = std::move(read_);
        read_ = nullptr;
        samples_ = read();
    }
    return samples_;
}

void AudioClip::SetSamples(std::vector<float> samples) {
    read_ = nullptr;
    samples_ = std::move(samples);
}

std::vector<float> AudioClip::TakeSamples() {
    samples();
    return std::move(samples_);
}

void AudioClip::Defer(std::size_t frames, std::function<std::vector<float>()> read) {
    samples_.clear();
    deferredFrames_ = frames;
    read_ = std::move(read);
}

namespace {

// The clip `recipe` renders; false (with `error`) for one that renders silence.
bool RenderInto(const synth::Recipe& recipe, AudioClip& clip, std::string& error) {
    timings::Scope timing("clip render");
    synth::Rendered r = synth::Render(recipe, AudioClip::kSampleRate);
    if (r.rawPeak <= 1e-9) {
        error = "/parts: the recipe renders silence";
        return false;
    }
    clip.SetSamples(std::move(r.samples));
    clip.music = recipe.music;
    return true;
}

// From the cache if it holds this recipe's clip, else rendered and stored. A file of this key
// that cannot be used is said (files are written whole, so it was damaged after); none at all is
// normal after an edit or a rebuild.
bool CachedOrRendered(ClipCache& cache, const std::string& key, const synth::Recipe& recipe, AudioClip& clip,
                      std::string& error) {
    ClipCache::Miss miss = ClipCache::Miss::None;
    if (cache.Load(clip.name, key, clip, &miss)) return true;
    const std::string file = (cache.folder() / ClipCache::FileFor(clip.name, key)).string();
    if (miss == ClipCache::Miss::Damaged)
        Log::Warn("clip cache: ", file, " is damaged; rendering the clip again");
    else if (miss == ClipCache::Miss::Stale)
        Log::Warn("clip cache: ", file, " holds a clip made for another key; rendering the clip again");
    if (!RenderInto(recipe, clip, error)) return false;
    cache.Store(clip.name, key, clip);
    return true;
}

}  // namespace

std::unique_ptr<AudioClip> LoadAudioClip(const fs::path& file, std::string& error, ClipCache* cache,
                                         bool defer) {
    auto clip = std::make_unique<AudioClip>();
    clip->name = file.stem().string();
    std::string why;
    if (file.extension() == ".wav") {
        WavData wav;
        if (!ReadWav(file, wav, why)) {
            error = file.string() + ": " + why;
            return nullptr;
        }
        clip->channels = wav.channels;
        clip->SetSamples(std::move(wav.samples));
    } else {
        nlohmann::json j;
        synth::Recipe recipe;
        if (!ParseJsonFile(file, j, why) || !synth::ParseRecipe(j, recipe, why)) {
            error = file.string() + ": " + why;
            return nullptr;
        }
        const std::string key = cache ? ClipCache::KeyFor(j.dump()) : std::string();
        ClipCache::Shape shape;
        if (cache && defer && cache->Find(clip->name, key, shape)) {
            // Read when first played, through a cache of its own: the clip may outlive `cache`.
            clip->channels = shape.channels;
            clip->music = shape.music;
            const std::size_t frames = shape.samples / static_cast<std::size_t>(shape.channels);
            const int channels = shape.channels;
            clip->Defer(frames, [folder = cache->folder(), key, recipe, frames, channels, name = clip->name,
                                 path = file.string()] {
                ClipCache own(folder);
                AudioClip read;
                read.name = name;
                std::string err;
                if (CachedOrRendered(own, key, recipe, read, err)) return read.TakeSamples();
                // It rendered when it was cached; should it not now, the promised length stays.
                Log::Error(path, ": ", err);
                return std::vector<float>(frames * static_cast<std::size_t>(channels), 0.0f);
            });
        } else if (cache ? !CachedOrRendered(*cache, key, recipe, *clip, why)
                         : !RenderInto(recipe, *clip, why)) {
            error = file.string() + ": " + why;
            return nullptr;
        } else if (cache && defer && !cache->Find(clip->name, key, shape)) {
            cache->List(clip->name, key, *clip);  // read from its file: the index had lost it
        }
    }
    if (clip->frames() == 0) {
        error = file.string() + ": no samples";
        return nullptr;
    }
    return clip;
}

static const bool kKind = Resources::AddStandardKind([](Resources& r) {
    // One cache per Resources, made again if its folder is changed.
    auto cache = std::make_shared<std::optional<ClipCache>>();
    r.RegisterKind<AudioClip>("sounds", {".json", ".wav"}, [&r, cache](const fs::path& f, std::string& err) {
        if (r.cacheFolder().empty()) return LoadAudioClip(f, err);
        if (!*cache || (*cache)->folder() != r.cacheFolder()) cache->emplace(r.cacheFolder());
        return LoadAudioClip(f, err, &**cache, true);
    });
});

}  // namespace eng
