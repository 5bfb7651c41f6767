/*
 * Gives each playing voice an OpenAL source of its own and each clip one 16-bit buffer. Start
 * uploads the clip on first use, takes a free source or makes one up to kMaxVoices, and records
 * the voice; Stop and Update return the source through Release. Buffers are kept by clip id until
 * the device is destroyed. OpenAL calls act on the current context, so the public methods that
 * make them call MakeCurrent first and the private helpers rely on that.
 */
#include "platform/audio/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"

namespace eng {

// On failure it closes what it had opened and puts the reason in `why`. On success the new context
// stays current and the returned object owns both handles.
std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "OpenAL found no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "OpenAL could not make a context on the sound device";
        return nullptr;
    }
    // A side-on 2D game: every sound plays at the listener, with no distance fading.
    alDistanceModel(AL_NONE);
    return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(device, context));
}

OpenALAudioDevice::~OpenALAudioDevice() {
    MakeCurrent();
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. Moving the playing ones to the free list lets one loop delete them all.
    for (auto& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        freeSources_.push_back(v.source);
    }
    voices_.clear();
    for (unsigned s : freeSources_) alDeleteSources(1, &s);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// One context per device, and tests may make several worlds in a row.
void OpenALAudioDevice::MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

bool OpenALAudioDevice::Check(const char* what) const {
    // Reading the error also clears it. Callers read it once before their own calls, so that an
    // older error is not blamed on them.
    ALenum e = alGetError();
    if (e == AL_NO_ERROR) return true;
    Log::Once(LogLevel::Warning, std::string("openal:") + what, "OpenAL failed to ", what, " (error 0x",
              std::hex, e, ")");
    return false;
}

unsigned OpenALAudioDevice::BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(clip.id); it != buffers_.end()) return it->second;
    const std::vector<float>& samples = clip.samples();
    std::vector<ALshort> pcm(samples.size());
    // Clamped before scaling, so the result fits 16 bits: 1.5 becomes 32767, 0.5 becomes 16384 and
    // -1 becomes -32767.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<ALshort>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    alBufferData(b, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), AudioClip::kSampleRate);
    if (!Check("upload a sound")) {
        // Nothing is entered in buffers_ on failure, so the next Start of this clip tries the
        // upload again.
        if (b) alDeleteBuffers(1, &b);
        return 0;
    }
    buffers_.emplace(clip.id, b);
    return b;
}

void OpenALAudioDevice::Apply(unsigned source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.0f, kMaxPitch));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

VoiceId OpenALAudioDevice::Start(const AudioClip& clip, const VoiceParams& params, double offset) {
    MakeCurrent();
    // Also keeps the fmod below from dividing by a zero length.
    if (clip.frames() == 0) return 0;
    unsigned buffer = BufferFor(clip);
    if (!buffer) return 0;
    ALuint s = 0;
    if (!freeSources_.empty()) {
        s = freeSources_.back();
        freeSources_.pop_back();
    } else {
        // Counts sources made, playing or free; Release does not lower it, since the source is
        // kept for reuse.
        if (sourcesMade_ >= kMaxVoices) return 0;
        alGetError();
        alGenSources(1, &s);
        if (!Check("make a sound source")) return 0;
        ++sourcesMade_;
        // Relative to the listener at distance zero. These settings stay with the source, so a
        // reused one does not need them again.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
    }
    alGetError();
    Apply(s, params);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    // The offset is set once the buffer is attached, as it refers to that buffer. For a 2 s clip
    // and offset 5, a loop gets 1 s and a single play is held to 2 s.
    double len = clip.length();
    if (offset > 0)
        alSourcef(s, AL_SEC_OFFSET,
                  static_cast<float>(params.loop ? std::fmod(offset, len) : std::min(offset, len)));
    alSourcePlay(s);
    if (!Check("start a sound")) {
        alSourcei(s, AL_BUFFER, 0);
        // The source itself is still good and already counted, so it goes back to the free list.
        freeSources_.push_back(s);
        return 0;
    }
    // Keeps a pointer to the clip, which must outlive the voice: Seek reads its length.
    voices_.push_back({next_++, s, &clip});
    return voices_.back().id;
}

const OpenALAudioDevice::Voice* OpenALAudioDevice::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// Needs the context current. Erasing shifts the later voices down by one, so callers must not go
// on with old indices above i.
void OpenALAudioDevice::Release(std::size_t i) {
    alSourceStop(voices_[i].source);
    alSourcei(voices_[i].source, AL_BUFFER, 0);
    freeSources_.push_back(voices_[i].source);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
}

void OpenALAudioDevice::Stop(VoiceId id) {
    MakeCurrent();
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) return Release(i);
}

void OpenALAudioDevice::SetPaused(VoiceId id, bool paused) {
    MakeCurrent();
    const Voice* v = Find(id);
    if (!v) return;
    // If the query writes nothing, this value makes both branches below do nothing.
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // Playing a source that has just ended would start it over.
    if (paused && state == AL_PLAYING) alSourcePause(v->source);
    if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
}

void OpenALAudioDevice::Set(VoiceId id, const VoiceParams& params) {
    MakeCurrent();
    if (const Voice* v = Find(id)) Apply(v->source, params);
}

void OpenALAudioDevice::Seek(VoiceId id, double seconds) {
    MakeCurrent();
    if (const Voice* v = Find(id))
        alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(std::clamp(seconds, 0.0, v->clip->length())));
}

// Ended voices are noticed once per frame, in Update, so a sound's state holds for a whole frame.
bool OpenALAudioDevice::Alive(VoiceId id) const {
    return Find(id) != nullptr;
}

double OpenALAudioDevice::Position(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v) return 0;
    MakeCurrent();
    ALfloat at = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &at);
    return at;
}

void OpenALAudioDevice::Update(double) {
    MakeCurrent();
    // Runs backwards because Release erases: going forwards would skip the voice after each one
    // removed. Paused sources match neither state and stay.
    for (std::size_t i = voices_.size(); i-- > 0;) {
        ALint state = AL_STOPPED;
        alGetSourcei(voices_[i].source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED || state == AL_INITIAL) Release(i);
    }
}

}  // namespace eng
