// The gameplay numbers live in data: a designer who changes one in a copy of the content folder
// sees the game play differently, with no rebuild. Each case changes one value (or a pair that
// only shows together), plays the same short script on the shipped content and on the changed
// copy, and reads the difference from the driver's dump.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/content_copy.h"
#include "support/param_names.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Dumps = std::vector<json>;

struct Edit {
    const char* file;
    const char* component;
    const char* key;
    json value;
};

struct Tuning {
    const char* what;
    std::vector<Edit> edits;
    const char* script;  // after the run has started, unless `inMenu`
    /// What the case reads from the dumps of its script.
    std::function<double(const std::vector<json>&)> probe;
    double shipped;  // the probe on the shipped content
    double changed;  // the probe on the changed copy
    double tolerance;
    bool inMenu = false;  // the script plays in the menu: no run is started
};

std::vector<json> Play(const fs::path& content, const Tuning& c, const std::string& tag) {
    const fs::path saves =
        fs::temp_directory_path() / ("bb-tuning-saves-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(saves);
    // The start gesture is held from the first frame; the run starts 2 s later. The camera holds
    // still in the middle, so viewport fractions keep their world places.
    const std::string start = c.inMenu ? "" : " --set healthbar.press=1 --set camera.hold=0";
    content_copy::Output o = content_copy::RunProgram(
        "game",
        "--headless --seed 5 --scene 1" + start + " --data-dir " + content_copy::Quote(saves.string()) +
            " --content " + content_copy::Quote(content.string()) + " --script -",
        (c.inMenu ? std::string() : std::string("down 0.5 0.5\nwait 2.5\n")) + c.script);
    fs::remove_all(saves);
    EXPECT_EQ(o.exitCode, 0) << o.out;
    std::vector<json> dumps;
    std::istringstream in(o.out);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object()) dumps.push_back(std::move(j));
    }
    return dumps;
}

double Player(const std::vector<json>& d, const char* key) {
    return d.at(0).at("player").at(key).get<double>();
}

// The share of the enemies of the first dump that still stand where they stood at the second.
double StandingStill(const Dumps& d) {
    const json& a = d.at(0).at("enemies");
    const json& b = d.at(1).at("enemies");
    // An enemy gone by the second look left through the exit it stood at: it says nothing.
    constexpr double kSameEnemy = 30;
    int still = 0, seen = 0;
    for (const json& e : a) {
        double nearest = kSameEnemy;
        for (const json& f : b)
            nearest = std::min(nearest,
                               std::hypot(f["position"][0].get<double>() - e["position"][0].get<double>(),
                                          f["position"][1].get<double>() - e["position"][1].get<double>()));
        if (nearest >= kSameEnemy) continue;
        ++seen;
        still += nearest < 1;
    }
    if (seen == 0) return -1;
    return static_cast<double>(still) / static_cast<double>(seen);
}

// Each case its own test: every one plays the game twice, which takes a while under the sanitizers.
std::vector<Tuning> Cases() {
    const char* player = "templates/player/Player.json";
    const char* spawner = "templates/arena/ArenaSpawner.json";
    const char* knight = "templates/enemies/Enemy_knight.json";
    const char* game = "scenes/game.json";
    const std::vector<Tuning> cases = {
        {"the body's life",
         {{player, "PlayerController", "defaultLife", 25}},
         "dump\n",
         [](const Dumps& d) { return Player(d, "life"); },
         40,
         25,
         0},
        {"a burn's length",
         {{player, "PlayerController", "burnDuration", 3}},
         "set player.burn 0\nframes 1\ndump\n",
         [](const Dumps& d) { return Player(d, "burnTime"); },
         1,
         3,
         0.05},
        {"the combo window",
         {{player, "PlayerController", "comboWindow", 5}},
         "set player.kill 0\nframes 1\ndump\n",
         [](const Dumps& d) { return Player(d, "comboWaitTime"); },
         2,
         5,
         0.05},
        {"the kill a combo counts from",
         {{player, "PlayerController", "comboSignFrom", 1}},
         "set player.kill 0\nframes 1\ndump\n",
         [](const Dumps& d) { return Player(d, "comboSum"); },
         0,
         1,
         0},
        {"the follow gain",
         {{player, "PlayerController", "followGain", 0}, {player, "PlayerController", "snapInterval", 60}},
         "move 0.8 0.5\nframes 3\ndump\n",
         [](const Dumps& d) { return d.at(0)["player"]["position"][0].get<double>(); },
         84,
         0,
         1},
        {"the death slow motion",
         {{game, "GameController", "deathTimeScale", 0.5}},
         "set player.lifeloss 1000 0\nframes 2\ndump\n",
         [](const Dumps& d) { return d.at(0)["timeScale"].get<double>(); },
         0.25,
         0.5,
         0},
        {"the death wait",
         {{game, "GameController", "deathWait", 5}},
         "set player.lifeloss 1000 0\nwait 4\ndump\n",
         [](const Dumps& d) { return d.at(0)["gameController"]["screen"] == "dying" ? 1.0 : 0.0; },
         0,
         1,
         0},
        {"the runs between two videos",
         {{game, "GameController", "adMinRuns", 6}, {game, "GameController", "adMaxRuns", 7}},
         "dump\n",
         [](const Dumps& d) { return d.at(0)["gameController"]["adLimit"].get<double>(); },
         3,
         6,
         0},
        {"the stream's pause",
         {{spawner, "SpawnController", "startInterval", 3}},
         "dump\n",
         [](const Dumps& d) { return d.at(0)["spawner"]["lastInterval"].get<double>(); },
         2,
         3,
         0.01},
        {"the first enemy's delay",
         {{spawner, "SpawnController", "firstEnemyDelay", 1.5}},
         "dump\n",
         [](const Dumps& d) { return d.at(0)["spawner"]["streamCount"].get<double>(); },
         1,
         0,
         0},
        {"the enemies' running speed",
         // Every melee type the menu's stream may bring.
         {{knight, "Enemy_knight", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_lancer.json", "Enemy_lancer", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_axe.json", "Enemy_axe", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_greatLancer.json", "Enemy_greatLancer", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_noble.json", "Enemy_noble", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_jester.json", "Enemy_jester", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_demoltion.json", "Enemy_demoltion", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_pourer.json", "Enemy_pourer", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_Archer.json", "Enemy_Archer", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_boomerang.json", "Enemy_boomerang", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_stealth.json", "Enemy_stealth", "baseRunningSpeed", 0},
          {"templates/enemies/Enemy_nobleLancer.json", "Enemy_nobleLancer", "baseRunningSpeed", 0}},
         "wait 0.5\ndump\nwait 0.5\ndump\n",
         StandingStill,
         0,
         1,
         0.25},
        {"the menu's pause between two ambient enemies",
         {{spawner, "SpawnController", "ambientMinWait", 30},
          {spawner, "SpawnController", "ambientMaxWait", 31}},
         "wait 12\ndump\n",
         [](const Dumps& d) { return std::min<double>(2, static_cast<double>(d.at(0)["enemies"].size())); },
         2,
         1,
         0,
         true},
    };
    return cases;
}

class TuningInData : public testing::TestWithParam<Tuning> {};

TEST_P(TuningInData, TheChangedValueTakesEffect) {
    const Tuning& c = GetParam();
    const fs::path shipped = fs::path(BB_TEST_SOURCE_DIR) / "data";
    const fs::path copy = content_copy::CopyContent("tuning");
    for (const Edit& e : c.edits)
        ASSERT_TRUE(content_copy::SetSetting(copy / e.file, e.component, e.key, e.value))
            << e.file << " " << e.key;
    const std::vector<json> before = Play(shipped, c, "shipped");
    const std::vector<json> after = Play(copy, c, "changed");
    fs::remove_all(copy);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_NEAR(c.probe(before), c.shipped, c.tolerance);
    EXPECT_NEAR(c.probe(after), c.changed, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(EachValue, TuningInData, testing::ValuesIn(Cases()), testsupport::ByName());

}  // namespace
