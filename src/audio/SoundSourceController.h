#pragma once
// Sits beside an audio player that belongs to an object (an enemy's own channel, a combo sign's
// chime): applies the sound setting to it and pauses and resumes it with game time.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace eng {
class AudioSource;
}

class AudioController;

class SoundSourceController : public eng::Component {
public:
    // ---- found at creation ----
    eng::Ref<eng::AudioSource> source;
    eng::Ref<AudioController> audioCont;

    // ---- state ----
    bool isPaused = false;    // paused by a stop of game time
    bool wasPlaying = false;  // it was sounding when game time stopped
    /// The player's volume as the scene set it: what "on" gives back.
    float onVolume = 1;

    void Awake() override;

    /// Sound on: the scene's volume; off: silent.
    void SetVolume(bool isOn);
    /// Silent while a video ad plays over the game.
    void SetAdShowing(bool showing);

    /// Every frame: pauses the player when game time stands still, resumes it at scale 1 again.
    /// Slow motion neither pauses nor resumes it.
    eng::Routine PauseListener();
};
