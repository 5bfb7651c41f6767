#pragma once
// Plays the sounds of every AudioSource through one device. Made on first use; headless worlds
// get the simulated device, the others OpenAL, or the simulated one (silent, one log line) when
// the machine has no sound device. Sounds run on real time: slow motion and pause menus do not
// stretch them.
//
// Per frame: BeginFrame lets the device play up to the frame's real time and forgets voices
// that have ended; EndFrame passes changed volume, pitch, loop and mute to the device.
//
// Test setting: `set audio.capture FILE.wav` writes what the simulated device mixes from then on
// (44.1 kHz 16-bit mono) until `set audio.capture off` or the world ends.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/audio/AudioDevice.h"

namespace eng {

class AudioSource;
struct AudioClip;
class SimulatedAudioDevice;

class AudioSystem : public System {
public:
    /// The world's audio system, made on first use.
    static AudioSystem& Of(World& world);
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    /// "openal", "simulated" (headless) or "silent" (no sound device).
    const std::string& deviceKind() const { return kind_; }
    /// Master volume over every sound, 0..1.
    float volume() const { return volume_; }
    void SetVolume(float volume);

    /// Voices of one clip at once over every source; 0 is no limit. A further one stops the
    /// oldest, and a second start of a clip in one frame is dropped: a crowd of knights winding
    /// up together is a few wind-ups, not a wall of copies in step.
    int voicesPerClip() const { return voicesPerClip_; }
    void SetVoicesPerClip(int n) { voicesPerClip_ = n < 0 ? 0 : n; }

    /// A sound that belongs to no source: it plays to its end.
    VoiceId PlayOneShot(const AudioClip& clip, float volume = 1);

    bool StartCapture(const std::string& file, std::string& error);
    void StopCapture();

    /// Sounds that are playing now (not paused).
    int playingVoices() const;
    /// A playback-speed factor up to `semitones` (0..12) either way, from the system's own
    /// generator: sound variation must not shift the game's seeded draws.
    float RandomPitchScale(float semitones);

    void BeginFrame(World& world) override;
    void EndFrame(World& world) override;
    void Dump(World& world, nlohmann::json& out) override;

    // ---- for AudioSource ----
    VoiceId Play(const AudioClip& clip, AudioSource* owner, float volumeScale, double offset, bool oneShot,
                 float pitchScale = 1);
    void Stop(VoiceId voice);
    void SetPaused(VoiceId voice, bool paused);
    void Seek(VoiceId voice, double seconds);
    bool IsAlive(VoiceId voice) const;
    bool IsPlaying(VoiceId voice) const;
    double Position(VoiceId voice) const;

    /// The device, for tests.
    AudioDevice& device() { return *device_; }

private:
    struct Voice {
        VoiceId id = 0;
        const AudioClip* clip = nullptr;
        Ref<AudioSource> owner;
        bool hasOwner = false;  // an owned voice whose owner is gone is stopped
        bool oneShot = false;
        float volumeScale = 1;
        float pitchScale = 1;
        unsigned long long frame = 0;  // when it started
        bool paused = false;
        VoiceParams sent;  // what the device has, so unchanged voices cost nothing per frame
    };
    VoiceParams ParamsOf(const Voice& v) const;
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    bool FreeAVoice();
    bool MakeRoomFor(const AudioClip& clip);

    World& world_;
    std::unique_ptr<AudioDevice> device_;
    SimulatedAudioDevice* simulated_ = nullptr;  // device_ when it is the simulated one
    std::string kind_;
    float volume_ = 1;
    int voicesPerClip_ = 0;
    std::vector<Voice> voices_;
    std::map<std::string, int> started_;  // by clip name, for the dump
    Random pitchRandom_;
};

}  // namespace eng
