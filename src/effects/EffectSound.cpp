/*
 * Start() looks up the scene's AudioController and hands it the clip; with no clip set or no
 * controller found, nothing plays.
 */
#include "effects/EffectSound.h"

#include "audio/AudioController.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"

namespace {
const bool kRegistered = eng::RegisterComponent<EffectSound>("EffectSound");
}

void EffectSound::Settings(eng::SettingsVisitor& s) {
    s("sound", sound);
}

void EffectSound::Start() {
    if (!sound) return;
    if (auto* audio = world().FindObjectOfType<AudioController>()) audio->PlaySound(sound);
}
