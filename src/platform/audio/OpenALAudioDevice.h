#pragma once
// Sound through OpenAL Soft. Open() fails (nullptr, with the reason) when the machine has no
// sound device: OpenAL Soft 1.19 does not fall back by itself, so the caller runs silent.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

// The same declarations as <AL/alc.h>, so this header does not pull OpenAL into its users.
typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace eng {

class OpenALAudioDevice : public AudioDevice {
public:
    static std::unique_ptr<OpenALAudioDevice> Open(std::string& why);
    ~OpenALAudioDevice() override;
    OpenALAudioDevice(const OpenALAudioDevice&) = delete;
    OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

    const char* kind() const override { return "openal"; }
    VoiceId Start(const AudioClip& clip, const VoiceParams& params, double offset) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Set(VoiceId voice, const VoiceParams& params) override;
    void Seek(VoiceId voice, double seconds) override;
    bool Alive(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Update(double now) override;

private:
    OpenALAudioDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    struct Voice {
        VoiceId id;
        unsigned source;
        const AudioClip* clip;
    };
    void MakeCurrent() const;
    unsigned BufferFor(const AudioClip& clip);
    void Apply(unsigned source, const VoiceParams& params);
    const Voice* Find(VoiceId id) const;
    void Release(std::size_t index);
    bool Check(const char* what) const;

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Voice> voices_;
    std::vector<unsigned> freeSources_;
    int sourcesMade_ = 0;
    std::unordered_map<std::uint64_t, unsigned> buffers_;  // clip id -> buffer
    VoiceId next_ = 1;
};

}  // namespace eng
