/*
 * Keeps three controls over one audio player apart: the sound setting works through its volume, an
 * ad's silence through its mute flag, and stopped game time through a per-frame routine that
 * pauses it, so none overwrites another.
 */
#include "audio/SoundSourceController.h"

#include "audio/AudioController.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"

namespace {
const bool kRegistered = eng::RegisterComponent<SoundSourceController>("SoundSourceController");
}

void SoundSourceController::Awake() {
    audioCont = world().FindObjectOfType<AudioController>();
    source = GetComponent<eng::AudioSource>();
    // Read before the setting is applied below; after it, a start with sound off would store 0 and
    // turning sound on would stay silent.
    if (source) onVolume = source->volume;
    if (audioCont && !audioCont->GetIsSoundOn()) SetVolume(false);
    if (audioCont && audioCont->isAdShowing) SetAdShowing(true);
    StartRoutine(PauseListener());
}

void SoundSourceController::SetVolume(bool isOn) {
    if (source) source->volume = isOn ? onVolume : 0.0f;
}

void SoundSourceController::SetAdShowing(bool showing) {
    if (source) source->mute = showing;
}

eng::Routine SoundSourceController::PauseListener() {
    eng::Clock& clock = world().clock();
    for (;;) {
        const float scale = clock.timeScale();
        if (!isPaused && scale == 0) {
            // Remembered so that the resume does not start a player that was already silent when
            // time stopped.
            wasPlaying = source && source->isPlaying();
            if (wasPlaying) source->Pause();
            isPaused = true;
        } else if (isPaused && scale == 1) {
            isPaused = false;
            if (wasPlaying && source) source->UnPause();
            wasPlaying = false;
        }
        co_await eng::NextFrame();
    }
}
