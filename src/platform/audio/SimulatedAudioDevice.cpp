/*
 * Plays voices by arithmetic instead of hardware. Update turns real time into a count of output
 * samples, and Play moves each unpaused voice on by its pitch, mixing its samples only while a
 * capture is open. The mix then goes through Limit to the WAV file. Other calls change the voice
 * list at once, but time passes and ended voices are removed only in Update.
 */
#include "platform/audio/SimulatedAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace eng {

namespace {
std::int64_t SampleAt(double seconds) {
    // Rounds the absolute time, not each frame's length, so errors do not add up: four frames at
    // 144 per second end at sample 1225, not at 4 x 306 = 1224.
    return std::llround(seconds * AudioClip::kSampleRate);
}

double ClampOffset(const AudioClip& clip, double frames, bool loop) {
    double n = static_cast<double>(clip.frames());
    // Written as a negation so that NaN, like zero and negatives, gives 0. For a clip of 1000
    // frames, 2500 becomes 500 when looping and 1000, the end, when not.
    if (!(frames > 0)) return 0;
    if (loop) return std::fmod(frames, n);
    return std::min(frames, n);
}
}  // namespace

SimulatedAudioDevice::SimulatedAudioDevice(double now) : clock_(SampleAt(now)) {}

SimulatedAudioDevice::Voice* SimulatedAudioDevice::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const SimulatedAudioDevice::Voice* SimulatedAudioDevice::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

VoiceId SimulatedAudioDevice::Start(const AudioClip& clip, const VoiceParams& params, double offset) {
    // Paused voices count towards the limit too. The 0 returned is never a voice's id, as ids
    // start at 1.
    if (voices_.size() >= static_cast<std::size_t>(kMaxVoices) || clip.frames() == 0) return 0;
    Voice v{next_++, &clip, params, ClampOffset(clip, offset * AudioClip::kSampleRate, params.loop)};
    voices_.push_back(v);
    return v.id;
}

void SimulatedAudioDevice::Stop(VoiceId id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

void SimulatedAudioDevice::SetPaused(VoiceId id, bool paused) {
    if (Voice* v = Find(id)) v->paused = paused;
}

void SimulatedAudioDevice::Set(VoiceId id, const VoiceParams& params) {
    if (Voice* v = Find(id)) v->params = params;
}

void SimulatedAudioDevice::Seek(VoiceId id, double seconds) {
    if (Voice* v = Find(id))
        v->position = ClampOffset(*v->clip, seconds * AudioClip::kSampleRate, v->params.loop);
}

bool SimulatedAudioDevice::Alive(VoiceId id) const {
    return Find(id) != nullptr;
}

double SimulatedAudioDevice::Position(VoiceId id) const {
    const Voice* v = Find(id);
    // The place in the clip, not the time since the start: at pitch 2 it advances two seconds per
    // second.
    return v ? v->position / AudioClip::kSampleRate : 0;
}

// Plays `samples` output samples of one voice; mixes them into `mix` when capturing.
void SimulatedAudioDevice::Play(Voice& v, std::int64_t samples, float* mix) {
    const AudioClip& c = *v.clip;
    const double frames = static_cast<double>(c.frames());
    const double step = std::clamp(static_cast<double>(v.params.pitch), 0.0, static_cast<double>(kMaxPitch));
    if (!mix) {
        // Jumps over the whole span at once and may pass the end; the wrap below or the removal in
        // Update deals with that.
        v.position += step * static_cast<double>(samples);
    } else {
        const std::vector<float>& data = c.samples();
        const std::size_t ch = static_cast<std::size_t>(c.channels), last = c.frames() - 1;
        // Dividing by the channel count averages stereo into mono: 0.8 and 0.4 give 0.6 at full
        // gain.
        const float gain = std::clamp(v.params.gain, 0.0f, 1.0f) / static_cast<float>(ch);
        for (std::int64_t i = 0; i < samples; ++i) {
            if (v.position >= frames) {
                if (!v.params.loop) break;
                // Keeps the overshoot, so a loop stays in time: 1001.5 in a clip of 1000 frames
                // continues at 1.5.
                v.position = std::fmod(v.position, frames);
            }
            auto f0 = static_cast<std::size_t>(v.position);
            // The neighbour to blend with: position 10.25 takes three quarters of frame 10 and one
            // quarter of frame 11. After the last frame a loop blends into its first, while a
            // single play repeats the last, so no read passes the end.
            std::size_t f1 = f0 < last ? f0 + 1 : (v.params.loop ? 0 : last);
            auto frac = static_cast<float>(v.position - static_cast<double>(f0));
            float s = 0;
            for (std::size_t k = 0; k < ch; ++k) {
                float a = data[f0 * ch + k], b = data[f1 * ch + k];
                s += a + (b - a) * frac;
            }
            mix[i] += s * gain;
            v.position += step;
        }
    }
    if (v.params.loop && v.position >= frames) v.position = std::fmod(v.position, frames);
}

// Instant attack, so no sample passes full scale; a release of about 80 ms, so the gain comes
// back without pumping at every beat.
void SimulatedAudioDevice::Limit(float* mix, std::size_t n) {
    constexpr float kCeiling = 1.0f;
    // The factor per sample: the level's excess over the current sample falls to about 37% in 80
    // ms, or 3528 samples.
    static const float kRelease = std::exp(-1.0f / (0.08f * AudioClip::kSampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float a = std::abs(mix[i]);
        // The level is never below the current sample, so dividing by it brings a peak of 2 down
        // to 1; a 0.5 right after it comes out near 0.25. It carries over between calls, so the
        // gain does not jump where two pieces meet.
        limiterLevel_ = a > limiterLevel_ ? a : a + (limiterLevel_ - a) * kRelease;
        if (limiterLevel_ > kCeiling) mix[i] *= kCeiling / limiterLevel_;
    }
}

void SimulatedAudioDevice::Update(double now) {
    std::int64_t target = SampleAt(now);
    // In pieces of at most a second, so a long stall cannot ask for a huge mixing buffer.
    while (clock_ < target) {
        // A stall of 2.5 s is played as 44100, 44100 and 22050 samples. If `now` is not past the
        // clock, nothing happens.
        std::int64_t n = std::min<std::int64_t>(target - clock_, AudioClip::kSampleRate);
        clock_ += n;
        float* mix = nullptr;
        if (capture_.isOpen()) {
            // Zeroed for each piece, because Play adds its voice to what is there.
            mix_.assign(static_cast<std::size_t>(n), 0.0f);
            mix = mix_.data();
        }
        for (auto& v : voices_)
            if (!v.paused) Play(v, n, mix);
        // After playing, so a voice that ends within this piece is still mixed up to its last
        // frame.
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [](const Voice& v) {
                                         return !v.params.loop &&
                                                v.position >= static_cast<double>(v.clip->frames());
                                     }),
                      voices_.end());
        if (mix) {
            Limit(mix, mix_.size());
            capture_.Append(mix, mix_.size());
        }
    }
}

bool SimulatedAudioDevice::StartCapture(const std::filesystem::path& file, std::string& error) {
    if (!capture_.Open(file, AudioClip::kSampleRate, 1, error)) {
        // A failed start also clears the name of an earlier capture.
        captureFile_.clear();
        return false;
    }
    captureFile_ = file.string();
    return true;
}

void SimulatedAudioDevice::StopCapture() {
    capture_.Close();
    captureFile_.clear();
}

}  // namespace eng
