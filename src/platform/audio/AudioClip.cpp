#include "platform/audio/AudioClip.h"

#include "platform/Json.h"
#include "platform/Resources.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"

namespace eng {

namespace fs = std::filesystem;

std::unique_ptr<AudioClip> LoadAudioClip(const fs::path& file, std::string& error) {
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
        synth::Rendered r = synth::Render(recipe, AudioClip::kSampleRate);
        if (r.rawPeak <= 1e-9) {
            error = file.string() + ": /parts: the recipe renders silence";
            return nullptr;
        }
        clip->samples = std::move(r.samples);
        clip->music = recipe.music;
    }
    if (clip->frames() == 0) {
        error = file.string() + ": no samples";
        return nullptr;
    }
    return clip;
}

static const bool kKind = Resources::AddStandardKind([](Resources& r) {
    r.RegisterKind<AudioClip>("sounds", {".json", ".wav"},
                              [](const fs::path& f, std::string& err) { return LoadAudioClip(f, err); });
});

}  // namespace eng
