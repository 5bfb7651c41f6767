#pragma once
// The audio hub: music, sound effects, mute settings. Only the operations the game controller
// calls are declared so far.
#include "platform/Asset.h"
#include "platform/Component.h"

namespace eng {
struct AudioClip;
}

class AudioController : public eng::Component {
public:
    /// The saved mute state as one number: 1 if music is on, plus 2 if sound is on.
    virtual void SetInitialMute(int value) = 0;
    /// Game music (`toGame`) or menu music.
    virtual void SetMusic(bool toGame) = 0;
    /// Toggles music (`isMusic`) or sound.
    virtual void Mute(bool isMusic) = 0;
    /// Paused volume (`pause`) or normal volume.
    virtual void SetVolume(bool pause) = 0;
    /// The run has ended (death or quit).
    virtual void GameOver() = 0;
    /// A one-more-chance video was watched to its end.
    virtual void OneMoreChance() = 0;
    /// The start gesture's sound: begins (`isStarting`) over `waitTime` s, or fades out over it.
    virtual void Starting(bool isStarting, float waitTime) = 0;
    /// Plays `clip` once on the sound channel, over whatever it plays.
    virtual void PlaySound(const eng::Asset<eng::AudioClip>& clip) = 0;
};
