#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALAudioDevice.h"
#include "platform/audio/SimulatedAudioDevice.h"

namespace eng {

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* s = world.GetSystem<AudioSystem>()) return *s;
    return *world.AddSystem(std::make_unique<AudioSystem>(world));
}

AudioSystem::AudioSystem(World& world) : world_(world) {
    double now = world.clock().realtimeSinceStartup();
    // A headless world skips the sound card and ends up as "simulated". If opening the card fails,
    // the same simulated device is used, but kind_ is already "silent" and stays so.
    if (!world.options().headless) {
        std::string why;
        device_ = OpenALAudioDevice::Open(why);
        kind_ = "openal";
        if (!device_) {
            // Once per process: tests and tools may make many worlds.
            Log::Once(LogLevel::Warning, "audio:no-device", why, "; the game runs without sound");
            kind_ = "silent";
        }
    }
    if (!device_) {
        auto sim = std::make_unique<SimulatedAudioDevice>(now);
        // A second, non-owning pointer to the device, kept for the capture calls that AudioDevice
        // lacks; it stays null when a sound card is in use.
        simulated_ = sim.get();
        device_ = std::move(sim);
        if (kind_.empty()) kind_ = "simulated";
    }
    world.AddTestSetting("audio.capture", [this](const std::string& value) {
        if (value == "off") {
            StopCapture();
            return true;
        }
        std::string error;
        if (!StartCapture(value, error)) {
            Log::Error("audio.capture: ", error);
            return false;
        }
        return true;
    });
}

// Systems go only when the world does, so the test setting's pointer to this one never dangles
// while settings can still be applied.
AudioSystem::~AudioSystem() = default;

void AudioSystem::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioSystem::StartCapture(const std::string& file, std::string& error) {
    if (!simulated_) {
        error = "only the headless sound device can capture";
        return false;
    }
    return simulated_->StartCapture(file, error);
}

void AudioSystem::StopCapture() {
    if (simulated_) simulated_->StopCapture();
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// Multiplies the voice's scale, the master volume and the source's volume: 0.5 * 0.8 * 0.5 gives a
// gain of 0.2. The scale may exceed 1, as only the product is clamped. Mute sets the gain to 0
// instead of stopping the voice, so its time runs on. Without an owner, pitch stays 1 and the
// voice does not loop.
VoiceParams AudioSystem::ParamsOf(const Voice& v) const {
    VoiceParams p;
    float gain = v.volumeScale * volume_;
    if (const AudioSource* s = v.owner.get()) {
        gain *= s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
        p.pitch = std::clamp(s->pitch * v.pitchScale, 0.0f, AudioDevice::kMaxPitch);
        p.loop = !v.oneShot && s->loop;
    }
    p.gain = std::clamp(gain, 0.0f, 1.0f);
    return p;
}

// The oldest sound that is not a looping clip gives way; a loop is usually music or an engine hum.
bool AudioSystem::FreeAVoice() {
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        // Goes by what the device was last told, not by the source's present setting.
        if (it->sent.loop) continue;
        device_->Stop(it->id);
        voices_.erase(it);
        return true;
    }
    return false;
}

// False when the clip already started this frame; otherwise stops its oldest voice if the clip
// is at its limit.
bool AudioSystem::MakeRoomFor(const AudioClip& clip) {
    // A limit of 0 or less also switches off the same-frame check. The count covers the clip's
    // voices from all sources, unlike the limit each source keeps for its own one-shots.
    if (voicesPerClip_ <= 0) return true;
    const unsigned long long frame = world_.clock().frameCount();
    auto oldest = voices_.end();
    int same = 0;
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (it->clip != &clip) continue;
        if (it->frame == frame) return false;
        if (oldest == voices_.end()) oldest = it;
        ++same;
    }
    if (same >= voicesPerClip_) {
        device_->Stop(oldest->id);
        voices_.erase(oldest);
    }
    return true;
}

VoiceId AudioSystem::Play(const AudioClip& clip, AudioSource* owner, float volumeScale, double offset,
                          bool oneShot, float pitchScale) {
    if (!MakeRoomFor(clip)) return 0;
    Voice v;
    v.frame = world_.clock().frameCount();
    v.clip = &clip;
    v.owner = Ref<AudioSource>(owner);
    // Remembered apart from the reference, so EndFrame can tell a voice whose source is gone from
    // one that never had a source.
    v.hasOwner = owner != nullptr;
    v.oneShot = oneShot;
    v.volumeScale = std::max(0.0f, volumeScale);
    v.pitchScale = std::max(0.0f, pitchScale);
    // Worked out before the start, so the sound begins at its right gain and pitch, and EndFrame
    // has a value to compare with.
    v.sent = ParamsOf(v);
    v.id = device_->Start(clip, v.sent, offset);
    // One retry, made only if a voice that does not loop could be stopped. The source that held
    // the stopped voice then finds its id no longer alive.
    if (!v.id && FreeAVoice()) v.id = device_->Start(clip, v.sent, offset);
    if (!v.id) {
        Log::Once(LogLevel::Warning, "audio:full", "more than ", AudioDevice::kMaxVoices,
                  " sounds at once; new ones are dropped while all play loops");
        return 0;
    }
    voices_.push_back(v);
    // Counts sounds that really started, by clip name, over the life of the system; dropped ones
    // are left out.
    ++started_[clip.name];
    return v.id;
}

VoiceId AudioSystem::PlayOneShot(const AudioClip& clip, float volume) {
    return Play(clip, nullptr, volume, 0, true);
}

void AudioSystem::Stop(VoiceId id) {
    if (!id) return;
    device_->Stop(id);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

void AudioSystem::SetPaused(VoiceId id, bool paused) {
    // The device hears only of real changes; an unknown id, 0 included, is ignored.
    if (Voice* v = Find(id); v && v->paused != paused) {
        v->paused = paused;
        device_->SetPaused(id, paused);
    }
}

void AudioSystem::Seek(VoiceId id, double seconds) {
    if (Find(id)) device_->Seek(id, seconds);
}

// Asks the device as well, because a voice stays in the list until the next BeginFrame even if it
// has ended.
bool AudioSystem::IsAlive(VoiceId id) const {
    return id && Find(id) && device_->Alive(id);
}

bool AudioSystem::IsPlaying(VoiceId id) const {
    const Voice* v = id ? Find(id) : nullptr;
    return v && !v->paused && device_->Alive(id);
}

double AudioSystem::Position(VoiceId id) const {
    return IsAlive(id) ? device_->Position(id) : 0;
}

// Draws an offset in semitones and turns it into a speed factor, 12 semitones being a factor of 2:
// a range of 3 gives about 0.84 to 1.19. Ranges above 12 count as 12.
float AudioSystem::RandomPitchScale(float semitones) {
    const float s = std::clamp(semitones, 0.0f, 12.0f);
    return std::exp2(pitchRandom_.Range(-s, s) / 12.0f);
}

int AudioSystem::playingVoices() const {
    int n = 0;
    for (auto& v : voices_) n += !v.paused;
    return n;
}

void AudioSystem::BeginFrame(World& world) {
    // Has to run before the sweep below, since it is what lets the device notice ended voices.
    device_->Update(world.clock().realtimeSinceStartup());
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !device_->Alive(v.id); }),
        voices_.end());
}

// However often a source's settings change within a frame, the device gets at most one update per
// voice, with the final values.
void AudioSystem::EndFrame(World&) {
    for (std::size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        if (v.hasOwner && !v.owner) {  // the source went without saying so
            device_->Stop(v.id);
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
            // The next voice has moved into slot i, so i must not advance.
            continue;
        }
        VoiceParams p = ParamsOf(v);
        if (!(p == v.sent)) {
            device_->Set(v.id, p);
            v.sent = p;
        }
        ++i;
    }
}

// Adds to "audio" rather than replacing it: the game's sound hub puts its state beside this.
void AudioSystem::Dump(World&, nlohmann::json& out) {
    nlohmann::json& a = out["audio"];
    a["device"] = kind_;
    std::vector<const AudioSource*> sources;
    std::vector<std::string> clips;
    bool music = false;
    int voices = 0;
    for (auto& v : voices_) {
        if (v.paused) continue;
        ++voices;
        music = music || v.clip->music;
        clips.push_back(v.clip->name);
        if (const AudioSource* s = v.owner.get()) sources.push_back(s);
    }
    // Sorted only so that unique can drop repeats: a source with three voices counts once. The
    // pointer order never reaches the output, while the clip names below come out in alphabetical
    // order.
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    std::sort(clips.begin(), clips.end());
    clips.erase(std::unique(clips.begin(), clips.end()), clips.end());
    a["playingSources"] = sources.size();
    a["playingVoices"] = voices;
    a["music"] = music;
    a["clips"] = clips;
    a["started"] = started_;
    a["volume"] = volume_;
    if (simulated_ && !simulated_->captureFile().empty()) a["capture"] = simulated_->captureFile();
}

}  // namespace eng
