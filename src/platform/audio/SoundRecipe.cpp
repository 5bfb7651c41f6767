/*
 * Turns the JSON description of a sound into a Recipe with times in seconds and pitches in Hz or
 * semitones, ready to render. ParseRecipe reads the recipe-wide settings first, since the parts
 * need the tempo and seed, then hands each part to ReadPart, which calls the smaller readers for
 * filters, modulation, bends and notes. They share one JsonProblems: a reader reports what is
 * wrong there, and the verdict falls at the end. Clip length and rendering cost come last, because
 * both depend on the parts.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/JsonFields.h"

namespace eng::synth {

namespace {

constexpr double kMaxFreq = 20000;

bool ParseWave(const std::string& s, Wave& w) {
    static const std::pair<const char*, Wave> kNames[] = {
        {"sine", Wave::Sine},         {"square", Wave::Square}, {"saw", Wave::Saw},
        {"triangle", Wave::Triangle}, {"noise", Wave::Noise},   {"pink", Wave::Pink},
        {"crackle", Wave::Crackle}};
    for (auto& [n, v] : kNames)
        if (s == n) {
            w = v;
            return true;
        }
    return false;
}

void ReadFilters(JsonFields& f, const char* key, std::vector<Filter>& out) {
    const nlohmann::json* list = f.Get(key);
    if (!list) return;
    JsonProblems& p = f.problems();
    if (!list->is_array() || list->size() > 8) {
        p.Add(f.PathOf(key), "expected a list of at most 8 filters, got " + DescribeJson(*list));
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        JsonFields e((*list)[i], f.PathOf(key) + "/" + std::to_string(i), p);
        Filter flt;
        std::string type = e.String("type", "lowpass");
        if (type == "lowpass")
            flt.type = FilterType::LowPass;
        else if (type == "highpass")
            flt.type = FilterType::HighPass;
        else if (type == "bandpass")
            flt.type = FilterType::BandPass;
        else
            p.Add(e.PathOf("type"), "expected lowpass, highpass or bandpass, got '" + type + "'");
        flt.cutoff = e.Number("cutoff", 1000, 10, kMaxFreq);
        // Defaults to the cutoff just read, so a filter without cutoffEnd does not sweep; the
        // order of these two reads matters for that.
        flt.cutoffEnd = e.Number("cutoffEnd", flt.cutoff, 10, kMaxFreq);
        flt.q = e.Number("q", 0.7071, 0.1, 40);
        e.Finish();
        out.push_back(flt);
    }
}

// A missing key gives rate 0 and depth 0, which the renderer takes as no modulation. The unit
// depends on the caller: semitones for vibrato and jitter, amplitude for tremolo.
Modulation ReadModulation(JsonFields& f, const char* key, double maxDepth) {
    Modulation m;
    if (const nlohmann::json* v = f.Get(key)) {
        JsonFields e(*v, f.PathOf(key), f.problems());
        m.rate = e.Number("rate", 0, 0, 200);
        m.depth = e.Number("depth", 0, 0, maxDepth);
        e.Finish();
    }
    return m;
}

// "[ K:1 R:1 ]x4" -> the bracketed notes four times over (brackets nest), so a bar that comes
// back is written once. False with `why` for unbalanced brackets or a text that grows too long.
bool ExpandRepeats(const std::string& text, std::vector<std::string>& out, std::string& why) {
    // Counts tokens, bar lines included, so it is looser than the limit on notes: 4 * 2048 = 8192.
    // ReadNotes holds the exact one.
    constexpr std::size_t kMaxTokens = 4 * kMaxNotesPerPart;
    // One list per open bracket, with the text outside all brackets at the bottom. For "A4 [ B4 [
    // C5 ]x2 ]x3" the inner close appends C5 C5 to the list holding B4, and the outer one appends
    // B4 C5 C5 three times after A4, ten tokens in all.
    std::vector<std::vector<std::string>> stack(1);
    std::istringstream in(text);
    for (std::string tok; in >> tok;) {
        if (tok == "[") {
            stack.emplace_back();
            continue;
        }
        if (tok.rfind("]x", 0) == 0) {
            char* end = nullptr;
            long times = std::strtol(tok.c_str() + 2, &end, 10);
            // A bare ]x reads as 0 and a huge number saturates, so both fail the range. Asking for
            // two lists keeps stack.back() valid after the pop below.
            if (stack.size() < 2 || *end != '\0' || times < 1 || times > 64) {
                why = "'" + tok + "': a repeat closes an open '[' with ]x1 to ]x64";
                return false;
            }
            std::vector<std::string> body = std::move(stack.back());
            stack.pop_back();
            // Stops as soon as the target list is over the limit, so a ]x64 nested in another ]x64
            // cannot multiply up in memory before the check below reports it.
            for (long i = 0; i < times && stack.back().size() <= kMaxTokens; ++i)
                stack.back().insert(stack.back().end(), body.begin(), body.end());
        } else {
            stack.back().push_back(tok);
        }
        if (stack.back().size() > kMaxTokens) {
            why = "the repeats make more than " + std::to_string(kMaxNotesPerPart) + " notes";
            return false;
        }
    }
    if (stack.size() != 1) {
        why = "a '[' is not closed with ]xN";
        return false;
    }
    out = std::move(stack.front());
    return true;
}

// "D4:1 F4+A4:0.5 R:0.5 | G4" -> notes; beats become seconds with the tempo.
void ReadNotes(const std::string& text, const std::string& path, double secondsPerBeat, double legato,
               std::vector<Note>& out, JsonProblems& p) {
    std::vector<std::string> tokens;
    std::string why;
    if (!ExpandRepeats(text, tokens, why)) {
        p.Add(path, why);
        return;
    }
    // Position is kept in beats and turned into seconds per note. At tempo 120 (0.5 s per beat)
    // and legato 0.9, "D4:1 F4+A4:0.5" gives D4 start 0, held 0.45, span 0.5, and the chord start
    // 0.5, held 0.225, span 0.25.
    double beat = 0;
    int index = 0;
    for (const std::string& tok : tokens) {
        ++index;
        if (tok == "|") continue;
        auto where = [&] { return "note " + std::to_string(index) + " '" + tok + "': "; };
        std::string pitch = tok, beats = "1";
        if (auto colon = tok.find(':'); colon != std::string::npos) {
            pitch = tok.substr(0, colon);
            beats = tok.substr(colon + 1);
        }
        char* end = nullptr;
        double b = std::strtod(beats.c_str(), &end);
        // The range is a negated test so that NaN, which strtod accepts, fails it too; *end
        // catches trailing text such as 0.5x.
        if (beats.empty() || *end != '\0' || !(b > 0 && b <= 64)) {
            p.Add(path, where() + "the length in beats must be a number in (0, 64]");
            return;
        }
        Note n;
        n.start = beat * secondsPerBeat;
        n.seconds = b * secondsPerBeat * legato;
        n.span = b * secondsPerBeat;
        // A rest keeps `freqs` empty but is still stored, because its span counts towards the
        // length of a loop.
        if (pitch != "R") {
            std::size_t from = 0;
            // With <= rather than <, a trailing plus as in "A4+" yields one more, empty name,
            // which NoteFrequency rejects; with < the typo would pass.
            while (from <= pitch.size()) {
                std::size_t plus = pitch.find('+', from);
                std::string one =
                    pitch.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                double hz = NoteFrequency(one);
                if (hz <= 0) {
                    p.Add(path, where() + "'" + one + "' is not a note (like A4, C#5, Bb2) or R");
                    return;
                }
                n.freqs.push_back(hz);
                if (n.freqs.size() > kMaxChord) {
                    p.Add(path, where() + "more than " + std::to_string(kMaxChord) + " notes at once");
                    return;
                }
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        out.push_back(std::move(n));
        if (out.size() > kMaxNotesPerPart) {
            p.Add(path, "more than " + std::to_string(kMaxNotesPerPart) + " notes");
            return;
        }
        beat += b;
    }
    if (out.empty()) p.Add(path, "no notes");
}

// Fills either part.bend, a curve in seconds, or part.bendToEnd, a slide stretched over each
// sound's length. Needs part.freq set already, since freqEnd is stored as an interval from it.
// Notes share that interval: with freq 440, freqEnd 220 makes each note fall 12 semitones.
void ReadBend(JsonFields& f, Part& part) {
    JsonProblems& p = f.problems();
    bool hasEnd = f.Has("freqEnd");
    double sweep = f.Number("sweepTime", -1, 0.001, kMaxRecipeSeconds);
    if (hasEnd) {
        // From 440 to 110 Hz is 12 * log2(0.25) = -24 semitones. With a sweepTime the slide ends
        // at that time and the pitch then holds; without one it takes the whole sound.
        double st = 12 * std::log2(f.Number("freqEnd", part.freq, 1, kMaxFreq) / part.freq);
        if (sweep > 0)
            part.bend = {{0, 0}, {sweep, st}};
        else
            part.bendToEnd = st;
    }
    const nlohmann::json* b = f.Get("bend");
    if (!b) return;
    if (hasEnd) {
        p.Add(f.PathOf("bend"), "give freqEnd or bend, not both");
        return;
    }
    if (b->is_number()) {
        double st = b->get<double>();
        if (std::abs(st) > 48) p.Add(f.PathOf("bend"), "expected semitones in -48..48");
        if (sweep > 0)
            part.bend = {{0, 0}, {sweep, st}};
        else
            part.bendToEnd = st;
        return;
    }
    if (!b->is_array() || b->empty() || b->size() > 64) {
        p.Add(f.PathOf("bend"),
              "expected semitones or a list of [seconds, semitones], got " + DescribeJson(*b));
        return;
    }
    double last = -1;
    for (std::size_t i = 0; i < b->size(); ++i) {
        const auto& pt = (*b)[i];
        std::string path = f.PathOf("bend") + "/" + std::to_string(i);
        if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number()) {
            p.Add(path, "expected [seconds, semitones], got " + DescribeJson(pt));
            return;
        }
        double t = pt[0].get<double>(), st = pt[1].get<double>();
        // BendAt finds its segment by binary search, which needs the points sorted by time.
        if (!(t > last) || t > kMaxRecipeSeconds || std::abs(st) > 48) {
            p.Add(path, "times must rise and semitones stay in -48..48");
            return;
        }
        last = t;
        part.bend.emplace_back(t, st);
    }
}

// The order of reading matters: the pitch must be settled before ReadBend, which measures freqEnd
// from it. From `r` only the tempo is used, so it has to be read already; `seed` is the default
// for a part that names none.
void ReadPart(const nlohmann::json& j, const std::string& path, const Recipe& r, std::uint64_t seed,
              Part& part, JsonProblems& p) {
    JsonFields f(j, path, p);
    if (!f.ok()) return;
    part.start = f.Number("start", 0, 0, kMaxRecipeSeconds);
    std::string wave = f.String("wave", "sine");
    if (!ParseWave(wave, part.wave))
        p.Add(f.PathOf("wave"),
              "expected sine, square, saw, triangle, noise, pink or crackle, got '" + wave + "'");
    bool tonal = part.wave != Wave::Noise && part.wave != Wave::Pink && part.wave != Wave::Crackle;
    if (f.Has("note") && f.Has("freq")) p.Add(f.PathOf("note"), "give freq or note, not both");
    part.freq = f.Number("freq", 440, 1, kMaxFreq);
    if (f.Has("note")) {
        std::string n = f.String("note", "A4");
        part.freq = NoteFrequency(n);
        if (part.freq <= 0) p.Add(f.PathOf("note"), "'" + n + "' is not a note (like A4, C#5, Bb2)");
    }
    part.duty = f.Number("duty", 0.5, 0.01, 0.99);
    part.density = f.Number("density", 200, 1, 20000);
    part.unison = f.Int("unison", 1, 1, 8);
    part.detune = f.Number("detune", 0, 0, 200);
    if (const nlohmann::json* e = f.Get("envelope")) {
        JsonFields ef(*e, f.PathOf("envelope"), p);
        part.envelope.attack = ef.Number("attack", part.envelope.attack, 0, 30);
        part.envelope.decay = ef.Number("decay", part.envelope.decay, 0, 30);
        part.envelope.sustain = ef.Number("sustain", part.envelope.sustain, 0, 1);
        part.envelope.release = ef.Number("release", part.envelope.release, 0, 30);
        ef.Finish();
    }
    part.vibrato = ReadModulation(f, "vibrato", 12);
    part.jitter = ReadModulation(f, "jitter", 12);
    part.tremolo = ReadModulation(f, "tremolo", 1);
    if (const nlohmann::json* g = f.Get("gate")) {
        JsonFields gf(*g, f.PathOf("gate"), p);
        part.gate.rate = gf.Number("rate", 0, 0.1, 500);
        part.gate.duty = gf.Number("duty", 1, 0.05, 1);
        part.gate.chance = gf.Number("chance", 1, 0, 1);
        gf.Finish();
    }
    if (const nlohmann::json* fl = f.Get("formants")) {
        if (!fl->is_array() || fl->empty() || fl->size() > 8) {
            p.Add(f.PathOf("formants"), "expected a list of 1 to 8 formants, got " + DescribeJson(*fl));
        } else {
            for (std::size_t i = 0; i < fl->size(); ++i) {
                JsonFields ff((*fl)[i], f.PathOf("formants") + "/" + std::to_string(i), p);
                Formant fo;
                fo.freq = ff.Number("freq", 800, 50, kMaxFreq);
                fo.q = ff.Number("q", 6, 0.5, 60);
                fo.gain = ff.Number("gain", 1, 0, 4);
                ff.Finish();
                part.formants.push_back(fo);
            }
        }
    }
    ReadFilters(f, "filters", part.filters);
    part.drive = f.Number("drive", 0, 0, 50);
    part.gain = f.Number("gain", 1, 0, 4);
    // The mask keeps 31 bits, so the default fits an int and the allowed range. The default
    // depends on the part's place in the list, so a part needs its own seed to keep its noise when
    // parts are reordered.
    part.seed = static_cast<std::uint64_t>(f.Int("seed", static_cast<int>(seed & 0x7fffffff), 0, 0x7fffffff));

    if (f.Has("notes")) {
        if (f.Has("length")) p.Add(f.PathOf("length"), "a part with notes takes its length from them");
        double legato = f.Number("legato", 0.9, 0.05, 1);
        const nlohmann::json* notes = f.Get("notes");
        if (!notes->is_string())
            p.Add(f.PathOf("notes"),
                  "expected a text of notes like \"D4:1 F4:0.5\", got " + DescribeJson(*notes));
        else
            ReadNotes(notes->get<std::string>(), f.PathOf("notes"), 60.0 / r.tempo, legato, part.notes, p);
        part.length = 0;
    } else {
        part.length = f.Number("length", 0, 0, kMaxRecipeSeconds);
        if (!f.Has("length"))
            p.Add(f.PathOf("length"), "a part needs a length in seconds (or notes)");
        else if (part.length <= 0)
            p.Add(f.PathOf("length"), "expected a length above 0");
    }
    if (!tonal && (f.Has("freqEnd") || f.Has("bend")))
        p.Add(path, "noise has no pitch to bend; sweep a filter instead");
    ReadBend(f, part);
    f.Finish();
}

// Where a part's last sound ends, release included.
double PartEnd(const Part& part) {
    // A single sound has its release inside `length`, where EnvelopeAt fades it out, so nothing is
    // added here. Notes get theirs after the held time.
    if (part.notes.empty()) return part.start + part.length;
    double end = 0;
    // Rests are skipped so that closing silence does not lengthen an effect. "A4:1 R:2" at tempo
    // 120 with legato 0.9 and release 0.01 ends at 0.46 s here, while PartSpan gives 1.5 s.
    for (auto& n : part.notes)
        if (!n.freqs.empty()) end = std::max(end, n.start + n.seconds + part.envelope.release);
    return part.start + end;
}

// Where a part's notes end, rests included: what a loop's length is made of.
double PartSpan(const Part& part) {
    if (part.notes.empty()) return part.start + part.length;
    return part.start + part.notes.back().start + part.notes.back().span;
}

}  // namespace

// Builds a MIDI number from the octave and the semitones above C, then converts it by equal
// temperament around A4 = 69 = 440 Hz. C#5 is (5 + 1) * 12 + 1 = 73, so 440 * 2^(4/12), about
// 554.4 Hz. Letters must be capitals and the octave a single digit, with an optional minus.
double NoteFrequency(std::string_view name) {
    if (name.size() < 2 || name.size() > 4) return 0;
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char letter = name[0];
    if (letter < 'A' || letter > 'G') return 0;
    int semi = kSemis[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semi;
        ++i;
    } else if (name[i] == 'b') {
        // May go below 0: Cb4 has semi -1 and so MIDI number 59, the same pitch as B3.
        --semi;
        ++i;
    }
    bool negative = i < name.size() && name[i] == '-';
    if (negative) ++i;
    // The size test comes first, so for "A#", which has no octave, nothing past the end of the
    // name is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;
    int octave = (name[i] - '0') * (negative ? -1 : 1);
    int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool ParseRecipe(const nlohmann::json& j, Recipe& r, std::string& error) {
    JsonProblems p;
    JsonFields f(j, "", p);
    r = Recipe{};
    if (f.ok()) {
        r.peak = f.Number("peak", 0.9, 0.05, 1);
        r.loop = f.Bool("loop", false);
        r.music = f.Bool("music", false);
        r.tempo = f.Number("tempo", 120, 20, 400);
        int seed = f.Int("seed", 1, 0, 0x7fffffff);
        if (const nlohmann::json* e = f.Get("echo")) {
            JsonFields ef(*e, "/echo", p);
            r.echo.delay = ef.Number("delay", 0.2, 0.005, 2);
            r.echo.feedback = ef.Number("feedback", 0.3, 0, 0.9);
            r.echo.mix = ef.Number("mix", 0.3, 0, 1);
            ef.Finish();
        }
        ReadFilters(f, "filters", r.filters);
        r.drive = f.Number("drive", 0, 0, 10);
        const nlohmann::json* parts = f.Get("parts");
        if (!parts || !parts->is_array() || parts->empty() || parts->size() > kMaxParts) {
            p.Add("/parts", "expected a list of 1 to " + std::to_string(kMaxParts) + " parts" +
                                (parts ? ", got " + DescribeJson(*parts) : std::string()));
        } else {
            r.parts.resize(parts->size());
            // The seed is widened to 64 bits before the multiplication, which could overflow an
            // int. The factor is larger than kMaxParts, so neighbouring seeds share no part seed:
            // seed 1 gives 1000, 1001 and so on.
            for (std::size_t i = 0; i < parts->size() && !p.failed(); ++i)
                ReadPart((*parts)[i], "/parts/" + std::to_string(i), r,
                         static_cast<std::uint64_t>(seed) * 1000 + i, r.parts[i], p);
        }
        double natural = 0, span = 0;
        for (auto& part : r.parts) {
            natural = std::max(natural, PartEnd(part));
            span = std::max(span, PartSpan(part));
        }
        // A loop lasts as long as its bars; an effect until its last sound (and echo) dies away.
        if (r.loop) {
            natural = span;
        } else if (r.echo.mix > 0 && r.echo.feedback > 0) {
            // Counts the repeats until the echo is below 5 %: feedback 0.3 gives ceil(2.49) = 3,
            // so a delay of 0.2 adds 0.6 s. Feedback is above 0 and at most 0.9, so its log is
            // finite and not zero. The cap of 2 s keeps strong feedback from adding a long tail.
            double repeats = std::ceil(std::log(0.05) / std::log(r.echo.feedback));
            natural += std::min(2.0, r.echo.delay * std::max(1.0, repeats));
        } else if (r.echo.mix > 0) {
            natural += r.echo.delay;
        }
        r.length = f.Number("length", natural, 0.001, kMaxRecipeSeconds);
        if (!f.Has("length") && natural > kMaxRecipeSeconds)
            p.Add("/length", "the parts run longer than " + std::to_string(int(kMaxRecipeSeconds)) + " s");
        if (!p.failed() && r.length <= 0) p.Add("/length", "the recipe has no length");
        // What rendering will cost, so a hostile file cannot stall loading for minutes.
        double work = 0;
        for (auto& part : r.parts) {
            // Counts each formant as one more pass over the unison voices: unison 3 with 2
            // formants weighs 3 * 3 = 9, so a 10 s sound takes 90 of the 1200 s allowed.
            double perVoice = part.unison * (1.0 + static_cast<double>(part.formants.size()));
            // Has to match RenderSound, where a sound in a loop runs for at most twice the loop
            // and any other stops at the clip's end.
            const double longest = r.loop ? 2 * r.length : r.length;
            if (part.notes.empty()) work += std::min(part.length, longest) * perVoice;
            for (auto& n : part.notes)
                work += std::min(n.seconds + part.envelope.release, longest) * perVoice *
                        static_cast<double>(n.freqs.size());
        }
        if (!p.failed() && work > kMaxVoiceSeconds)
            p.Add("/parts", "too much to render: " + std::to_string(static_cast<int>(work)) +
                                " s of voices, at most " +
                                std::to_string(static_cast<int>(kMaxVoiceSeconds)));
        f.Finish();
    }
    if (p.failed()) {
        error = p.first;
        return false;
    }
    return true;
}

}  // namespace eng::synth
