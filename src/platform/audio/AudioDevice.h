#pragma once
// What the audio system plays sounds through: a sound card (OpenAL) or a simulated device that
// keeps time the same way without one (headless runs, tests, no sound card).
#include <cstdint>

namespace eng {

struct AudioClip;

/// How one playing sound is heard; the system recomputes it when its source changes.
struct VoiceParams {
    float gain = 1;   ///< 0..1, everything multiplied in (source volume, one-shot scale, mute, master)
    float pitch = 1;  ///< playback speed, 0..kMaxPitch
    bool loop = false;
    bool operator==(const VoiceParams&) const = default;
};

/// One playing sound on a device; 0 is none.
using VoiceId = std::uint64_t;

class AudioDevice {
public:
    static constexpr float kMaxPitch = 4;
    /// Voices at once; the system lets the oldest one-shot go when a new sound needs a slot.
    static constexpr int kMaxVoices = 64;

    virtual ~AudioDevice() = default;
    /// "openal" or "simulated".
    virtual const char* kind() const = 0;
    /// Starts `clip` (which must outlive the voice) `offset` seconds in; 0 when no voice is free.
    virtual VoiceId Start(const AudioClip& clip, const VoiceParams& params, double offset) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Set(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Seek(VoiceId voice, double seconds) = 0;
    /// Started and not yet ended or stopped; a paused voice is still alive.
    virtual bool Alive(VoiceId voice) const = 0;
    /// Seconds into the clip.
    virtual double Position(VoiceId voice) const = 0;
    /// Once per frame with real time since start-up: the simulated device plays up to `now`,
    /// a real one notes which voices have ended.
    virtual void Update(double now) = 0;
};

}  // namespace eng
