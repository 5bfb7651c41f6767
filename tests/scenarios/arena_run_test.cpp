// The arena end to end, with the real binary: a knight of the run's stream runs to the body,
// dashes and hurts it; a swipe at speed turns it into a ragdoll that dies once and is counted by
// its type; one thrown out through a gate is removed by the arena's boundary; at the run's end an
// untouched knight makes for the nearest exit and the arena is swept; and a long run with the
// stream on logs pauses and difficulties that follow the ramp.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

struct Knight {
    float x = 0, y = 0;
    bool isHit = false, isDead = false, isEscaping = false, toLeft = false;
};

std::vector<Knight> Enemies(const nlohmann::json& dump) {
    std::vector<Knight> out;
    if (!dump.contains("enemies")) return out;
    for (const auto& e : dump["enemies"]) {
        EXPECT_TRUE(e["ID"] >= 0 && e["ID"] <= 3) << "only foot soldiers in this arena";
        out.push_back(
            {e["position"][0], e["position"][1], e["isHit"], e["isDead"], e["isEscaping"], e["toLeft"]});
    }
    return out;
}

/// The run's own knight: the menu's scenery knights are all escaping once the run is on.
std::optional<Knight> RunKnight(const std::vector<Knight>& list) {
    for (const Knight& k : list)
        if (!k.isEscaping || k.isHit) return k;
    return std::nullopt;
}

int KillSum(const nlohmann::json& dump) {
    return dump["gameController"]["killSum"];
}

std::vector<std::string> ArenaArgs(const std::string& tag, const char* frameStep, int seed) {
    // The camera holds still in the middle, so viewport fractions keep their world places.
    return {"--scene",    "1",           "--seed", std::to_string(seed), "--frame-step", frameStep,
            "--data-dir", FreshDir(tag), "--set",  "camera.hold=0",      "--set",        kFootSoldiers};
}

// As a player starts: the start button held once the menu shows, until the run is on.
std::string HoldToStart() {
    static const UiPoint start = MenuButton(ArenaArgs("arena-probe", "0.05", 7), kStartButton);
    return "wait " + std::to_string(kMenuShown) + "\n" + HoldStart(start) + "wait 2.2\n";
}

// The finger from the start button to (x, y), world units, over the heads of the menu's enemies
// on their way out (any touch of the moving body would smash one).
constexpr double kApproach = 0.5;  // seconds
std::string Approach(float x, float y) {
    constexpr float kOverHeads = 45;
    return Move(0, kOverHeads) + "wait 0.2\n" + Move(x, kOverHeads) + "wait 0.3\n" + Move(x, y);
}

// Test mode with a single knight, the run started on the start button, then the finger at
// `finger` (world units). The knight spawns at once.
std::string OneKnightRun(float fingerX, float fingerY) {
    return "set spawn.test 0\nset spawn.only 1\n" + HoldToStart() + Approach(fingerX, fingerY);
}

// The default seed's knight comes in at a ground gate (the scenery's mix of types moves the draws).
GameRun RunArena(const std::string& script, const char* frameStep = "0.05", int seed = 7) {
    return RunGame(ArenaArgs("arena-run", frameStep, seed), script);
}

// ---------------------------------------------------------------- the fight

TEST(ArenaRun, AKnightOfTheStreamRunsToTheBodyDashesAndHurtsIt) {
    const float px = 0, py = 20;
    GameRun r = RunArena(OneKnightRun(px, py) + Repeat("wait 0.5\ndump\n", 40));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 40u);

    const std::optional<Knight> first = RunKnight(Enemies(d[0]));
    ASSERT_TRUE(first) << d[0].dump();
    const float startGap = std::abs(first->x - px);
    EXPECT_GT(startGap, 100) << "it comes in at a gate";

    int hurtAt = -1;
    bool passed = false;
    float nearest = startGap;
    for (std::size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        EXPECT_EQ(d[i]["gameController"]["screen"], "running");
        EXPECT_EQ(d[i]["spawner"]["streamCount"], 1) << "createOnlyOne: one knight a run";
        const std::optional<Knight> k = RunKnight(Enemies(d[i]));
        ASSERT_TRUE(k);
        EXPECT_FALSE(k->isHit);
        nearest = std::min(nearest, std::abs(k->x - px));
        // The dash ends once the knight is past the body; it lands on the far side.
        if ((k->x - px) * (first->x - px) < 0) passed = true;
        const float life = d[i]["player"]["life"];
        if (hurtAt < 0 && life < 40) hurtAt = static_cast<int>(i);
    }
    EXPECT_LE(nearest, 56) << "it ran up to its attack range of 55";
    EXPECT_TRUE(passed) << "it dashed through the body";
    ASSERT_GE(hurtAt, 0) << "the sword never reached the body";

    // Only the knight's type was charged, with exactly the life lost.
    const nlohmann::json& p = d.back()["player"];
    const std::vector<float> taken = p["damageTaken"];
    const float life = p["life"];
    EXPECT_GT(taken[0], 0);
    EXPECT_NEAR(taken[0], 40 - life, 1e-3);
    for (std::size_t id = 1; id < taken.size(); ++id) EXPECT_EQ(taken[id], 0) << "type " << id;
    EXPECT_EQ(KillSum(d.back()), 0);

    EXPECT_EQ(r.err, "") << "no warning, no error";
}

// ---------------------------------------------------------------- smashes

// Where the run's knight stands `wait` seconds after the run started (the same seed and script
// replay the same run, so a second run can aim at it).
Knight KnightAfter(const std::string& start, float wait) {
    GameRun probe = RunArena(start + "wait " + std::to_string(wait) + "\ndump\n", "0.02");
    EXPECT_EQ(probe.exitCode, 0) << probe.err;
    std::vector<nlohmann::json> d = Dumps(probe.out);
    if (d.size() != 1) return {};
    const std::optional<Knight> k = RunKnight(Enemies(d[0]));
    EXPECT_TRUE(k);
    return k.value_or(Knight{});
}

constexpr float kBodyX = 60, kBodyY = 20;
// By then the knight has dashed once past the body and walks back on the ground in the open part of
// the arena, far from walls, its back to where the swipe comes from (its shield would stop one
// from the front).
constexpr float kSmashWait = 14.5f;

TEST(ArenaRun, SwipedAtSpeedTheKnightFallsAsARagdollDiesOnceIsCountedAndGoes) {
    const std::string start = OneKnightRun(kBodyX, kBodyY);
    const Knight k = KnightAfter(start, kSmashWait);
    ASSERT_FALSE(k.isHit);
    ASSERT_LT(k.y, 15) << "on the ground";
    ASSERT_GT(k.x + 20, -95) << "in the open part of the arena";

    // The finger comes down beside the knight, then swipes across it 13 units a frame: the body
    // follows at 650 units/s.
    std::string script =
        start + "wait " + std::to_string(kSmashWait) + "\ndump\n" + Move(k.x + 25, 12) + "wait 0.1\n";
    for (float x = k.x + 12; x > k.x - 50; x -= 13) script += Move(x, 12) + "frames 1\n";
    script += "dump\n" + Repeat("wait 0.25\ndump\n", 20);
    GameRun r = RunArena(script, "0.02");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 22u);

    const std::optional<Knight> before = RunKnight(Enemies(d[0]));
    ASSERT_TRUE(before);
    EXPECT_NEAR(before->x, k.x, 0.01) << "the replay is the probe's run";

    const std::optional<Knight> hit = RunKnight(Enemies(d[1]));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isHit);
    EXPECT_TRUE(hit->isDead);

    bool fellOver = false;
    int goneAt = -1;
    for (std::size_t i = 1; i < d.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        // One death, one kill, charged to the knight's type, however often the body touches the
        // corpse afterwards.
        EXPECT_EQ(KillSum(d[i]), 1);
        EXPECT_EQ(d[i]["gameController"]["killSumByEnemies"], 0);
        const std::vector<int> byType = d[i]["gameController"]["currentEnemiesKilled"];
        EXPECT_EQ(byType[0], 1);
        EXPECT_EQ(std::count(byType.begin(), byType.end(), 0), 10);
        const std::vector<Knight> list = Enemies(d[i]);
        if (!list.empty()) {
            // Standing, the root is 10 above the feet; a body lying on the floor is lower.
            if (list[0].y < 8) fellOver = true;
        } else if (goneAt < 0) {
            goneAt = static_cast<int>(i);
        }
        if (goneAt >= 0) {
            EXPECT_TRUE(list.empty()) << "nothing comes back";
        }
    }
    EXPECT_TRUE(fellOver) << "the knight should fall as a ragdoll";
    ASSERT_GE(goneAt, 0) << "the corpse is still there 5 s later";
    // Half a second on the dying layers, then it settles and fades for a second.
    EXPECT_GE(goneAt, 7) << "gone too soon for a corpse's rest (thrown out of the arena?)";
    EXPECT_EQ(d.back()["player"]["life"], d[0]["player"]["life"]) << "the smash costs the body nothing";
    EXPECT_EQ(r.err, "") << "no warning, no error";
}

// No finger can throw a knight out reliably: a corpse on the floor is braked by its drag, and one
// flying high meets the gallery or a wall. So `spawn.throw` smashes it as the body does and gives
// every part the speed of a hard throw; the flight, the gates and the boundary are the game's.
class ArenaThrow : public ::testing::TestWithParam<float> {};

TEST_P(ArenaThrow, AKnightThrownOutThroughAGateIsRemovedByTheBoundary) {
    const float vx = GetParam();
    // The body hovers high above, out of the throw's way.
    const std::string script = OneKnightRun(kBodyX, 110) + "wait 13\ndump\nset spawn.throw " +
                               std::to_string(vx) + " 20\n" + Repeat("wait 0.05\ndump\n", 20);
    GameRun r = RunArena(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 21u);
    const std::optional<Knight> k = RunKnight(Enemies(d[0]));
    ASSERT_TRUE(k);
    ASSERT_LT(std::abs(k->x), 200) << "in the arena, far from both gates";
    ASSERT_LT(k->y, 15);

    std::vector<Knight> seen;  // the knight in each dump while it is there
    for (std::size_t i = 1; i < d.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        EXPECT_EQ(KillSum(d[i]), 1) << "a smash: one kill";
        EXPECT_EQ(d[i]["gameController"]["currentEnemiesKilled"][0], 1);
        std::vector<Knight> list = Enemies(d[i]);
        if (list.empty()) break;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(list[0].isDead);
        seen.push_back(list[0]);
    }
    ASSERT_LT(seen.size(), 20u) << "the thrown knight is never removed";
    ASSERT_GE(seen.size(), 2u);
    // Last seen beyond the ground's end and still flying, gone in well under the 1.5 s that a
    // corpse's own end takes: the boundary removed it.
    const Knight& last = seen.back();
    EXPECT_GT(last.x * vx, 0) << "out on the side it was thrown to";
    EXPECT_GT(std::abs(last.x), 420);
    EXPECT_GT(std::abs(last.x - seen[seen.size() - 2].x), 20);
    EXPECT_EQ(r.err, "") << "no warning, no error";
}

INSTANTIATE_TEST_SUITE_P(BothGates, ArenaThrow, ::testing::Values(-2000.0f, 2000.0f), [](const auto& info) {
    return info.param < 0 ? std::string("Left") : std::string("Right");
});

// ---------------------------------------------------------------- the run's end

// As far right as the body stands without the finger panning the camera (its zone begins at
// three quarters of the picture).
constexpr float kRightX = 65;

TEST(ArenaRun, AtTheRunsEndAnUntouchedKnightMakesForTheNearestExitAndTheArenaIsSwept) {
    // The body stands at the right; the knight comes in from the left gate and has dashed past it,
    // right of the middle, when the player quits, so its nearest exit is the right gate, not where
    // it came from. It is still on its way when the sweep comes, 0.5 + 5.2 s after the end.
    const std::string script = OneKnightRun(kRightX, 20) +
                               "dump\nwait 20\ndump\nset player.quit 1\nwait 0.1\ndump\n" +
                               Repeat("wait 0.5\ndump\n", 10) + "wait 0.9\ndump\nwait 1\ndump\n";
    GameRun r = RunArena(script, "0.05", 1);  // a seed whose knight comes in from the left
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 15u);

    const std::optional<Knight> came = RunKnight(Enemies(d[0]));
    ASSERT_TRUE(came);
    ASSERT_LT(came->x, -200) << "it came in on the left";
    const std::optional<Knight> atEnd = RunKnight(Enemies(d[1]));
    ASSERT_TRUE(atEnd);
    ASSERT_GT(atEnd->x, 0) << "and is right of the middle at the run's end";
    ASSERT_LT(atEnd->x, 200) << "far from the right gate still";

    EXPECT_EQ(d[2]["gameController"]["screen"], "ending");
    EXPECT_FALSE(d[2]["spawner"]["isCreating"]);
    float x = atEnd->x;
    for (std::size_t i = 2; i < 13; ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        const std::vector<Knight> list = Enemies(d[i]);
        ASSERT_EQ(list.size(), 1u) << "still on its way";
        EXPECT_TRUE(list[0].isEscaping);
        EXPECT_FALSE(list[0].isHit);
        EXPECT_FALSE(list[0].toLeft) << "heading right";
        EXPECT_GT(list[0].x, x);
        x = list[0].x;
    }
    EXPECT_LT(x, 290) << "not at the gate yet";

    // 6 s and 7 s after the end: swept, nothing counted as a kill, none in the record.
    for (std::size_t i = 13; i < 15; ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        EXPECT_TRUE(Enemies(d[i]).empty());
        EXPECT_EQ(d[i]["spawner"]["enemies"], 0);
        EXPECT_EQ(KillSum(d[i]), 0);
        const std::vector<int> record = d[i]["gameController"]["savedRecord"]["killSpecificEnemies"];
        EXPECT_EQ(std::count(record.begin(), record.end(), 0), 11);
    }
    EXPECT_EQ(r.err, "") << "no warning, no error";
}

// ---------------------------------------------------------------- the stream over a long run

struct SpawnLine {
    std::string text;
    double t, interval, timeFactor;
};

// The ramp of a run at run clock t (seconds), with the scene's 240 s.
double Ramp(double t) {
    return std::min(240.0, t) / 240.0;
}

TEST(ArenaRun, ALongRunsStreamLogsPausesAndDifficultiesThatFollowTheRamp) {
    // Three minutes: the ramp three quarters done, some 130 knights (most of the test's time is
    // their physics).
    constexpr double kRunSeconds = 180, kFrame = 0.05;
    // The body hovers above the gallery, out of every enemy's way.
    const std::string script = HoldToStart() + Approach(0, 100) + "set player.immortal 1\nwait " +
                               std::to_string(kRunSeconds - kApproach) +
                               "\ndump\nset player.quit 1\nwait 6\ndump\n";
    const auto began = std::chrono::steady_clock::now();
    GameRun r = RunGame({"--scene", "1", "--seed", "7", "--frame-step", "0.05", "--log-level", "debug",
                         "--data-dir", FreshDir("arena-long"), "--set", kFootSoldiers},
                        script, 150);  // three minutes of play take about 40 s
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    RecordProperty("wall_seconds", std::to_string(wall));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 2u);

    // Nothing but the spawner's lines on the error stream: no warning, no error.
    const std::regex spawn(R"(\[debug\] spawn t=(\S+) interval=(\S+) timeFactor=(\S+) enemy=Enemy_\w+)");
    std::vector<SpawnLine> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, spawn)) {
            ADD_FAILURE() << "unexpected on stderr: " << line;
            continue;
        }
        lines.push_back({line, std::stod(m[1]), std::stod(m[2]), std::stod(m[3])});
    }

    const nlohmann::json& running = d[0];
    EXPECT_EQ(running["gameController"]["screen"], "running");
    EXPECT_EQ(running["player"]["life"], 40);
    EXPECT_EQ(running["spawner"]["streamCount"], static_cast<int>(lines.size())) << "one line per knight";
    // 30 a minute at first, about 60 a minute after three: the integral of 1 / interval is 132.
    ASSERT_GT(lines.size(), 126u);
    ASSERT_LT(lines.size(), 138u);

    // The first knight 0.1 s into the run (to the frame), then each after the pause its line gave.
    EXPECT_GE(lines[0].t, 0.1 - 1e-4);
    EXPECT_LE(lines[0].t, 0.1 + kFrame + 1e-4);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SpawnLine& l = lines[i];
        SCOPED_TRACE(l.text);
        // Printed to six digits.
        EXPECT_NEAR(l.timeFactor, Ramp(l.t), 2e-5);
        EXPECT_NEAR(l.interval, 2 - 1.5 * Ramp(l.t), 2e-5);
        EXPECT_LE(l.t, kRunSeconds + 0.2);
        if (i + 1 < lines.size()) {
            const double gap = lines[i + 1].t - l.t;
            EXPECT_GE(gap, l.interval - 1e-3);
            EXPECT_LE(gap, l.interval + kFrame + 1e-3);
        }
    }
    EXPECT_NEAR(lines.back().timeFactor, 0.75, 0.01);

    // The end of the run sends them all away; 6 s later the arena is empty.
    const nlohmann::json& after = d[1];
    EXPECT_FALSE(after["spawner"]["isCreating"]);
    EXPECT_TRUE(Enemies(after).empty()) << after["enemies"].size() << " enemies left";
    // The still body kills none of the foot soldiers. It holds the gallery's height, where bombers
    // and pourers walk into it (a bomber blowing up on it is its kill too); the bombers' blasts
    // kill whoever stands near, as kills by enemies.
    const auto& g = after["gameController"];
    constexpr int kPourer = 7, kBomber = 10;
    for (int type = 0; type < 11; ++type) {
        if (type == kPourer || type == kBomber) continue;
        EXPECT_EQ(g["currentEnemiesKilled"][type].get<int>(),
                  g["currentEnemiesKilledByEnemies"][type].get<int>())
            << "type " << type;
    }
}

}  // namespace
