#pragma once
// A sound player on a scene object: one clip of its own (Play, Stop, Pause, loop, seek) plus any
// number of overlapping one-shots. Volume, pitch, loop and mute may be changed at any time and
// apply to what is playing from the end of the frame. Settings: clip, volume, pitch, loop, mute,
// playOnAwake, voicesPerClip, pitchVariation, stackedVolume. Disabling or destroying the object stops its
// sounds.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
public:
    Asset<AudioClip> clip;
    float volume = 1;   ///< 0..1
    float pitch = 1;    ///< playback speed, 0..4: 2 plays an octave up in half the time
    bool loop = false;  ///< the clip starts over at its end (not the one-shots)
    bool mute = false;  ///< sounds go on silently, keeping their time
    /// Plays the clip whenever the object becomes active. Off unless the scene says so, so a
    /// template that carries a sound does not blare it at every copy.
    bool playOnAwake = false;
    /// One-shots of one clip sounding at once; 0 is no limit. A further one restarts the oldest,
    /// and a second copy asked for in the same frame is dropped: started together, copies of one
    /// clip only add up to a louder, harsher copy.
    int voicesPerClip = 0;
    /// Each one-shot plays up to this many semitones off the source's pitch, drawn at random, so
    /// repeated hits do not sound like one sample on a loop. 0..12.
    float pitchVariation = 0;
    /// Each further one-shot started in the same frame plays at this share of the one before it
    /// (0..1; 1: all alike), so a crowd struck at once stays below full scale.
    float stackedVolume = 1;

    AudioSource() = default;
    /// Copies the settings; the copy plays nothing yet.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;

    /// Starts the clip from the beginning (or from the time set while stopped), and resumes the
    /// one-shots if the source was paused.
    void Play();
    /// Plays `sound` once on top of whatever plays, at volume * volumeScale.
    void PlayOneShot(const AudioClip* sound, float volumeScale = 1);
    void PlayOneShot(const Asset<AudioClip>& sound, float volumeScale = 1) {
        PlayOneShot(sound.get(), volumeScale);
    }
    /// Stops the clip and the one-shots.
    void Stop();
    /// Stops the clip only; one-shots play on.
    void StopClip();
    /// Holds everything where it is; isPlaying() reads false until UnPause().
    void Pause();
    void UnPause();
    void Resume() { UnPause(); }
    void SetClip(const AudioClip* c) { clip = c ? Asset<AudioClip>(c, c->name) : Asset<AudioClip>(); }

    /// The clip or a one-shot is sounding (paused sounds are not).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    /// Sounds of this source that are alive (playing or paused), by clip name.
    std::map<std::string, int> VoicesByClip() const;
    /// Seconds into the clip; while stopped, where the next Play() starts.
    double time() const;
    void SetTime(double seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Settings(SettingsVisitor& s) override;

private:
    friend class AudioSystem;
    AudioSystem& Audio();
    void StopAll();

    struct OneShot {
        VoiceId id = 0;
        const AudioClip* clip = nullptr;
        unsigned long long frame = 0;  // when it started
    };

    AudioSystem* system_ = nullptr;
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    bool paused_ = false;
    double startAt_ = 0;
};

}  // namespace eng
