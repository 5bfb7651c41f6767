#include "platform/audio/AudioClip.h"

#include <optional>

#include "platform/Json.h"
#include "platform/Resources.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"

namespace eng {

namespace fs = std::filesystem;

std::unique_ptr<AudioClip> LoadAudioClip(const fs::path& file, std::string& error, ClipCache* cache) {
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
        clip->samples = std::move(wav.samples);
    } else {
        nlohmann::json j;
        synth::Recipe recipe;
        if (!ParseJsonFile(file, j, why) || !synth::ParseRecipe(j, recipe, why)) {
            error = file.string() + ": " + why;
            return nullptr;
        }
        const std::string key = cache ? ClipCache::KeyFor(j.dump()) : std::string();
        if (!cache || !cache->Load(clip->name, key, *clip)) {
            synth::Rendered r = synth::Render(recipe, AudioClip::kSampleRate);
            if (r.rawPeak <= 1e-9) {
                error = file.string() + ": /parts: the recipe renders silence";
                return nullptr;
            }
            clip->samples = std::move(r.samples);
            clip->music = recipe.music;
            if (cache) cache->Store(clip->name, key, *clip);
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
        return LoadAudioClip(f, err, &**cache);
    });
});

}  // namespace eng
