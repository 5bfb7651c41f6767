/*
 * Turns play, pause, stop and seek calls on a scene object into voices of the world's audio system
 * and remembers their ids: main_ for the source's own clip, a list for the one-shots. A sound that
 * ends by itself leaves its id behind, so playback queries ask the system whether the voice still
 * lives. Changes to volume, pitch, loop and mute are not pushed from here; the system reads them
 * off the source.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"

namespace eng {

static const bool kRegistered = RegisterComponent<AudioSource>("AudioSource");

// Playback state stays behind: with the original's voice ids, the copy's StopAll would silence the
// original. A new setting must be added here as well as in Settings().
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake),
      voicesPerClip(o.voicesPerClip),
      pitchVariation(o.pitchVariation),
      stackedVolume(o.stackedVolume) {}

// Looks the system up at the first sound. Until then system_ is null, which the other methods take
// to mean that there is nothing to stop, pause or report.
AudioSystem& AudioSource::Audio() {
    if (!system_) system_ = &AudioSystem::Of(world());
    return *system_;
}

// An inactive source would never be told to stop: it plays nothing, as a sound card would not.
static bool CanPlay(const AudioSource& s) {
    if (s.isActiveAndEnabled()) return true;
    Log::Once(LogLevel::Warning, "audio:inactive", "an AudioSource on an inactive object (",
              s.object().Path(), ") was asked to play; it stays silent");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay(*this)) return;
    AudioSystem& a = Audio();
    // Must come before main_ is overwritten, or the old voice would play on with nobody holding
    // its id.
    a.Stop(main_);
    main_ = 0;
    if (paused_) {
        paused_ = false;
        for (auto& v : oneShots_) a.SetPaused(v.id, false);
    }
    // The start time is used up by this call, so the Play() after it begins at 0 again.
    double at = std::exchange(startAt_, 0.0);
    if (clip) main_ = a.Play(*clip, this, 1, at, false);
}

void AudioSource::PlayOneShot(const AudioClip* sound, float volumeScale) {
    if (!sound || !CanPlay(*this)) return;
    AudioSystem& a = Audio();
    // Ended one-shots go first, so the limit below counts only living ones; paused ones still
    // count.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& v) { return !a.IsAlive(v.id); }),
                    oneShots_.end());
    const unsigned long long frame = world().clock().frameCount();
    if (voicesPerClip > 0) {
        auto oldest = oneShots_.end();
        int same = 0;
        for (auto it = oneShots_.begin(); it != oneShots_.end(); ++it) {
            if (it->clip != sound) continue;
            // Returns before anything is stopped, so a dropped duplicate leaves the sounding
            // copies alone.
            if (it->frame == frame) return;
            // One-shots are appended as they start, so the first match is the oldest.
            if (oldest == oneShots_.end()) oldest = it;
            ++same;
        }
        // With a limit of 2 and two copies sounding, the first is stopped and the new one makes
        // two again. The limit is above 0 here, so oldest points at a real entry.
        if (same >= voicesPerClip) {
            a.Stop(oldest->id);
            oneShots_.erase(oldest);
        }
    }
    // Applied once per one-shot already started this frame, of whatever clip: with stackedVolume
    // 0.5 the third plays at 0.5 * 0.5 = 0.25 of its scale.
    for (const OneShot& v : oneShots_)
        if (v.frame == frame) volumeScale *= std::clamp(stackedVolume, 0.0f, 1.0f);
    const float pitchScale = pitchVariation > 0 ? a.RandomPitchScale(pitchVariation) : 1.0f;
    // An id of 0 means the system dropped the sound, and then nothing is recorded.
    if (VoiceId v = a.Play(*sound, this, volumeScale, 0, true, pitchScale))
        oneShots_.push_back({v, sound, frame});
}

std::map<std::string, int> AudioSource::VoicesByClip() const {
    std::map<std::string, int> out;
    if (!system_) return out;
    if (clip && system_->IsAlive(main_)) ++out[clip->name];
    for (auto& v : oneShots_)
        if (system_->IsAlive(v.id)) ++out[v.clip->name];
    return out;
}

// Leaves startAt_ alone, so a time set while stopped survives disabling and is used by the next
// Play().
void AudioSource::StopAll() {
    if (!system_) return;
    system_->Stop(main_);
    for (auto& v : oneShots_) system_->Stop(v.id);
    main_ = 0;
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Stop() {
    StopAll();
    startAt_ = 0;
}

// paused_ is kept, because the one-shots may still be held and need UnPause() to go on.
void AudioSource::StopClip() {
    if (system_) system_->Stop(main_);
    main_ = 0;
    startAt_ = 0;
}

void AudioSource::Pause() {
    if (!system_ || paused_) return;
    paused_ = true;
    system_->SetPaused(main_, true);
    for (auto& v : oneShots_) system_->SetPaused(v.id, true);
}

void AudioSource::UnPause() {
    if (!system_ || !paused_) return;
    paused_ = false;
    system_->SetPaused(main_, false);
    for (auto& v : oneShots_) system_->SetPaused(v.id, false);
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    if (system_->IsPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& v) { return system_->IsPlaying(v.id); });
}

// A paused clip still reports its position; once the clip has ended, this falls back to startAt_.
double AudioSource::time() const {
    if (system_ && system_->IsAlive(main_)) return system_->Position(main_);
    return startAt_;
}

void AudioSource::SetTime(double seconds) {
    seconds = std::max(0.0, seconds);
    if (system_ && system_->IsAlive(main_))
        system_->Seek(main_, seconds);
    else
        startAt_ = seconds;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    StopAll();
}

void AudioSource::OnDestroy() {
    StopAll();
}

void AudioSource::Settings(SettingsVisitor& s) {
    s("clip", clip);
    s("volume", volume);
    s("pitch", pitch);
    s("loop", loop);
    s("mute", mute);
    s("playOnAwake", playOnAwake);
    s("voicesPerClip", voicesPerClip);
    s("pitchVariation", pitchVariation);
    s("stackedVolume", stackedVolume);
}

}  // namespace eng
