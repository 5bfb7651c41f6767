/*
 * Renders a Recipe into float samples. Each part, or each tone of its notes, is synthesized by
 * RenderSound and added to one double-precision mix; the mix then passes through echo, filters,
 * drive and a high-pass before it is scaled to the wanted peak. Randomness comes only from the
 * seeds in the recipe, so the same recipe and sample rate repeat the same clip. For loops, sounds
 * wrap around the buffer and the stages with memory run over it more than once, so that the end
 * flows into the start.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::synth {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;

// The SplitMix64 step. Unsigned wrap-around is intended, and each operation can be undone, so
// different inputs give different outputs.
std::uint64_t Mix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// [0, 1) from a seed and an index, without state: jitter and gates look values up by time.
double Hash01(std::uint64_t seed, std::int64_t k) {
    // Dropping 11 bits leaves 53, which a double holds exactly, so the result stays below 1. The
    // index is mixed before the xor so that neighbouring indices do not give related values.
    return static_cast<double>(Mix64(seed ^ Mix64(static_cast<std::uint64_t>(k))) >> 11) * 0x1.0p-53;
}

// A counter run through Mix64. Draws are consumed in order, so an extra draw anywhere in
// RenderSound changes all the random values after it in that sound.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(Mix64(seed)) {}
    double Uniform() { return static_cast<double>(Mix64(s_++) >> 11) * 0x1.0p-53; }
    double Signed() { return Uniform() * 2 - 1; }

private:
    std::uint64_t s_;
};

// Second-order sections after the well-known audio-EQ cookbook formulas.
class Biquad {
public:
    // Replaces the coefficients but keeps z1_ and z2_, so SweptFilter can retune a filter while it
    // runs without cutting its ringing short. The clamp keeps the frequency below half the sample
    // rate: at 44100 Hz the top is 19845 Hz.
    void Set(FilterType type, double freq, double q, double sr) {
        freq = std::clamp(freq, 10.0, sr * 0.45);
        double w = kTwoPi * freq / sr, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        switch (type) {
            case FilterType::LowPass:
                b0_ = (1 - c) / 2, b1_ = 1 - c, b2_ = (1 - c) / 2;
                break;
            case FilterType::HighPass:
                b0_ = (1 + c) / 2, b1_ = -(1 + c), b2_ = (1 + c) / 2;
                break;
            case FilterType::BandPass:
                b0_ = alpha, b1_ = 0, b2_ = -alpha;
                break;
        }
        b0_ /= a0, b1_ /= a0, b2_ /= a0;
        a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    double Run(double x) {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// A filter whose cutoff slides exponentially from `cutoff` to `cutoffEnd` over `seconds`.
class SweptFilter {
public:
    SweptFilter(const Filter& f, double seconds, double sr) : f_(f), seconds_(seconds), sr_(sr) {
        biquad_.Set(f.type, f.cutoff, f.q, sr);
    }
    double Run(double x, double t) {
        // Retunes every 32 samples, since the trigonometry is costly per sample; a fixed cutoff
        // keeps what the constructor set. Halfway from 2000 to 300 Hz the cutoff is 2000 *
        // 0.15^0.5, about 775 Hz.
        if (f_.cutoffEnd != f_.cutoff && (count_++ & 31) == 0) {
            double k = std::clamp(t / seconds_, 0.0, 1.0);
            biquad_.Set(f_.type, f_.cutoff * std::pow(f_.cutoffEnd / f_.cutoff, k), f_.q, sr_);
        }
        return biquad_.Run(x);
    }

private:
    Filter f_;
    double seconds_, sr_;
    Biquad biquad_;
    unsigned count_ = 0;
};

// Band-limited steps for square and saw, so high notes do not whistle with aliases.
double PolyBlep(double t, double dt) {
    // `t` is the phase in [0, 1) and `dt` the phase step per sample. The correction is zero except
    // within one sample of the jump, running from 0 up to 1 before it and from -1 back to 0 after
    // it. A saw at phase 0 thus gives -1 - (-1) = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double Oscillator(Wave w, double phase, double dt, double duty) {
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Saw:
            return 2 * phase - 1 - PolyBlep(phase, dt);
        case Wave::Square: {
            double s = phase < duty ? 1 : -1;
            // The square rises at phase 0 and falls at `duty`, so the second correction is shifted
            // there and has the opposite sign.
            s += PolyBlep(phase, dt);
            double shifted = phase - duty;
            if (shifted < 0) shifted += 1;
            return s - PolyBlep(shifted, dt);
        }
        case Wave::Triangle:
            return 1 - 4 * std::abs(phase - 0.5);
        default:
            return 0;
    }
}

// 1 at x = 0 falling to exactly 0 at x = 1, steep at first like a natural decay.
double DecayCurve(double x) {
    static const double kEnd = std::exp(-4.0);
    x = std::clamp(x, 0.0, 1.0);
    return (std::exp(-4 * x) - kEnd) / (1 - kEnd);
}

// `length` includes the release. With length 0.3, sustain 0.6 and release 0.1, a sound whose
// attack and decay are over by 0.2 s fades from 0.6 at that point to 0 at 0.3 s. The fade starts
// from the level held(off) reached, so there is no jump when attack or decay is cut short.
double EnvelopeAt(const Envelope& e, double t, double length) {
    auto held = [&](double u) {
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.decay) return e.sustain + (1 - e.sustain) * DecayCurve(u / e.decay);
        return e.sustain;
    };
    double off = std::max(0.0, length - e.release);
    if (t < off) return held(t);
    if (e.release <= 0) return 0;
    return held(off) * DecayCurve((t - off) / e.release);
}

double BendAt(const Part& p, double t, double length) {
    double st = p.bendToEnd * std::clamp(t / length, 0.0, 1.0);
    const auto& b = p.bend;
    if (b.empty()) return st;
    if (t <= b.front().first) return st + b.front().second;
    if (t >= b.back().first) return st + b.back().second;
    // The two returns above guarantee a point on either side of t. On [[0, 0], [0.1, 2], [0.5,
    // -7]] at t = 0.3 the segment is the last one, giving 2 - 9 * 0.2 / 0.4 = -2.5 semitones.
    auto it = std::upper_bound(b.begin(), b.end(), t, [](double v, const auto& pt) { return v < pt.first; });
    const auto& hi = *it;
    const auto& lo = *(it - 1);
    return st + lo.second + (hi.second - lo.second) * (t - lo.first) / (hi.first - lo.first);
}

// Smooth random wander: a new target every 1/rate seconds, eased between.
double Wander(std::uint64_t seed, double t, double rate) {
    double x = t * rate;
    auto k = static_cast<std::int64_t>(std::floor(x));
    double f = x - static_cast<double>(k);
    double a = Hash01(seed, k) * 2 - 1, b = Hash01(seed, k + 1) * 2 - 1;
    return a + (b - a) * (1 - std::cos(kPi * f)) / 2;
}

// Gate: each period is on or off by chance; the on share ramps in and out over 1.5 ms.
double GateAt(const Gate& g, std::uint64_t seed, double t) {
    if (g.rate <= 0) return 1;
    double x = t * g.rate;
    auto k = static_cast<std::int64_t>(std::floor(x));
    if (Hash01(seed, k) >= g.chance) return 0;
    double f = x - static_cast<double>(k), period = 1 / g.rate, ramp = 0.0015;
    if (f >= g.duty) return 0;
    // At rate 20 and duty 0.5 a burst lasts 25 ms, ramps included. A burst under 3 ms does not
    // reach full level, and with duty 1 the gate still dips to 0 at each period's edge.
    return std::clamp(std::min(f * period, (g.duty - f) * period) / ramp, 0.0, 1.0);
}

class PinkNoise {
public:
    // Sum of leaky integrators at spread rates: about -3 dB per octave over the audible range.
    double Next(double white) {
        b_[0] = 0.99886 * b_[0] + white * 0.0555179;
        b_[1] = 0.99332 * b_[1] + white * 0.0750759;
        b_[2] = 0.96900 * b_[2] + white * 0.1538520;
        b_[3] = 0.86650 * b_[3] + white * 0.3104856;
        b_[4] = 0.55000 * b_[4] + white * 0.5329522;
        b_[5] = -0.7616 * b_[5] - white * 0.0168980;
        // b_[6] still holds the value from the previous call here, so it has to be updated after
        // the sum.
        double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362;
        b_[6] = white * 0.115926;
        return pink * 0.11;
    }

private:
    double b_[7] = {};
};

// Adds one sound (a part, or one note of it) of `length` seconds at sample `offset` of `out`.
void RenderSound(const Part& p, double freq, double length, std::uint64_t seed, double sr,
                 std::vector<double>& out, std::int64_t offset, bool wrap) {
    auto n = static_cast<std::int64_t>(std::ceil(length * sr));
    auto size = static_cast<std::int64_t>(out.size());
    if (n <= 0 || size == 0) return;
    // In a loop a sound may ring over its own start once (a held drone fades into its next
    // attack), but no further: that is all it can add and it bounds the work.
    if (wrap) n = std::min(n, 2 * size);
    Rng rng(seed);
    std::vector<double> phase(static_cast<std::size_t>(p.unison)), ratio(phase.size());
    for (std::size_t v = 0; v < phase.size(); ++v) {
        // Spreads the voices evenly around the written pitch: unison 3 with detune 10 gives -5, 0
        // and 5 cents.
        double cents = p.unison > 1 ? p.detune * (static_cast<double>(v) / (p.unison - 1) - 0.5) : 0;
        ratio[v] = std::exp2(cents / 1200);
        phase[v] = v == 0 ? 0 : rng.Uniform();  // the first voice starts at 0: no click
    }
    // Voices with unrelated phases add up in power, not amplitude, so the square root keeps the
    // loudness about even as unison grows.
    double unisonGain = 1 / std::sqrt(static_cast<double>(p.unison));
    std::vector<SweptFilter> filters;
    for (auto& f : p.filters) filters.emplace_back(f, length, sr);
    std::vector<Biquad> formants(p.formants.size());
    for (std::size_t i = 0; i < formants.size(); ++i)
        formants[i].Set(FilterType::BandPass, p.formants[i].freq, p.formants[i].q, sr);
    bool pitchMoves = !p.bend.empty() || p.bendToEnd != 0 || p.vibrato.depth > 0 || p.jitter.depth > 0;
    double driveNorm = p.drive > 0 ? 1 / std::tanh(p.drive) : 1;
    PinkNoise pink;
    double pop = 0, popDecay = 0;
    // Separate seeds keep the jitter and gate patterns independent of each other, and looking them
    // up takes no draws from `rng`.
    std::uint64_t jitterSeed = Mix64(seed ^ 0x6a09e667ull), gateSeed = Mix64(seed ^ 0xbb67ae85ull);

    for (std::int64_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / sr;
        double f = freq;
        if (pitchMoves) {
            double st = BendAt(p, t, length);
            if (p.vibrato.depth > 0) st += p.vibrato.depth * std::sin(kTwoPi * p.vibrato.rate * t);
            if (p.jitter.depth > 0 && p.jitter.rate > 0)
                st += p.jitter.depth * Wander(jitterSeed, t, p.jitter.rate);
            f = freq * std::exp2(st / 12);
        }
        double s = 0;
        switch (p.wave) {
            case Wave::Noise:
                s = rng.Signed();
                break;
            case Wave::Pink:
                s = pink.Next(rng.Signed());
                break;
            case Wave::Crackle:
                // A chance per sample: density 300 at 44100 Hz is about 0.0068, so 300 pops per
                // second on average. A new pop replaces one still fading.
                if (rng.Uniform() < p.density / sr) {
                    pop = 0.3 + 0.7 * rng.Uniform();
                    popDecay = std::exp(-1 / ((0.0004 + 0.0025 * rng.Uniform()) * sr));
                }
                s = pop * rng.Signed();
                pop *= popDecay;
                break;
            default:
                for (std::size_t v = 0; v < phase.size(); ++v) {
                    // The cap is half the sample rate. It also keeps the phase below 1.5 after the
                    // step, so the single subtraction below brings it back into [0, 1).
                    double dt = std::min(0.5, f * ratio[v] / sr);
                    s += Oscillator(p.wave, phase[v], dt, p.duty);
                    // The phase is accumulated rather than computed from t, so the wave stays
                    // continuous while the pitch moves.
                    phase[v] += dt;
                    if (phase[v] >= 1) phase[v] -= 1;
                }
                s *= unisonGain;
        }
        if (!formants.empty()) {
            double sum = 0;
            for (std::size_t k = 0; k < formants.size(); ++k) sum += p.formants[k].gain * formants[k].Run(s);
            s = sum;
        }
        for (auto& flt : filters) s = flt.Run(s, t);
        double amp = EnvelopeAt(p.envelope, t, length) * GateAt(p.gate, gateSeed, t);
        if (p.tremolo.depth > 0)
            amp *= 1 - p.tremolo.depth * (0.5 - 0.5 * std::cos(kTwoPi * p.tremolo.rate * t));
        s *= amp;
        // Comes after the envelope, so loud moments saturate more than the quiet tail. driveNorm
        // maps an amplitude of 1 back to 1.
        if (p.drive > 0) s = std::tanh(p.drive * s) * driveNorm;
        std::int64_t at = offset + i;
        if (wrap)
            at %= size;
        else if (at >= size)
            break;
        out[static_cast<std::size_t>(at)] += s * p.gain;
    }
}

// Runs `step` over the buffer; for loops twice, so the state at the end carries into the start.
template <class F>
void Process(std::vector<double>& buf, bool loop, F&& step) {
    if (loop) {
        std::vector<double> warm = buf;
        // The outputs of this first pass are dropped. Only the state it leaves in `step` matters,
        // and `buf` stays unprocessed until the second pass.
        for (std::size_t i = 0; i < warm.size(); ++i) step(warm[i], i);
    }
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = step(buf[i], i);
}

void ApplyEcho(const Echo& e, std::vector<double>& buf, bool loop, double sr) {
    auto d = static_cast<std::size_t>(std::llround(e.delay * sr));
    // A delay as long as the buffer has no room to sound, and the index arithmetic below needs d <
    // n.
    if (e.mix <= 0 || d == 0 || d >= buf.size()) return;
    std::size_t n = buf.size();
    // wet[i] = dry[i - d] + feedback * wet[i - d]; a loop wraps, so a few passes let the tail of
    // the end reach the start.
    std::vector<double> wet(n, 0.0);
    // One pass is enough without a loop, because wet[i - d] is already final when it is read. In a
    // loop the first d samples read from the buffer's end, which is still zero in the first pass;
    // later passes carry that tail round.
    for (int pass = 0; pass < (loop ? 3 : 1); ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            if (i < d && !loop) continue;
            std::size_t j = (i + n - d) % n;
            wet[i] = buf[j] + e.feedback * wet[j];
        }
    for (std::size_t i = 0; i < n; ++i) buf[i] += e.mix * wet[i];
}

}  // namespace

Rendered Render(const Recipe& r, int sampleRate) {
    const double sr = sampleRate;
    auto total = static_cast<std::size_t>(std::llround(r.length * sr));
    // At least one sample, so the stages below have a buffer to work on even when `total` is 0;
    // the result still gets `total` samples.
    std::vector<double> mix(std::max<std::size_t>(total, 1), 0.0);
    for (std::size_t pi = 0; pi < r.parts.size(); ++pi) {
        const Part& p = r.parts[pi];
        auto at = [&](double seconds) {
            return static_cast<std::int64_t>(std::llround((p.start + seconds) * sr));
        };
        if (p.notes.empty()) {
            RenderSound(p, p.freq, p.length, p.seed, sr, mix, at(0), r.loop);
            continue;
        }
        for (std::size_t ni = 0; ni < p.notes.size(); ++ni) {
            const Note& note = p.notes[ni];
            // Each chord tone is a sound of its own, with the release added after the held time. A
            // chord has at most 8 tones, fewer than 131, so no two tones of a part share a seed.
            for (std::size_t ci = 0; ci < note.freqs.size(); ++ci)
                RenderSound(p, note.freqs[ci], note.seconds + p.envelope.release,
                            Mix64(p.seed + ni * 131 + ci), sr, mix, at(note.start), r.loop);
        }
    }
    ApplyEcho(r.echo, mix, r.loop, sr);
    for (auto& f : r.filters) {
        SweptFilter flt(f, r.length, sr);
        Process(mix, r.loop,
                [&](double x, std::size_t i) { return flt.Run(x, static_cast<double>(i) / sr); });
    }
    if (r.drive > 0) {
        double peak = 0;
        for (double v : mix) peak = std::max(peak, std::abs(v));
        const double norm = 1 / std::tanh(r.drive);
        // Dividing by the mix's own peak makes the saturation independent of how loud the parts
        // add up, and the loudest sample comes out at 1. A silent mix is skipped to avoid dividing
        // by zero.
        if (peak > 1e-9)
            for (double& v : mix) v = std::tanh(r.drive * v / peak) * norm;
    }
    // A gentle high-pass at 15 Hz takes out any offset the parts left, so clips start and end at rest.
    double x1 = 0, y1 = 0, k = 1 - kTwoPi * 15 / sr;
    // x1 and y1 are captured by reference, so in a loop the second pass starts from the state the
    // first one ended with.
    Process(mix, r.loop, [&](double x, std::size_t) {
        double y = x - x1 + k * y1;
        x1 = x, y1 = y;
        return y;
    });
    // A loop gets no ramps, since they would put a gap at its seam.
    if (!r.loop) {
        // Short ramps at both ends: a cut mid-wave clicks.
        auto in = std::min(mix.size(), static_cast<std::size_t>(0.001 * sr));
        auto out = std::min(mix.size(), static_cast<std::size_t>(0.005 * sr));
        for (std::size_t i = 0; i < in; ++i) mix[i] *= static_cast<double>(i) / in;
        for (std::size_t i = 0; i < out; ++i) mix[mix.size() - 1 - i] *= static_cast<double>(i) / out;
    }
    Rendered res;
    for (double v : mix) res.rawPeak = std::max(res.rawPeak, std::abs(v));
    // A silent mix is scaled by 0 instead of being divided by a peak near zero.
    double scale = res.rawPeak > 1e-9 ? r.peak / res.rawPeak : 0;
    res.samples.resize(total);
    for (std::size_t i = 0; i < total; ++i) res.samples[i] = static_cast<float>(mix[i] * scale);
    return res;
}

}  // namespace eng::synth
