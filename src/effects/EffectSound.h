#pragma once
// Plays one sound through the scene's sound player when its effect appears (the frost of a
// frozen enemy, the flame of a fire-marked one), so the sound setting and the voice limits apply
// as to every other effect.
#include "platform/Asset.h"
#include "platform/Component.h"

namespace eng {
struct AudioClip;
}

class EffectSound : public eng::Component {
public:
    // ---- scene settings ----
    eng::Asset<eng::AudioClip> sound;

    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
};
