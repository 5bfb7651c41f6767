// The loading scene: the bar's fixed ramp, the load starting halfway, a fast load switching at
// once, a slow one holding the bar below full until it is ready.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/SceneLoader.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 64;  // exact in binary: t reaches 0.5 after exactly 32 frames

// What one frame showed.
struct Seen {
    std::string scene;
    bool loaderAlive;
    float fill;
    std::string text;
    bool loadStarted;
};

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("bb-loader-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "templates");
        Write("scenes/build.json", R"({"scenes": ["loading", "target"]})");
        eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        eng::Log::SetSink(nullptr);
        fs::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    // The loading scene: a canvas with the bar and its label, and the loader pointing at `target`.
    void Scenes(int loaderTarget, int targetObjects) {
        Write("scenes/loading.json", R"({"objects": [
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [500, 40]},
                                               {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0.3}]},
                {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 60]},
                                                 {"type": "Text", "text": "?"}]}]},
            {"name": "Loader", "components": [{"type": "SceneLoader", "loadingBar": "UI/Bar", "loadingText": "UI/Label",
                                               "scene": )" +
                                         std::to_string(loaderTarget) + "}]}]}");
        std::string objects;
        for (int i = 0; i < targetObjects; ++i)
            objects += (i ? "," : "") + std::string("{\"name\": \"O") + std::to_string(i) + "\"}";
        Write("scenes/target.json", "{\"objects\": [" + objects + "]}");
    }
    /// Loads the loading scene, then runs frames until the target scene is active (or `max`).
    std::vector<Seen> Run(int max) {
        world.SetResources(std::make_unique<eng::Resources>(root, &world));
        std::vector<eng::LoadError> errors;
        EXPECT_TRUE(world.scenes().LoadScene(0, &errors));
        eng::Ref<SceneLoader> loader = world.FindObjectOfType<SceneLoader>();
        EXPECT_TRUE(loader);
        EXPECT_TRUE(loader && loader->loadingBar && loader->loadingText);
        std::vector<Seen> seen;
        for (int f = 0; f < max; ++f) {
            world.Tick(kFrame);
            SceneLoader* l = loader.get();
            seen.push_back({world.scenes().activeName(), l != nullptr, l ? l->barFill : -1,
                            l ? l->barText : "", l && l->async});
            if (!l) break;
            // The scene's bar and label show exactly what the loader shows.
            EXPECT_EQ(l->loadingBar->fillAmount(), l->barFill) << "frame " << f;
            EXPECT_EQ(l->loadingText->text, l->barText) << "frame " << f;
        }
        return seen;
    }
    fs::path root;
    std::vector<std::string> log;
    eng::World world;
};

// The first half of the ramp: fill t and its percentage, and no load yet.
void CheckFirstHalf(const std::vector<Seen>& seen) {
    ASSERT_GT(seen.size(), 33u);
    EXPECT_EQ(seen[0].fill, 0);  // frame 1: the routine started before it at t = 0
    EXPECT_EQ(seen[0].text, "0%");
    EXPECT_FLOAT_EQ(seen[16].fill, 16 / 64.0f);
    EXPECT_EQ(seen[16].text, "25%");
    EXPECT_FALSE(seen[31].loadStarted);
    EXPECT_FLOAT_EQ(seen[31].fill, 31 / 64.0f);
    EXPECT_TRUE(seen[32].loadStarted);  // t reached 0.5 in frame 33
    EXPECT_FLOAT_EQ(seen[32].fill, 0.5f);
    EXPECT_EQ(seen[32].text, "50%");
}

TEST_F(SceneLoading, AQuickLoadSwitchesWithinTheRampAndNeverShowsFull) {
    Scenes(1, 1);
    std::vector<Seen> seen = Run(200);
    CheckFirstHalf(seen);
    ASSERT_EQ(seen.back().scene, "target");
    EXPECT_LT(seen.size(), 64u);  // before the ramp's second half ended
    for (const Seen& s : seen) {
        if (!s.loaderAlive) continue;
        EXPECT_LT(s.fill, 1);
        EXPECT_NE(s.text, "100%");
    }
    EXPECT_NE(world.Find("O0"), nullptr);
    EXPECT_EQ(world.Find("Loader"), nullptr);
}

TEST_F(SceneLoading, ASlowLoadHoldsTheBarBelowFullUntilItIsReady) {
    Scenes(1, 150);  // built one object a frame: ready about 2.9 s after it started
    std::vector<Seen> seen = Run(400);
    CheckFirstHalf(seen);
    ASSERT_EQ(seen.back().scene, "target");
    ASSERT_GT(seen.size(), 150u);
    // Steady just below full from the ramp's end until the frame that saw the load ready.
    std::size_t full = 0;
    while (full < seen.size() && seen[full].text != "100%") ++full;
    ASSERT_LT(full, seen.size());
    for (std::size_t f = 64; f < full; ++f) {
        EXPECT_LT(seen[f].fill, 1) << f;
        EXPECT_GE(seen[f].fill, 0.98f) << f;
        EXPECT_EQ(seen[f].scene, "loading") << f;
    }
    EXPECT_EQ(seen[full].fill, 1);
    EXPECT_EQ(seen[full].scene, "loading");
    // The activation it allowed takes effect in the next frame.
    ASSERT_GT(seen.size(), full + 1);
    EXPECT_EQ(seen[full + 1].scene, "target");
    EXPECT_EQ(seen.size(), full + 2);
}

TEST_F(SceneLoading, TheTextIsTheWholePercentOfTheFillEveryFrame) {
    Scenes(1, 80);
    for (const Seen& s : Run(400)) {
        if (!s.loaderAlive || s.text == "100%") continue;
        EXPECT_EQ(s.text, std::to_string(static_cast<int>(s.fill * 100)) + "%");
    }
}

// The sounds are made while the bar shows, so the game's first punches do not wait for them.
TEST_F(SceneLoading, EverySoundIsReadyWhenTheGameSceneComesUp) {
    Scenes(1, 3);
    fs::create_directories(root / "sounds");
    for (const char* name : {"Thud", "Ping"})
        Write(std::string("sounds/") + name + ".json",
              R"({"parts": [{"wave": "sine", "freq": 440, "length": 0.05}]})");
    std::vector<Seen> seen = Run(200);
    ASSERT_EQ(seen.back().scene, "target");
    for (const char* name : {"Thud", "Ping"}) {
        EXPECT_TRUE(world.resources().Loaded<eng::AudioClip>(name)) << name;
        EXPECT_NE(world.resources().Get<eng::AudioClip>(name), nullptr) << name;
    }
}

TEST_F(SceneLoading, ALoadThatFailsLeavesTheLoadingSceneStanding) {
    Scenes(7, 1);  // no scene with that build index
    std::vector<Seen> seen = Run(200);
    ASSERT_EQ(seen.size(), 200u);
    EXPECT_EQ(seen.back().scene, "loading");
    EXPECT_TRUE(seen.back().loaderAlive);
    EXPECT_LT(seen.back().fill, 1);
    EXPECT_FALSE(log.empty());  // the scene manager said why
}

}  // namespace
