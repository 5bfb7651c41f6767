// Synthesised clips cached between launches: a cached clip is exactly what rendering gives, a
// changed recipe is rendered again, and a damaged cache file is never trusted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "audio_fixture.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Writes a clip recipe into a temporary content folder, loads it with and without a ClipCache, and
// compares the samples with a plain rendering. Keys are made from the recipe's JSON after parsing
// and dumping it, and the tests build them the same way to look up, replace or forge entries.
// Cache files are then damaged on disk to show that loading falls back to rendering and writes
// them anew. The last two tests go through World and Resources, where the cache folder is a
// setting and a clip may arrive before its samples. This recipe contains noise, so the comparisons
// also need rendering to be repeatable.
constexpr const char* kRecipe =
    R"({"seed": 3, "parts": [{"wave": "noise", "length": 0.05, "filters": [{"type": "lowpass", "cutoff": 900}]},
                              {"wave": "sine", "freq": 440, "length": 0.05}]})";
constexpr const char* kOtherRecipe = R"({"parts": [{"wave": "sine", "freq": 660, "length": 0.05}]})";

class AudioClipCache : public ::testing::Test {
protected:
    audiotest::TempDir dir;
    fs::path Sounds() const { return dir.path / "content" / "sounds"; }
    // The one clip file of "Tick" (named by its key), or a path that does not exist.
    fs::path Cached() const {
        // With an error code, a cache folder that does not exist yet gives an empty listing
        // instead of an exception, and the search falls through to the missing path.
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(dir.path / "cache", ec))
            if (f.path().filename().string().starts_with("Tick.") && f.path().extension() == ".clip")
                return f.path();
        return dir.path / "cache" / "none";
    }
    void WriteRecipe(const char* text) {
        fs::create_directories(Sounds());
        std::ofstream(Sounds() / "Tick.json") << text;
    }
    // A new ClipCache is made on each call, so whatever a later load finds must have come from
    // disk. With `cached` false the loader gets no cache, which gives the reference rendering.
    std::unique_ptr<AudioClip> Load(bool cached) {
        ClipCache cache(dir.path / "cache");
        std::string error;
        auto clip = LoadAudioClip(Sounds() / "Tick.json", error, cached ? &cache : nullptr);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    // A file that cannot be opened gives an empty vector rather than an error.
    std::vector<char> Bytes() const {
        std::ifstream in(Cached(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Overwrites the file Cached() finds, so a clip must have been cached first. Truncating
    // matters for the shorter contents, which would otherwise keep the old tail.
    void SetBytes(const std::vector<char>& b) const {
        std::ofstream(Cached(), std::ios::binary | std::ios::trunc)
            .write(b.data(), static_cast<std::streamsize>(b.size()));
    }
};

TEST_F(AudioClipCache, ACachedClipIsWhatRenderingGivesAndAChangedRecipeIsRenderedAgain) {
    WriteRecipe(kRecipe);
    auto rendered = Load(false);
    auto first = Load(true);
    ASSERT_TRUE(fs::exists(Cached())) << "the first load writes the cache";
    auto second = Load(true);
    EXPECT_EQ(second->samples(), rendered->samples());
    EXPECT_EQ(first->samples(), rendered->samples());
    EXPECT_EQ(second->channels, rendered->channels);

    // The file really is read: a clip stored for this recipe's key is what comes back.
    nlohmann::json j = nlohmann::json::parse(kRecipe);
    // Two stereo frames that the recipe could not produce, so getting them back proves that the
    // file was read and not rendered over.
    AudioClip fake;
    fake.channels = 2;
    fake.SetSamples({0.25f, -0.25f, 0.5f, -0.5f});
    ClipCache cache(dir.path / "cache");
    ASSERT_TRUE(cache.Store("Tick", ClipCache::KeyFor(j.dump()), fake));
    auto read = Load(true);
    EXPECT_EQ(read->samples(), fake.samples());
    EXPECT_EQ(read->channels, 2);

    // Another recipe under the same name: rendered afresh, and the file now holds that one.
    WriteRecipe(kOtherRecipe);
    auto changed = Load(true);
    EXPECT_EQ(changed->samples(), Load(false)->samples());
    EXPECT_EQ(Load(true)->samples(), changed->samples());
    AudioClip back;
    EXPECT_TRUE(cache.Load("Tick", ClipCache::KeyFor(nlohmann::json::parse(kOtherRecipe).dump()), back));
    // Storing the new recipe's clip replaced the old one, so the old key finds nothing even though
    // the name is the same.
    EXPECT_FALSE(cache.Load("Tick", ClipCache::KeyFor(j.dump()), back));
}

TEST_F(AudioClipCache, ADamagedCacheFileIsIgnoredAndRebuilt) {
    WriteRecipe(kRecipe);
    auto rendered = Load(false);
    Load(true);
    const std::vector<char> good = Bytes();
    // Makes sure the offsets used below, such as 24 and size - 40, lie inside the file and apart
    // from each other.
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    // Works on a copy, so `good` stays intact. The XOR turns over one bit, so the byte is sure to
    // change whatever its value was.
    auto flipped = [&](std::size_t at) {
        auto b = good;
        b[at] = static_cast<char>(b[at] ^ 0x40);
        return b;
    };
    // The first cases change the file's length. The flipped ones and the last keep it, so a check
    // of the size alone would let them through.
    std::vector<Case> cases = {
        {"empty", {}},
        {"cut short", {good.begin(), good.end() - 1}},
        {"cut to its header", {good.begin(), good.begin() + 24}},
        {"one byte more",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"a sample damaged", flipped(good.size() - 40)},
        {"the magic damaged", flipped(0)},
        {"the sample count damaged", flipped(24)},
        {"the checksum damaged", flipped(good.size() - 1)},
        {"not a clip at all", std::vector<char>(good.size(), 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBytes(c.bytes);
        AudioClip probe;
        // The direct lookup has to come first, because Load(true) below repairs the file and would
        // hide whether the damaged one was refused.
        EXPECT_FALSE(ClipCache(dir.path / "cache")
                         .Load("Tick", ClipCache::KeyFor(nlohmann::json::parse(kRecipe).dump()), probe));
        EXPECT_EQ(Load(true)->samples(), rendered->samples());
        // Equal bytes need both rendering and writing to be repeatable. This also shows that the
        // next case starts from a whole cache.
        EXPECT_EQ(Bytes(), good) << "rewritten whole";
    }
}

TEST_F(AudioClipCache, ResourcesUseTheUsersCacheFolderUnlessToldOtherwise) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", (dir.path / "xdg").c_str(), 1);
    EXPECT_EQ(ClipCache::DefaultFolder("game"), dir.path / "xdg" / "game");
    // An empty value counts as not set, so the folder falls back to .cache under HOME.
    setenv("XDG_CACHE_HOME", "", 1);
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(ClipCache::DefaultFolder("game"), fs::path(home) / ".cache" / "game");
    }

    WriteRecipe(kRecipe);
    World w;
    w.SetResources(std::make_unique<Resources>(dir.path / "content", &w));
    w.resources().SetCacheFolder(dir.path / "cache");
    ASSERT_NE(w.resources().Get<AudioClip>("Tick"), nullptr);
    EXPECT_TRUE(fs::exists(Cached()));
    World quiet;
    quiet.SetResources(std::make_unique<Resources>(dir.path / "content", &quiet));
    quiet.resources().SetCacheFolder({});
    // The first world left this file behind; unless it is removed, the check below could not tell
    // whether `quiet` wrote one.
    fs::remove(Cached());
    ASSERT_NE(quiet.resources().Get<AudioClip>("Tick"), nullptr);
    EXPECT_FALSE(fs::exists(Cached())) << "no folder, no cache";
    // The environment belongs to the whole process, so later tests must find it as it was. A
    // variable that was not set is removed, not left empty.
    if (old)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

// Through Resources a listed clip comes without its samples, which are read when first asked
// for. What the index promised is checked then: a clip file cut short, one made for another key
// and a damaged index each give the rendered clip (never the file's bytes), a log line, and a
// cache that is whole again.
TEST_F(AudioClipCache, ADeferredClipIsReadWhenFirstUsedAndABadFileIsRenderedAgain) {
    WriteRecipe(kRecipe);
    const std::vector<float> rendered = Load(false)->samples();
    const std::string key = ClipCache::KeyFor(nlohmann::json::parse(kRecipe).dump());
    const fs::path index = dir.path / "cache" / "clips.index";
    struct Loaded {
        bool deferred = false;
        std::vector<float> samples;
    };
    // Each call builds a new world, so no clip stays in memory from an earlier call and the cache
    // on disk decides what happens.
    auto loadDeferred = [&] {
        World w;
        w.SetResources(std::make_unique<Resources>(dir.path / "content", &w));
        w.resources().SetCacheFolder(dir.path / "cache");
        const AudioClip* clip = w.resources().Get<AudioClip>("Tick");
        Loaded out;
        EXPECT_NE(clip, nullptr);
        if (!clip) return out;
        // Has to be asked before samples(), which brings the data into memory.
        out.deferred = !clip->inMemory();
        // Taken while a deferred clip has only its promised length, to be compared with the length
        // after the samples are in.
        const std::size_t frames = clip->frames();
        // A copy, since the clip belongs to the world that ends with this call.
        out.samples = clip->samples();
        EXPECT_EQ(frames, clip->frames()) << "the promised length is the real one";
        return out;
    };
    Load(true);  // the clip file and the index
    ASSERT_TRUE(fs::exists(index));
    const std::vector<char> good = Bytes();
    const Loaded first = loadDeferred();
    EXPECT_TRUE(first.deferred) << "listed in the index, so read only when used";
    EXPECT_EQ(first.samples, rendered);

    AudioClip other;
    other.channels = 1;
    // As many samples as the real rendering, so the length cannot give the wrong clip away, while
    // the constant value would show at once in the comparison.
    other.SetSamples(std::vector<float>(rendered.size(), 0.125f));
    struct Case {
        const char* what;
        std::function<void()> spoil;
        LogLevel said;
        // False only for the damaged index: with no listing to rely on, the clip comes with its
        // samples already in memory.
        bool deferred;
    };
    const Case cases[] = {
        {"the clip file cut short",
         [&] {
             SetBytes({good.begin(), good.end() - 100});
         },
         LogLevel::Warning, true},
        {"a clip file made for another key",
         [&] {
             // A whole clip of another key under this key's name, the index put back as it was.
             std::ifstream in(index, std::ios::binary);
             std::vector<char> listed{std::istreambuf_iterator<char>(in), {}};
             ClipCache cache(dir.path / "cache");
             // Storing under the changed key yields a file that is whole in itself; only its key
             // does not fit the name it is given next.
             ASSERT_TRUE(cache.Store("Tick", key + "x", other));
             fs::rename(dir.path / "cache" / ClipCache::FileFor("Tick", key + "x"),
                        dir.path / "cache" / ClipCache::FileFor("Tick", key));
             // Store has changed the index, so the saved bytes go back and the real key is listed
             // as before.
             std::ofstream(index, std::ios::binary | std::ios::trunc)
                 .write(listed.data(), static_cast<std::streamsize>(listed.size()));
         },
         LogLevel::Warning, true},
        {"a damaged index",
         [&] {
             // Opened for reading and writing so that the file is not truncated: a single byte
             // changes and the rest of the index stays.
             std::fstream f(index, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(12);
             f.put('\x7f');
         },
         LogLevel::Warning, false},
    };
    const LogLevel level = Log::Level();
    // At this level quieter lines reach the sink too, so the count of one below covers more than
    // warnings.
    Log::SetLevel(LogLevel::Debug);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        std::vector<std::pair<LogLevel, std::string>> lines;
        // The line is copied into a string because the view does not own its text.
        Log::SetSink([&](LogLevel l, std::string_view line) { lines.emplace_back(l, std::string(line)); });
        const Loaded clip = loadDeferred();
        // Taken off before `lines` goes out of scope, and before the second load, whose output is
        // not counted.
        Log::SetSink(nullptr);
        EXPECT_EQ(clip.deferred, c.deferred);
        EXPECT_EQ(clip.samples, rendered);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, c.said) << lines[0].second;
        EXPECT_NE(lines[0].second.find("clip cache"), std::string::npos) << lines[0].second;
        EXPECT_EQ(Bytes(), good) << "the clip file is rewritten whole";
        // A second load shows that the first one repaired the index as well as the clip file,
        // which the next case also relies on.
        const Loaded again = loadDeferred();
        EXPECT_TRUE(again.deferred) << "and listed again";
        EXPECT_EQ(again.samples, rendered);
    }
    // The log level is shared by the whole process, so it is put back for the tests that follow.
    Log::SetLevel(level);
}

}  // namespace
