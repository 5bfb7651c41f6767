// Sound recipes: what they render, and how a broken one is reported.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/Json.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"
#include "platform/audio/audio_fixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Both steps are EXPECTs, so a recipe that fails to parse marks the test failed with the parser's
// message but still returns whatever r holds. The test then runs on, and its later checks may fail
// as a consequence of that first error.
synth::Recipe Parse(const std::string& text) {
    nlohmann::json j;
    std::string error;
    EXPECT_TRUE(ParseJson(text, j, error)) << error;
    synth::Recipe r;
    EXPECT_TRUE(synth::ParseRecipe(j, r, error)) << error;
    return r;
}

// The opposite of Parse: a refused recipe is the wanted outcome here. Text that is not even JSON
// gets the prefix "json: ", so a typo in a test's own JSON can't pass for a message from
// ParseRecipe, whose expected messages start with a path.
std::string ErrorOf(const std::string& text) {
    nlohmann::json j;
    std::string error;
    if (!ParseJson(text, j, error)) return "json: " + error;
    synth::Recipe r;
    if (synth::ParseRecipe(j, r, error)) return "";
    return error;
}

// Largest distance from zero on either side, so a clip that only swings negative still counts. No
// samples give 0.
double Peak(const std::vector<float>& s) {
    double p = 0;
    for (float v : s) p = std::max(p, static_cast<double>(std::abs(v)));
    return p;
}

// Render gets this rate, and the tests divide sample counts by it to get seconds.
constexpr int kRate = AudioClip::kSampleRate;

}  // namespace

TEST(AudioRecipe, RendersTheSameSamplesEveryTime) {
    // Noise, jitter and gates all draw on the seed; nothing may come from the clock or the heap.
    const std::string text = R"({"seed": 9, "parts": [
        {"wave": "noise", "length": 0.2, "gate": {"rate": 30, "duty": 0.5, "chance": 0.5}},
        {"wave": "saw", "freq": 200, "length": 0.2, "jitter": {"rate": 20, "depth": 1},
         "unison": 3, "detune": 20},
        {"wave": "crackle", "density": 300, "length": 0.2}]})";
    // The text is parsed afresh for each render, so state left behind in a Recipe can't make the
    // two agree.
    auto a = synth::Render(Parse(text), kRate), b = synth::Render(Parse(text), kRate);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    // Exact equality with no tolerance: one sample that differs in its last bit fails the test.
    EXPECT_EQ(a.samples, b.samples);
    // ...and another seed gives another sound.
    std::string other = text;
    // The count 9 is the length of the text "seed": 9 with its quotes, colon and space, not the
    // seed. If the seed in the recipe is respelled, find returns npos and replace throws, so the
    // test can't quietly compare the same recipe twice.
    other.replace(other.find("\"seed\": 9"), 9, "\"seed\": 8");
    EXPECT_NE(synth::Render(Parse(other), kRate).samples, a.samples);
}

TEST(AudioRecipe, LengthPeakAndEnds) {
    // One recipe with the length in seconds and the peak its render must have. Rows that set no
    // "peak" expect 0.9, the level a mix is brought to by default.
    struct Case {
        const char* name;
        const char* recipe;
        double seconds;
        double peak;
    };
    // Each row settles the length by a different rule. In the loop row, 3 + 1 beats at tempo 60
    // make 4 s, and the 2 s release must not lengthen that. In the echo row, 0.2 s of sound and
    // five delays of 0.1 s make 0.7 s.
    const Case cases[] = {
        {"explicit length wins", R"({"length": 0.5, "parts": [{"length": 0.2}]})", 0.5, 0.9},
        {"until the last part ends", R"({"parts": [{"length": 0.2}, {"start": 0.3, "length": 0.1}]})", 0.4,
         0.9},
        {"notes at the tempo, release included",
         R"({"tempo": 120, "peak": 0.5, "parts": [{"notes": "A4:1 R:1 C5:2", "legato": 0.5,
             "envelope": {"release": 0.1}}]})",
         // C5 starts at beat 2 (1 s), held 2 beats * 0.5 legato = 0.5 s, then 0.1 s of release
         1.6, 0.5},
        {"a loop lasts its bars, tails wrap", R"({"loop": true, "tempo": 60, "parts": [{"notes": "A4:3 R:1",
             "envelope": {"release": 2}}]})",
         4.0, 0.9},
        {"echo adds its tail",
         R"({"echo": {"delay": 0.1, "feedback": 0.5, "mix": 0.5}, "parts": [{"length": 0.2}]})",
         0.2 + 0.1 * 5, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = synth::Render(Parse(c.recipe), kRate);
        // The tolerance is one sample, which leaves room for rounding seconds to a whole number of
        // samples and for nothing more.
        EXPECT_NEAR(static_cast<double>(r.samples.size()) / kRate, c.seconds, 1.0 / kRate);
        EXPECT_NEAR(Peak(r.samples), c.peak, 1e-6);
        // A lone spike in a silent clip would satisfy the length and peak checks, so the average
        // level over the whole clip is checked too.
        EXPECT_GT(audiotest::Rms(r.samples, 0, c.seconds), 0.01);
    }
}

TEST(AudioRecipe, NotesSoundAtTheirPitchAndTime) {
    // A4 for one beat, a rest, then A5: count zero crossings in each window to read the pitch.
    auto r =
        synth::Render(Parse(R"({"tempo": 60, "parts": [{"wave": "sine", "notes": "A4:1 R:1 A5:1", "legato": 1,
        "envelope": {"attack": 0.01, "release": 0.01}}]})"),
                      kRate);
    // A sine changes sign twice per period, hence the division by 2. At 440 Hz a window of 0.8 s
    // holds 704 changes, and 704 / 2 / 0.8 = 440. One change more or less moves the result by
    // 0.625 Hz, well inside the tolerance of 5. The + 1 keeps i - 1 in range when a window starts
    // at 0.
    auto crossings = [&](double from, double to) {
        int n = 0;
        for (auto i = static_cast<std::size_t>(from * kRate) + 1; i < static_cast<std::size_t>(to * kRate);
             ++i)
            n += (r.samples[i - 1] < 0) != (r.samples[i] < 0);
        return n / 2.0 / (to - from);  // Hz
    };
    // At tempo 60 a beat is one second. The windows stay 0.1 s clear of the beat's edges, so the
    // 10 ms attacks and releases don't disturb the count.
    EXPECT_NEAR(crossings(0.1, 0.9), 440, 5);
    EXPECT_LT(audiotest::Rms(r.samples, 1.1, 1.9), 1e-3);  // the rest
    EXPECT_NEAR(crossings(2.1, 2.9), 880, 5);
}

TEST(AudioRecipe, ClipsStartAndEndAtRestWithoutOffset) {
    // Even a part that starts and stops hard on a full-scale square must not click or sit off zero.
    auto r = synth::Render(Parse(R"({"parts": [{"wave": "square", "freq": 100, "length": 0.3,
        "envelope": {"attack": 0, "release": 0}}]})"),
                           kRate);
    // The first sample must be exactly zero, while the last may be off by a thousandth.
    EXPECT_EQ(r.samples.front(), 0.0f);
    EXPECT_NEAR(r.samples.back(), 0.0f, 1e-3);
    double mean = 0;
    for (float v : r.samples) mean += v;
    // 100 Hz for 0.3 s is 30 whole periods, so the square itself averages to zero and a larger
    // mean would be an offset added in rendering.
    EXPECT_NEAR(mean / static_cast<double>(r.samples.size()), 0.0, 0.01);
}

TEST(AudioRecipe, LoopsJoinWithoutAJump) {
    // A note held to the very end rings on into the start (its release overlaps its next attack),
    // so the last and first samples meet as smoothly as any two inside. A sine makes any click
    // stand out: its steepest step is tiny.
    auto r = synth::Render(Parse(R"({"loop": true, "tempo": 120, "parts": [{"wave": "sine", "freq": 110,
        "notes": "A2:4", "legato": 1, "envelope": {"attack": 0.2, "release": 0.5}}]})"),
                           kRate);
    // Four beats at tempo 120 are 2 s, so the 0.5 s release must not add samples. This is an
    // ASSERT because front() and back() below need a clip that isn't empty.
    ASSERT_EQ(r.samples.size(), 2u * kRate);
    double steepest = 0;
    for (std::size_t i = 1; i < r.samples.size(); ++i)
        steepest = std::max(steepest, static_cast<double>(std::abs(r.samples[i] - r.samples[i - 1])));
    // A 110 Hz sine with a peak of 0.9 moves at most 2 * pi * 110 / 44100 * 0.9, about 0.014, from
    // one sample to the next. The limit of 0.02 leaves a little room but would catch a click
    // inside the loop.
    EXPECT_LT(steepest, 0.02);
    // When the clip repeats, the first sample follows the last, so that pair is held to the
    // steepest step found inside.
    EXPECT_LE(std::abs(r.samples.front() - r.samples.back()), steepest);
    // The attack takes 0.2 s, so the new note is still rising in this first 0.1 s. The release
    // folded back from the end has to help carry the level.
    EXPECT_GT(audiotest::Rms(r.samples, 0, 0.1), 0.2) << "the tail should be sounding across the seam";
}

TEST(AudioRecipe, RepeatsSpellOutTheSameNotes) {
    // The inner group gives two E4, so one pass of the outer group is three notes and three passes
    // are nine. With C4 and G4 that makes 11. The bar line adds no note and takes no time.
    const synth::Recipe a = Parse(R"({"parts": [{"notes": "C4:1 [ D4:0.5 [ E4:0.25 ]x2 ]x3 | G4:2"}]})");
    const synth::Recipe b = Parse(
        R"({"parts": [{"notes": "C4:1 D4:0.5 E4:0.25 E4:0.25 D4:0.5 E4:0.25 E4:0.25 D4:0.5 E4:0.25 E4:0.25 G4:2"}]})");
    // The count is pinned to 11 so that two equally wrong lists can't agree. Both size checks stop
    // the test before the loop could index past the end of the shorter list.
    ASSERT_EQ(a.parts[0].notes.size(), 11u);
    ASSERT_EQ(a.parts[0].notes.size(), b.parts[0].notes.size());
    for (std::size_t i = 0; i < b.parts[0].notes.size(); ++i) {
        // Starts are compared as well as pitches: each pass of the outer group lasts 0.5 + 2 *
        // 0.25 = 1 beat, so G4 must start at beat 4 in both spellings.
        EXPECT_DOUBLE_EQ(a.parts[0].notes[i].start, b.parts[0].notes[i].start) << i;
        EXPECT_EQ(a.parts[0].notes[i].freqs, b.parts[0].notes[i].freqs) << i;
    }
}

TEST(AudioRecipe, DriveOnTheMixMakesItLouderAtTheSamePeak) {
    // A loud hit and a long quiet tone: saturation at the peak brings the tone up against the hit.
    const std::string parts = R"("parts": [
        {"wave": "sine", "freq": 220, "length": 0.05, "envelope": {"release": 0.02}},
        {"wave": "sine", "freq": 330, "length": 1, "gain": 0.3}]})";
    auto plain = synth::Render(Parse("{" + parts), kRate);
    auto driven = synth::Render(Parse(R"({"drive": 2, )" + parts), kRate);
    // The peaks must match first, otherwise the gain measured below could come from plain extra
    // volume.
    EXPECT_NEAR(Peak(plain.samples), 0.9, 1e-3);
    EXPECT_NEAR(Peak(driven.samples), 0.9, 1e-3);
    // By 0.2 s the short hit is over, so both windows hold just the quiet tone and the ratio shows
    // how far drive raised it.
    const double gain = audiotest::Rms(driven.samples, 0.2, 0.9) / audiotest::Rms(plain.samples, 0.2, 0.9);
    // 20 * log10 turns an amplitude ratio into decibels; 3 dB is a factor of about 1.41.
    EXPECT_GT(20 * std::log10(gain), 3) << "the quiet part comes up by more than 3 dB";
}

TEST(AudioRecipe, BadRecipesNameTheJsonPath) {
    struct Case {
        const char* recipe;
        const char* error;  // expected start of the message
    };
    // Paths count parts from 0 as JSON does, while messages count notes from 1: in "A4:1 H4:1" the
    // bad note is note 2 of /parts/0/notes. The nested repeats would make 64 * 64 * 64 = 262144
    // notes from a very short text, so the limit has to apply to the expanded list.
    const Case cases[] = {
        {R"([])", "/: expected an object"},
        {R"({})", "/parts: expected a list of 1 to 64 parts"},
        {R"({"parts": [{"wave": "sqare", "length": 1}]})", "/parts/0/wave: expected sine, square"},
        {R"({"parts": [{"length": 1}, {"freq": 440}]})", "/parts/1/length: a part needs a length"},
        {R"({"parts": [{"length": 1, "envelope": {"attack": "fast"}}]})",
         "/parts/0/envelope/attack: expected a number"},
        {R"({"parts": [{"length": 1, "envelope": {"sustain": 2}}]})",
         "/parts/0/envelope/sustain: expected a number in 0..1"},
        {R"({"parts": [{"length": 1, "frq": 440}]})", "/parts/0/frq: unknown key 'frq'"},
        {R"({"parts": [{"notes": "A4:1 H4:1"}]})", "/parts/0/notes: note 2 'H4:1': 'H4' is not a note"},
        {R"({"parts": [{"notes": "A4:0"}]})", "/parts/0/notes: note 1 'A4:0': the length in beats"},
        {R"({"parts": [{"notes": "A4", "length": 1}]})", "/parts/0/length: a part with notes"},
        {R"({"parts": [{"length": 1, "filters": [{"type": "notch"}]}]})",
         "/parts/0/filters/0/type: expected lowpass"},
        {R"({"parts": [{"length": 1, "bend": [[0, 0], [0, 2]]}]})", "/parts/0/bend/1: times must rise"},
        {R"({"parts": [{"length": 1, "freqEnd": 100, "bend": 2}]})", "/parts/0/bend: give freqEnd or bend"},
        {R"({"parts": [{"wave": "noise", "length": 1, "freqEnd": 100}]})", "/parts/0: noise has no pitch"},
        {R"({"parts": [{"length": 100000}]})", "/parts/0/length: expected a number in 0..60"},
        {R"({"echo": {"feedback": 1.5}, "parts": [{"length": 1}]})",
         "/echo/feedback: expected a number in 0..0.9"},
        {R"({"parts": [{"notes": "A1+A2+A3+A4+A5+A6+A7+A8+A1"}]})",
         "/parts/0/notes: note 1 'A1+A2+A3+A4+A5+A6+A7+A8+A1':"},
        {R"({"parts": [{"notes": "[ A4:1 B4:1"}]})", "/parts/0/notes: a '[' is not closed"},
        {R"({"parts": [{"notes": "A4:1 ]x2"}]})", "/parts/0/notes: ']x2': a repeat closes an open '['"},
        {R"({"parts": [{"notes": "[ A4:1 ]x0"}]})", "/parts/0/notes: ']x0': a repeat closes"},
        {R"({"parts": [{"notes": "[ [ [ A4:1 ]x64 ]x64 ]x64"}]})", "/parts/0/notes: the repeats make more"},
        {R"({"drive": 20, "parts": [{"length": 1}]})", "/drive: expected a number in 0..10"},
        // A loop full of long, wide chords: refused before rendering, not after minutes of it.
        {R"({"loop": true, "parts": [{"unison": 8, "formants": [{}, {}, {}, {}, {}, {}, {}, {}],
            "notes": "A1+A2+A3+A4+A5+A6+A7+A8:8"}]})",
         "/parts: too much to render"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        std::string e = ErrorOf(c.recipe);
        // Just the start of the message is compared, so its ending can be reworded freely. A
        // recipe wrongly accepted yields no message and so fails its row.
        EXPECT_EQ(e.substr(0, std::string(c.error).size()), c.error) << e;
    }
}

TEST(AudioRecipe, NoteNames) {
    EXPECT_NEAR(synth::NoteFrequency("A4"), 440.0, 1e-9);
    EXPECT_NEAR(synth::NoteFrequency("A5"), 880.0, 1e-9);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.6256.
    EXPECT_NEAR(synth::NoteFrequency("C4"), 261.6256, 1e-3);
    EXPECT_NEAR(synth::NoteFrequency("C#4"), synth::NoteFrequency("Db4"), 1e-9);
    // A frequency of 0 means "not a note". The names fail for different reasons: a missing octave,
    // a letter past G, a second octave digit, a lower-case letter, or something left over at the
    // end.
    for (const char* bad : {"", "A", "H4", "A#", "A44", "a4", "A4x"})
        EXPECT_EQ(synth::NoteFrequency(bad), 0) << bad;
}

// Gives each test a temporary data folder with its own "sounds" subfolder. The tests fill it first
// and then open a Resources on dir.path, which finds a clip by its file name without the
// extension.
class AudioSoundFiles : public ::testing::Test {
protected:
    audiotest::TempDir dir;
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories(dir.path / "sounds");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read straight away.
        std::ofstream(dir.path / "sounds" / name) << text;
    }
};

TEST_F(AudioSoundFiles, ABrokenRecipeIsALoadErrorWithFileAndPath) {
    // Three kinds of failure: a value out of range, a valid recipe with nothing to hear, and text
    // that stops in the middle of the JSON.
    Write("Boom.json", R"({"parts": [{"wave": "sine", "length": 0.2, "envelope": {"release": -1}}]})");
    Write("Quiet.json", R"({"parts": [{"wave": "sine", "length": 0.2, "gain": 0}]})");
    Write("Mangled.json", R"({"parts": [)");
    World w;
    w.SetResources(std::make_unique<Resources>(dir.path, &w));
    // The same string serves all three loads. Each check looks for its own file's name, so a
    // message left from the load before can't satisfy it.
    std::string error;
    EXPECT_EQ(w.resources().Get<AudioClip>("Boom", &error), nullptr);
    EXPECT_NE(error.find((dir.path / "sounds" / "Boom.json").string() + ": /parts/0/envelope/release:"),
              std::string::npos)
        << error;
    EXPECT_EQ(w.resources().Get<AudioClip>("Quiet", &error), nullptr);
    EXPECT_NE(error.find("Quiet.json: /parts: the recipe renders silence"), std::string::npos) << error;
    EXPECT_EQ(w.resources().Get<AudioClip>("Mangled", &error), nullptr);
    // Text that doesn't parse has no JSON path to point to, so the message gives the line instead.
    EXPECT_NE(error.find("Mangled.json: line 1"), std::string::npos) << error;
}

TEST_F(AudioSoundFiles, OurOwnWavFilesLoadAtTheMixingRate) {
    // A 22.05 kHz stereo file of one second comes out as one second at 44.1 kHz.
    WavWriter out;
    std::string error;
    fs::create_directories(dir.path / "sounds");
    ASSERT_TRUE(out.Open(dir.path / "sounds" / "Rec.wav", 22050, 2, error)) << error;
    // Samples are interleaved left and right, so one second takes 22050 * 2 floats, and Append is
    // given that count of floats rather than of frames.
    std::vector<float> s(22050 * 2);
    // Both channels get the same value. i moves by 2, so the phase advances 0.02 radians per
    // frame, a tone of about 70 Hz, slow enough that resampling should hardly change its peak of
    // 0.25.
    for (std::size_t i = 0; i < s.size(); i += 2) s[i] = s[i + 1] = 0.25f * std::sin(i * 0.01f);
    out.Append(s.data(), s.size());
    // The writer is closed before the file is loaded, so the clip is read from a finished file.
    out.Close();
    Write("Junk.wav", "this is not a wave file");

    World w;
    w.SetResources(std::make_unique<Resources>(dir.path, &w));
    const AudioClip* c = w.resources().Get<AudioClip>("Rec", &error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->channels, 2);
    EXPECT_NEAR(c->length(), 1.0, 0.01);
    EXPECT_NEAR(Peak(c->samples()), 0.25, 0.01);
    EXPECT_EQ(w.resources().Get<AudioClip>("Junk", &error), nullptr);
    EXPECT_NE(error.find("Junk.wav: not a WAV file we can read"), std::string::npos) << error;
}

// Every shipped recipe renders, is loud enough to hear, leaves headroom and has no offset; the
// names the game loads exist.
TEST(AudioShipped, AllRenderCleanly) {
    World w;
    w.SetResources(std::make_unique<Resources>(fs::path(BB_TEST_SOURCE_DIR) / "data", &w));
    // The list comes from the data folder itself, so a newly added sound is held to the checks
    // below without being named here.
    auto names = w.resources().Names<AudioClip>();
    for (const char* wanted : {"Punch01", "Punch02", "Punch03", "EscapeScream_01", "EscapeScream_02",
                               "EscapeScream_03", "EscapeScream_04", "Click", "BuyDeniedSound", "healthUp",
                               "FireBall", "ElectricShock", "Fanfare", "MainTheme"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        const AudioClip* c = w.resources().Get<AudioClip>(name, &error);
        ASSERT_NE(c, nullptr) << error;
        EXPECT_LE(Peak(c->samples()), 1.0);
        EXPECT_GT(audiotest::Rms(c->samples(), 0, c->length()), 0.05);
        double mean = 0;
        for (float v : c->samples()) mean += v;
        EXPECT_LT(std::abs(mean / static_cast<double>(c->samples().size())), 0.002);
        // Music is exempt because a looping piece may still be sounding at its last sample, where
        // it runs on into its first.
        if (!c->music) {
            EXPECT_LT(std::abs(c->samples().back()), 0.01) << "an effect must fade to rest";
        }
    }
    const AudioClip* music = w.resources().Get<AudioClip>("MainTheme");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->music);
    EXPECT_GE(music->length(), 8.0);
    EXPECT_LE(music->length(), 16.0);
}

// The game's three pieces: music, of a length that suits their place, as loud as each other
// within 3 dB over the time they sound; the run's piece loops without a jump at the seam and the
// other two end at rest.
TEST(AudioShipped, TheThreePiecesOfMusic) {
    World w;
    w.SetResources(std::make_unique<Resources>(fs::path(BB_TEST_SOURCE_DIR) / "data", &w));
    struct Case {
        const char* name;
        double minLength, maxLength;
        bool loops;
    };
    // The order matters: loudness is filled in this order, and the failure message at the end
    // names its entries 0, 1 and 2 as menu, run and game over.
    const Case cases[] = {
        {"MenuTheme", 20, 45, false}, {"RunTheme", 40, 60, true}, {"GameOverTheme", 4, 12, false}};
    std::vector<double> loudness;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const AudioClip* clip = w.resources().Get<AudioClip>(c.name, &error);
        ASSERT_NE(clip, nullptr) << error;
        const std::vector<float>& s = clip->samples();
        EXPECT_TRUE(clip->music);
        EXPECT_GE(clip->length(), c.minLength);
        EXPECT_LE(clip->length(), c.maxLength);
        // Loudness over where it sounds (above -40 dB), as a player hears it.
        std::size_t first = 0, last = s.size();
        while (first < s.size() && std::abs(s[first]) < 0.01f) ++first;
        while (last > first && std::abs(s[last - 1]) < 0.01f) --last;
        // Quiet samples at both ends were trimmed first, so a long fade or a late entry doesn't
        // make a piece count as softer. Rms takes seconds, hence the divisions by kRate.
        loudness.push_back(20 * std::log10(audiotest::Rms(s, first / double(kRate), last / double(kRate))));
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        // Puts the step at the 99.9% rank in its sorted place without sorting the rest: of
        // 1,000,000 steps, the one at index 999000.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        // The largest step would be a poor yardstick, since one hard drum hit could excuse a click
        // at the seam. This rank ignores the top thousandth of the steps.
        const float typical = steps[steps.size() * 999 / 1000];
        if (c.loops) {
            EXPECT_LE(std::abs(s.front() - s.back()), typical) << "a click at the seam";
        } else {
            // A limit of 0.001 is 60 dB below full scale, stricter than the 0.01 asked of sound
            // effects.
            EXPECT_LT(std::abs(s.back()), 0.001f);
        }
    }
    // Comparing the loudest with the softest covers every pair. A clip that failed to load has
    // already ended the test, so all three values are present.
    const auto [lo, hi] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LT(*hi - *lo, 3) << "menu " << loudness[0] << " dB, run " << loudness[1] << " dB, game over "
                            << loudness[2] << " dB";
}
