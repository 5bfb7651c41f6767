#pragma once
// A sound device without a sound card. It plays voices against real time as a device would, so
// "wait until the music stops" works headless; while capturing it also mixes what it plays and
// writes it to a WAV file (44.1 kHz, 16-bit mono). Like OpenAL Soft's output limiter, the mix is
// turned down where it would pass full scale instead of clipping.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Wav.h"

namespace eng {

class SimulatedAudioDevice : public AudioDevice {
public:
    /// The device clock starts at `now` (seconds of real time).
    explicit SimulatedAudioDevice(double now);

    const char* kind() const override { return "simulated"; }
    VoiceId Start(const AudioClip& clip, const VoiceParams& params, double offset) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Set(VoiceId voice, const VoiceParams& params) override;
    void Seek(VoiceId voice, double seconds) override;
    bool Alive(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Update(double now) override;

    /// Mixes from now on into `file`; replaces an earlier capture.
    bool StartCapture(const std::filesystem::path& file, std::string& error);
    void StopCapture();
    const std::string& captureFile() const { return captureFile_; }

private:
    struct Voice {
        VoiceId id;
        const AudioClip* clip;
        VoiceParams params;
        double position;  // in frames of the clip
        bool paused = false;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void Play(Voice& v, std::int64_t samples, float* mix);
    void Limit(float* mix, std::size_t n);

    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    std::int64_t clock_;  // samples played since real time 0
    WavWriter capture_;
    std::string captureFile_;
    std::vector<float> mix_;
    float limiterLevel_ = 0;  // the mix's recent peak, falling back over the limiter's release
};

}  // namespace eng
