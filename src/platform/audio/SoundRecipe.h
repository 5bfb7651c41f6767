#pragma once
// A sound described by numbers instead of samples: data/sounds/NAME.json, rendered once when the
// clip is first used. Every effect and the music of the game are recipes, so they are ours,
// small in the repo and easy to tune. The format:
//
//   { "length": 0.4,          // seconds; default: until the last part (and its echo) ends
//     "peak": 0.9,            // the finished clip is scaled to this peak, 0.05..1
//     "loop": false,          // true: tails wrap to the start so the clip loops without a seam
//     "music": false,         // the dump reports music separately from effects
//     "tempo": 120,           // beats per minute for parts with notes
//     "seed": 1,              // noise and random modulation are repeatable
//     "echo": {"delay": 0.2, "feedback": 0.3, "mix": 0.25},
//     "filters": [...],       // on the whole mix, like a part's
//     "drive": 1.5,           // gentle tanh saturation of the whole mix at its peak: music
//                             // loses a little crest and gains loudness against the effects
//     "parts": [ {
//         "start": 0, "length": 0.3,           // seconds
//         "wave": "sine",                      // sine square saw triangle noise pink crackle
//         "freq": 440, "note": "A4",           // pitch (one of them); noise ignores it
//         "freqEnd": 110, "sweepTime": 0.2,    // exponential slide to freqEnd (default: whole length)
//         "bend": [[0, 0], [0.1, 2], [0.5, -7]], // or a pitch curve in semitones over time
//         "duty": 0.5,                         // square
//         "density": 300,                      // crackle: pops per second
//         "unison": 3, "detune": 10,           // stacked voices, spread in cents
//         "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.6, "release": 0.1},
//         "vibrato": {"rate": 5, "depth": 0.3},   // semitones
//         "jitter": {"rate": 12, "depth": 0.4},   // random pitch wander, semitones
//         "tremolo": {"rate": 8, "depth": 0.5},   // amplitude 0..1
//         "gate": {"rate": 20, "duty": 0.5, "chance": 0.8}, // chops into random bursts
//         "formants": [{"freq": 800, "q": 6, "gain": 1}],   // parallel band-passes: vowels
//         "filters": [{"type": "lowpass", "cutoff": 2000, "cutoffEnd": 300, "q": 0.7}],
//         "drive": 2,                          // tanh saturation
//         "gain": 1,
//         "notes": "D4:1 F4+A4:0.5 R:0.5 | G4:2", // NOTE[+NOTE]:BEATS, R is a rest, | is ignored,
//                                              // "[ A4:1 R:1 ]x4" repeats (brackets nest)
//         "legato": 0.9 } ] }                  // share of a note's beats before its release
//
// Keys starting with "//" are comments. Unknown keys are errors, so typos do not pass silently.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace eng::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pink, Crackle };
enum class FilterType { LowPass, HighPass, BandPass };

struct Filter {
    FilterType type = FilterType::LowPass;
    double cutoff = 1000;     ///< Hz at the start of the sound
    double cutoffEnd = 1000;  ///< Hz at its end (exponential sweep)
    double q = 0.7071;
};

struct Formant {
    double freq = 800;  ///< Hz
    double q = 6;
    double gain = 1;
};

struct Envelope {
    double attack = 0.002, decay = 0, sustain = 1, release = 0.01;  ///< seconds; sustain 0..1
};

struct Modulation {
    double rate = 0;   ///< Hz
    double depth = 0;  ///< semitones (pitch) or 0..1 (amplitude)
};

struct Gate {
    double rate = 0;  ///< bursts per second; 0: off
    double duty = 1;
    double chance = 1;
};

struct Note {
    double start = 0;           ///< seconds from the part's start
    double seconds = 0;         ///< how long the note is held, before its release
    double span = 0;            ///< seconds until the next note starts
    std::vector<double> freqs;  ///< a chord; empty for a rest
};

struct Part {
    double start = 0, length = 0;
    Wave wave = Wave::Sine;
    double freq = 440;
    std::vector<std::pair<double, double>> bend;  ///< (seconds, semitones), sorted
    double bendToEnd = 0;  ///< semitones reached at the end of each sound, when no curve is given
    double duty = 0.5;
    double density = 200;
    int unison = 1;
    double detune = 0;  ///< cents between the outermost voices
    Envelope envelope;
    Modulation vibrato, jitter, tremolo;
    Gate gate;
    std::vector<Formant> formants;
    std::vector<Filter> filters;
    double drive = 0;
    double gain = 1;
    std::vector<Note> notes;  ///< empty: one sound of `length`
    std::uint64_t seed = 0;
};

struct Echo {
    double delay = 0, feedback = 0, mix = 0;
};

struct Recipe {
    double length = 0;  ///< seconds, resolved by ParseRecipe
    double peak = 0.9;
    bool loop = false;
    bool music = false;
    double tempo = 120;
    Echo echo;
    std::vector<Filter> filters;
    double drive = 0;  ///< on the mix, measured against its own peak
    std::vector<Part> parts;
};

/// Limits that keep a broken or hostile file from asking for minutes of audio or huge loops.
constexpr double kMaxRecipeSeconds = 60;
constexpr std::size_t kMaxParts = 64;
constexpr std::size_t kMaxNotesPerPart = 2048;
constexpr std::size_t kMaxChord = 8;
/// Seconds of single voices (sounds times unison and formant bands) one recipe may ask for.
constexpr double kMaxVoiceSeconds = 1200;

/// Reads a recipe. On failure returns false with `error` = "JSON_PATH: message".
bool ParseRecipe(const nlohmann::json& j, Recipe& out, std::string& error);

/// MIDI-style note name ("A4", "C#5", "Bb2") to Hz; 0 when it is not one.
double NoteFrequency(std::string_view name);

}  // namespace eng::synth
