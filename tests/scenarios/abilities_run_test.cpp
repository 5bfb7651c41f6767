// The equipped abilities in real runs of the shipped game: equipped as the shop equips (the game
// controller's SetAbility), the run started at the start button, enemies smashed by the finger's
// swipes (for the 150 kills of the health refill, struck all at once by the driver's crowd smash:
// more kills than a finger makes in a test's time). Each index shows its look on the body; the
// health refill at the 150th kill, the combo blast from the 4th kill of a combo, the fire-marked
// enemies' bursts, the knights' shadows and the electric chain each do what they do in the run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio_capture.h"
#include "run_game.h"

namespace {

constexpr const char* kFrame = "0.02";

std::vector<std::string> Args(const std::string& tag, int seed) {
    return {"--scene",    "1",           "--seed", std::to_string(seed), "--frame-step", kFrame,
            "--data-dir", FreshDir(tag), "--set",  kFootSoldiers};
}

std::string Equip(int index) {
    return "set game.call SetAbility " + std::to_string(index) + "\n";
}

/// From launch: the finger holds the start button until the run is on, then the camera is held
/// still so that world points keep their viewport places.
std::string StartRun(const std::vector<std::string>& args) {
    static const UiPoint start = MenuButton(args, kStartButton);
    return "wait " + std::to_string(kMenuShown) + "\n" + HoldStart(start) + "wait 2.4\nset camera.hold 0\n";
}

int Kills(const nlohmann::json& d) {
    return d["gameController"]["killSum"];
}
int ByEnemies(const nlohmann::json& d) {
    return d["gameController"]["killSumByEnemies"];
}
int PlayerKills(const nlohmann::json& d) {
    return Kills(d) - ByEnemies(d);
}
int Effect(const nlohmann::json& d, const char* field) {
    return d.contains("effects") ? d["effects"][field].get<int>() : 0;
}

nlohmann::json PlayerTemplate() {
    std::ifstream in(std::string(BB_TEST_SOURCE_DIR) + "/data/templates/player/Player.json");
    return nlohmann::json::parse(in, nullptr, false);
}

/// Viewport fraction of the world x `x` with the camera where the dump has it.
float ViewXAt(const nlohmann::json& dump, float x) {
    return (x - dump["camera"]["position"][0].get<float>()) / 280 + 0.5f;
}

/// Where the swipes go: about the body, or about the fire-marked enemy in view nearest the body,
/// along its own floor first, as a player aims at the one that bursts.
enum class Aim { Body, FireMarked };

/// A crowd gathers round the body parked from the start (their blows do not hurt it meanwhile,
/// a test setting, so that it lasts); a probe run of `start` (ending in a dump) tells where the
/// body, the camera and the enemies are, and the finger then swipes along one floor about the
/// aimed point and back, then along the other and back (the ground first when aimed at the body),
/// and the run goes on with `after`. The dumps of the run: after `start`, after the swipes, then
/// those of `after`.
std::vector<nlohmann::json> GatherThenSwipe(const std::vector<std::string>& args, const std::string& start,
                                            const std::string& after = "", Aim aim = Aim::Body) {
    GameRun probe = RunGame(args, start);
    EXPECT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json> p = Dumps(probe.out);
    if (p.size() != 1) return {};
    const float body = p[0]["player"]["position"][0];
    float bx = body;
    std::vector<float> floors = {12, 76};
    if (aim == Aim::FireMarked) {
        const float camera = p[0]["camera"]["position"][0];
        float best = 1e9f;
        for (const nlohmann::json& e : p[0]["enemies"]) {
            const float x = e["position"][0], y = e["position"][1];
            // Within the picture, so the finger reaches it.
            if (e["isEscaping"] || !e["isFireAbilityActive"] || std::fabs(x - camera) > 125) continue;
            if (std::fabs(x - body) >= best) continue;
            best = std::fabs(x - body);
            bx = x;
            floors = y > 40 ? std::vector<float>{76, 12} : std::vector<float>{12, 76};
        }
    }
    std::string script = start;
    char line[64];
    for (float y : floors)
        for (int dir : {1, -1})
            for (float x = bx - 70 * dir; x * dir < (bx + 70 * dir) * dir; x += 13 * dir) {
                std::snprintf(line, sizeof line, "move %.4f %.4f\nframes 1\n", ViewXAt(p[0], x), ViewY(y));
                script += line;
            }
    GameRun r = RunGame(args, script + "dump\n" + after);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Dumps(r.out);
}

std::string Gather(float seconds) {
    return Move(0, 20) + "set player.immortal 1\nwait " + std::to_string(seconds) + "\ndump\n";
}

// ---------------------------------------------------------------- the looks and the dispatch

TEST(AbilitiesRun, EachIndexShowsItsLookOnTheBodyAndGoesWhereItsEffectLives) {
    const nlohmann::json player = PlayerTemplate();
    nlohmann::json looks;
    for (const auto& c : player["components"])
        if (c["type"] == "PlayerController") looks = c["abilityEffects"];
    ASSERT_EQ(looks.size(), 11u);
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE("ability " + std::to_string(index));
        const std::vector<std::string> args = Args("abilities-look", 3);
        GameRun r = RunGame(args, Equip(index) + StartRun(args) + "dump\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<nlohmann::json> d = Dumps(r.out);
        ASSERT_EQ(d.size(), 1u);
        ASSERT_EQ(d[0]["ui"]["screen"], "run");
        EXPECT_EQ(d[0]["player"]["look"], looks[static_cast<std::size_t>(index)]);
        const bool forEnemies = index == 1 || index == 3 || index == 4 || (index >= 6 && index <= 10);
        EXPECT_EQ(d[0]["spawner"]["abilityIndex"], forEnemies ? index : -1);
        EXPECT_EQ(d[0]["gameController"]["healthAbilityOn"], index == 2);
        EXPECT_EQ(d[0]["player"]["comboExplosionAbility"], index == 5);
        EXPECT_EQ(d[0]["gameController"]["savedRecord"]["activeAbility"], index) << "the equip is saved";
    }
}

// ---------------------------------------------------------------- 2: health

TEST(AbilitiesRun, HealthRefillsTheLifeAtTheHundredFiftiethKill) {
    // The stream at its fastest; the crowd is struck down every second (each enemy takes the body's
    // hit as if smashed) until 150 have fallen, and one blow lands in between.
    const std::vector<std::string> args = Args("abilities-health", 5);
    std::string script = Equip(2) + "set spawn.maxtime 1\n" + StartRun(args) + Move(0, 12) + "dump\n";
    for (int i = 0; i < 230; ++i) {
        if (i == 170) script += "set player.lifeloss 12 0\n";
        script += "wait 1\nset spawn.throw 0 200\nframes 1\ndump\n";
    }
    GameRun r = RunGame(args, script, 60);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_GE(d.size(), 2u);
    std::size_t crossed = 0;
    for (std::size_t i = 1; i < d.size() && !crossed; ++i)
        if (Kills(d[i]) >= 150) crossed = i;
    ASSERT_GT(crossed, 0u) << "150 kills in the run; " << Kills(d.back()) << " at the end";
    const nlohmann::json &before = d[crossed - 1], &after = d[crossed];
    ASSERT_LT(before["player"]["life"].get<float>(), 40) << "hurt before the 150th kill";
    EXPECT_FALSE(before["gameController"]["lifeFilled"]);
    EXPECT_EQ(after["player"]["life"].get<float>(), 40);
    EXPECT_TRUE(after["gameController"]["lifeFilled"]);
    EXPECT_EQ(Started(after, "healthUp") - Started(before, "healthUp"), 1);
    EXPECT_EQ(Started(before, "healthUp"), 0) << "no refill before";
}

// ---------------------------------------------------------------- 5: combo blast

TEST(AbilitiesRun, TheComboBlastGoesOffAtEachKillOfAComboFromTheFourthOn) {
    for (int index : {5, 0}) {
        SCOPED_TRACE("ability " + std::to_string(index));
        const std::vector<std::string> args = Args("abilities-combo", 5);
        // Lancers and great lancers strike once and flee: only a longer gathering leaves enemies
        // standing within a blast's reach of the body once four have fallen.
        const std::vector<nlohmann::json> d =
            GatherThenSwipe(args, Equip(index) + "set spawn.maxtime 1\n" + StartRun(args) + Gather(30));
        ASSERT_EQ(d.size(), 2u);
        ASSERT_EQ(Kills(d[0]), 0);
        const nlohmann::json& end = d[1];
        // Every kill of the swipe, the blasts' own too, is one combo (all within 2 s).
        const int combo = end["player"]["comboCount"];
        EXPECT_EQ(combo, Kills(end));
        const int blasts = Effect(end, "explosionsMade");
        const int bangs = Started(end, "comboBomb");
        if (index == 5) {
            ASSERT_GE(combo, 4) << "the swipe smashed four in a row";
            EXPECT_EQ(blasts, combo - 3) << "a blast at the 4th kill and at every one after";
            EXPECT_GE(bangs, 1);
            EXPECT_LE(bangs, blasts) << "blasts in one frame share their bang";
            EXPECT_GE(ByEnemies(end), 1) << "a blast took an enemy within its reach";
            EXPECT_GE(Effect(end, "shockRings"), 1) << "the blast's ring";
        } else {
            EXPECT_EQ(blasts, 0);
            EXPECT_EQ(bangs, 0);
        }
    }
}

// ---------------------------------------------------------------- 8: fire

TEST(AbilitiesRun, FireMarkedEnemiesBurstIntoBurningFragmentsThatBurnOut) {
    const std::vector<std::string> args = Args("abilities-fire", 5);
    // Aimed at a marked one: swept about the body, its burst came where no one stood in reach.
    const std::vector<nlohmann::json> d =
        GatherThenSwipe(args, Equip(8) + "set spawn.maxtime 1\n" + StartRun(args) + Gather(16),
                        "wait 4.5\ndump\n", Aim::FireMarked);
    ASSERT_EQ(d.size(), 3u);
    int marked = 0, run = 0;
    for (const nlohmann::json& e : d[0]["enemies"]) {
        if (e["isEscaping"]) continue;  // the menu's scenery, sent off at the start
        ++run;
        EXPECT_EQ(e["abilityIndex"], 8);
        marked += e["isFireAbilityActive"].get<bool>();
    }
    ASSERT_GE(run, 6) << "a crowd";
    ASSERT_GE(marked, 1) << "about 15 in 100 are marked";
    EXPECT_LE(marked, run / 2);
    // The swipe smashed marked ones: each burst with its roar into at least 10 burning fragments,
    // which with the burst's blast took other enemies.
    const nlohmann::json& swiped = d[1];
    const int bursts = Started(swiped, "FireBall");
    ASSERT_GE(bursts, 1);
    EXPECT_GE(Effect(swiped, "fireDebrisMade"), 10 * bursts);
    EXPECT_GE(Effect(swiped, "fireDebris"), 1) << "still burning";
    EXPECT_GE(ByEnemies(swiped), 1);
    EXPECT_EQ(Effect(d[2], "fireDebris"), 0) << "every fragment burned out after 3 or 4 s";
}

// ---------------------------------------------------------------- 9: shadow

TEST(AbilitiesRun, ASmashedKnightLeavesAShadowThatDivesAndBlowsUp) {
    // One knight comes in; a probe run finds it, the real one swipes across it from its right.
    const std::vector<std::string> args = Args("abilities-shadow", 5);
    const std::string start = Equip(9) + "set spawn.test 0\nset spawn.only 1\n" + StartRun(args) +
                              Move(60, 20) + "wait 11.5\ndump\n";
    GameRun probe = RunGame(args, start);
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json> p = Dumps(probe.out);
    ASSERT_EQ(p.size(), 1u);
    float kx = 0;
    bool found = false;
    for (const auto& e : p[0]["enemies"])
        if (!e["isEscaping"].get<bool>()) {
            kx = e["position"][0];
            found = true;
        }
    ASSERT_TRUE(found) << p[0].dump();

    std::string script = start;
    char line[64];
    for (float x = kx + 25; x > kx - 50; x -= 13) {
        std::snprintf(line, sizeof line, "move %.4f %.4f\n", ViewXAt(p[0], x), ViewY(12));
        script += line + std::string(x == kx + 25 ? "wait 0.1\n" : "frames 1\n");
    }
    script += "dump\n" + Repeat("frames 3\ndump\n", 80);
    GameRun r = RunGame(args, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 82u);
    const nlohmann::json& swiped = d[1];
    ASSERT_EQ(PlayerKills(swiped), 1) << "the swipe smashed the knight";
    EXPECT_EQ(Effect(swiped, "shadowsMade"), 1);
    for (const auto& e : swiped["enemies"])
        EXPECT_TRUE(e["isEscaping"]) << "the knight did not fall as a body";
    EXPECT_EQ(Started(swiped, "ShadowRise"), 1);

    bool rose = false, dived = false;
    std::size_t blast = 0;
    for (std::size_t i = 1; i < d.size() && !blast; ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        const auto& shadows = d[i]["effects"]["shadows"];
        if (shadows.empty()) {
            blast = i;
            break;
        }
        const auto& s = shadows[0];
        const float y = s["position"][1];
        if (!s["hasTurnedBack"]) {
            rose = rose || y > 70;  // up through the gallery without blowing up
        } else {
            dived = true;
            EXPECT_GE(s["targetX"].get<float>(), -270);
            EXPECT_LT(s["targetX"].get<float>(), 270);
        }
    }
    EXPECT_TRUE(rose);
    EXPECT_TRUE(dived);
    ASSERT_GT(blast, 0u) << "it came down";
    const nlohmann::json& after = d[blast];
    EXPECT_EQ(Effect(after, "shadowBlasts"), 1);
    EXPECT_EQ(Effect(after, "explosionsMade"), 1);
    EXPECT_EQ(Started(after, "ShadowBlast"), 1);
    EXPECT_EQ(after["player"]["life"], d[blast - 1]["player"]["life"]) << "the blast never hurts the body";
    EXPECT_EQ(PlayerKills(d.back()), 1);
}

// ---------------------------------------------------------------- 10: electric

TEST(AbilitiesRun, ASwipeElectrocutesTheNeighboursOfTheSmashedInAChain) {
    // The same run with and without the ability.
    for (int index : {10, 0}) {
        SCOPED_TRACE("ability " + std::to_string(index));
        const std::vector<std::string> args = Args("abilities-electric", 3);
        const std::vector<nlohmann::json> d =
            GatherThenSwipe(args, Equip(index) + "set spawn.maxtime 1\n" + StartRun(args) + Gather(10));
        ASSERT_EQ(d.size(), 2u);
        const nlohmann::json& end = d.back();
        const int shocks = Started(end, "ElectricShock");
        if (index == 10) {
            EXPECT_GE(PlayerKills(end), 1);
            EXPECT_GE(ByEnemies(end), 1) << "a smashed one took a neighbour along";
            EXPECT_GE(shocks, 1);
        } else {
            EXPECT_GE(PlayerKills(end), 1);
            EXPECT_EQ(ByEnemies(end), 0) << "without the ability every one is the player's";
            EXPECT_EQ(shocks, 0);
        }
    }
}

}  // namespace
