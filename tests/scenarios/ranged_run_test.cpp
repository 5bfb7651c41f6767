// The archer and the boomerang thrower end to end, with the real binary and the spawner's test
// mode: each runs in, attacks the body and charges the life lost to its own type, keeps its own
// rule (the archer stands and shoots again and again, and its missed arrows leave the level;
// the thrower's boomerang comes back to its hand and flies again) and dies to a swipe, counted
// by its type. Two runs with an ability bought and equipped in the save record: ricochet arrows,
// whose fifth caught arrow kills the archer, and the hunting boomerang.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

// The foot soldiers and the two ranged types: the stream these runs were written for.
constexpr const char* kRangedStream =
    "spawn.types=Enemy_knight,Enemy_lancer,Enemy_axe,Enemy_greatLancer,Enemy_Archer,Enemy_boomerang";
constexpr int kArcherIndex = 4, kArcherID = 8;
constexpr int kThrowerIndex = 5, kThrowerID = 9;
// The body stands left of the middle, away from the screen edges that move the camera's sight.
constexpr float kBodyX = 34, kBodyY = 20;

struct Soldier {
    int ID = -1;
    float x = 0, y = 0;
    bool isHit = false, isDead = false, isEscaping = false, isRunning = false;
};

std::vector<Soldier> Soldiers(const nlohmann::json& dump) {
    std::vector<Soldier> out;
    for (const auto& e : dump["enemies"])
        out.push_back({e["ID"], e["position"][0], e["position"][1], e["isHit"], e["isDead"], e["isEscaping"],
                       e["isRunning"]});
    return out;
}

/// The run's one soldier of `ID` that is not leaving (the menu's scenery ones were sent off).
std::optional<Soldier> Fighter(const nlohmann::json& dump, int ID) {
    for (const Soldier& s : Soldiers(dump))
        if (s.ID == ID && !s.isEscaping) return s;
    return std::nullopt;
}

std::vector<float> Damage(const nlohmann::json& dump) {
    return dump["player"]["damageTaken"].get<std::vector<float>>();
}

/// The dump's arrows or boomerangs (`kind`); none before the first one was made.
nlohmann::json Projectiles(const nlohmann::json& dump, const char* kind) {
    if (!dump.contains("projectiles")) return nlohmann::json::array();
    return dump["projectiles"][kind];
}

int MissedArrows(const nlohmann::json& dump) {
    return dump.contains("projectiles") ? dump["projectiles"]["missedArrows"].get<int>() : 0;
}

int Started(const nlohmann::json& dump, const char* clip) {
    const nlohmann::json& s = dump["audio"]["started"];
    return s.contains(clip) ? s[clip].get<int>() : 0;
}

/// Only `ID` is charged, with exactly the life lost.
void ExpectChargedTo(const nlohmann::json& dump, int ID) {
    const std::vector<float> dmg = Damage(dump);
    ASSERT_EQ(dmg.size(), 11u);
    for (int t = 0; t < 11; ++t)
        if (t != ID) {
            EXPECT_EQ(dmg[static_cast<std::size_t>(t)], 0) << "type " << t;
        }
    EXPECT_NEAR(40 - dump["player"]["life"].get<float>(), dmg[static_cast<std::size_t>(ID)], 1e-3);
}

/// A save record in which `ability` has been bought and equipped, as a player leaves it.
void WriteEquipped(const std::string& dir, int ability) {
    SerializableData data = SaveAndLoad::GiveInitialValues();
    data.ownedAbilities[static_cast<std::size_t>(ability)] = 2;
    data.activeAbility = ability;
    auto bytes = SaveAndLoad::Serialize(data);
    ASSERT_TRUE(bytes);
    std::ofstream out(fs::path(dir) / SaveAndLoad::fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

struct Ranged : testing::Test {
    std::vector<std::string> Args(const std::string& data, int seed) const {
        return {"--scene",    "1",  "--seed", std::to_string(seed), "--frame-step", "0.02",
                "--data-dir", data, "--set",  "camera.hold=0",      "--set",        kRangedStream};
    }
    /// Starts a run at the real start button with the spawner bringing only `index`, then puts
    /// the body at its place.
    std::string Start(const std::vector<std::string>& args, int index, bool onlyOne = true) const {
        const UiPoint start = MenuButton(args, kStartButton);
        return "set spawn.test " + std::to_string(index) + "\nset spawn.only " + (onlyOne ? "1" : "0") +
               "\nwait " + std::to_string(kMenuShown) + "\n" + HoldStart(start) + "wait 2.2\n" +
               Move(kBodyX, kBodyY) + "wait 0.1\n";
    }
    /// A swipe from the left of `x` across it, 13 units a frame: the body follows at 650 units/s.
    static std::string Swipe(float x) {
        std::string s = Move(x - 52, 12) + "wait 0.1\n";
        for (float at = x - 40; at < x + 30; at += 13) s += Move(at, 12) + "frames 1\n";
        return s;
    }
};

TEST_F(Ranged, TheArcherStandsAndShootsChargedToItsTypeItsMissesLeaveTheLevelAndASwipeKillsIt) {
    const std::string data = FreshDir("ranged-archer");
    const std::vector<std::string> args = Args(data, 9);
    // The body stands for its first arrows, then dodges up and down so that some fly past it.
    std::string script = Start(args, kArcherIndex) + Repeat("wait 0.5\ndump\n", 40);
    for (int i = 0; i < 12; ++i)
        script += Move(kBodyX, 60) + "wait 0.25\ndump\n" + Move(kBodyX, 20) + "wait 0.25\ndump\n";
    script += Repeat("wait 0.5\ndump\n", 6);
    GameRun r = RunGame(args, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_GE(d.size(), 50u);

    std::optional<Soldier> standing;
    int hitsWhileStanding = 0, hits = 0;
    float last = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        ExpectChargedTo(d[i], kArcherID);
        const std::optional<Soldier> s = Fighter(d[i], kArcherID);
        ASSERT_TRUE(s) << "it lives on: nothing here kills it";
        const float now = Damage(d[i])[kArcherID];
        // Two seconds between shots, a look every half second at most: one hit a look at most.
        if (now > last) {
            ++hits;
            if (i < 40) ++hitsWhileStanding;
        }
        last = now;
        // Once it shoots it stands where it is.
        if (standing) {
            EXPECT_NEAR(s->x, standing->x, 0.5);
            EXPECT_FALSE(s->isRunning);
        } else if (now > 0) {
            standing = s;
        }
        for (const auto& a : Projectiles(d[i], "arrows")) EXPECT_EQ(a["ID"], kArcherID);
    }
    ASSERT_TRUE(standing) << "no arrow ever reached the body";
    EXPECT_NEAR(standing->x - kBodyX, 80, 6) << "it shoots from its range";
    EXPECT_GE(hitsWhileStanding, 3) << "shot after shot";

    // Every arrow loosed hit the body, is on its way, or went out of the level as a miss.
    const nlohmann::json& end = d.back();
    const int shots = Started(end, "BowShot");
    int flying = 0;
    for (const auto& a : Projectiles(end, "arrows")) flying += a["canAttack"].get<bool>();
    const int missed = MissedArrows(end);
    EXPECT_GE(missed, 1) << "the dodging let some fly past";
    EXPECT_EQ(shots, hits + flying + missed);

    // Then a swipe at speed kills it, counted by its type and by the player.
    GameRun k = RunGame(
        Args(FreshDir("ranged-archer-kill"), 9),
        Start(args, kArcherIndex) + "wait 13\n" + Swipe(standing->x) + Repeat("wait 0.25\ndump\n", 4));
    ASSERT_EQ(k.exitCode, 0) << k.err;
    const std::vector<nlohmann::json> kd = Dumps(k.out);
    ASSERT_EQ(kd.size(), 4u);
    for (const nlohmann::json& dump : kd) {
        const std::vector<int> byType = dump["gameController"]["currentEnemiesKilled"];
        EXPECT_EQ(byType[kArcherID], 1);
        EXPECT_EQ(std::accumulate(byType.begin(), byType.end(), 0), 1);
        EXPECT_EQ(dump["gameController"]["killSumByEnemies"], 0);
    }
}

TEST_F(Ranged, TheBoomerangHurtsOnceAFlightComesBackToTheHandAndFliesAgainAndASwipeKillsItsThrower) {
    const std::string data = FreshDir("ranged-thrower");
    const std::vector<std::string> args = Args(data, 9);
    GameRun r = RunGame(args, Start(args, kThrowerIndex) + "wait 10\n" + Repeat("wait 0.1\ndump\n", 120));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 120u);

    std::optional<Soldier> standing;
    bool sawFlying = false, sawCaughtAfterFlight = false;
    int lastThrows = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        ExpectChargedTo(d[i], kThrowerID);
        const std::optional<Soldier> s = Fighter(d[i], kThrowerID);
        ASSERT_TRUE(s);
        const nlohmann::json booms = Projectiles(d[i], "boomerangs");
        ASSERT_GE(booms.size(), 1u);
        const nlohmann::json b = booms.back();
        EXPECT_EQ(b["ID"], kThrowerID);
        const int throws = b["throws"];
        if (throws > 0 && !standing) standing = s;
        if (standing) {
            EXPECT_NEAR(s->x, standing->x, 0.5) << "it throws from where it stands";
        }
        if (!b["isConnected"].get<bool>()) {
            sawFlying = true;
            EXPECT_EQ(b["layer"], 0) << "in flight on the default layer";
        } else if (sawFlying) {
            sawCaughtAfterFlight = true;
            EXPECT_EQ(b["layer"], 9) << "caught";
        }
        EXPECT_GE(throws, lastThrows);
        lastThrows = throws;
    }
    ASSERT_TRUE(standing);
    EXPECT_TRUE(sawFlying);
    EXPECT_TRUE(sawCaughtAfterFlight);
    const nlohmann::json b = Projectiles(d.back(), "boomerangs").back();
    EXPECT_GE(b["catches"].get<int>(), 2);
    EXPECT_GE(b["throws"].get<int>(), 3) << "each catch leads to the next throw";
    // The body stood still: every throw reached it, once each.
    EXPECT_GE(Started(d.back(), "BoomerangImpact"), b["catches"].get<int>());
    EXPECT_LE(Started(d.back(), "BoomerangImpact"), b["throws"].get<int>());

    GameRun k = RunGame(
        Args(FreshDir("ranged-thrower-kill"), 9),
        Start(args, kThrowerIndex) + "wait 12\n" + Swipe(standing->x) + Repeat("wait 0.25\ndump\n", 4));
    ASSERT_EQ(k.exitCode, 0) << k.err;
    const std::vector<nlohmann::json> kd = Dumps(k.out);
    ASSERT_EQ(kd.size(), 4u);
    for (const nlohmann::json& dump : kd) {
        const std::vector<int> byType = dump["gameController"]["currentEnemiesKilled"];
        EXPECT_EQ(byType[kThrowerID], 1);
        EXPECT_EQ(std::accumulate(byType.begin(), byType.end(), 0), 1);
        EXPECT_EQ(dump["gameController"]["killSumByEnemies"], 0);
    }
}

TEST_F(Ranged, UnderRicochetArrowsTheArchersArrowsBecomeTheBodysFanAndTheFifthCaughtKillsIt) {
    const std::string data = FreshDir("ranged-ricochet");
    WriteEquipped(data, 4);
    const std::vector<std::string> args = Args(data, 9);
    GameRun r = RunGame(args, Start(args, kArcherIndex) + Repeat("wait 0.5\ndump\n", 50));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 50u);
    std::optional<std::size_t> death;
    for (std::size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        EXPECT_EQ(d[i]["player"]["life"], 40) << "a caught ricochet arrow hurts nobody";
        const int shots = Started(d[i], "BowShot");
        for (const auto& a : Projectiles(d[i], "arrows")) EXPECT_FALSE(a["stuck"].get<bool>());
        const nlohmann::json& g = d[i]["gameController"];
        if (!death && g["killSum"] == 1) {
            death = i;
            EXPECT_EQ(shots, 5) << "its fifth caught arrow kills it";
            EXPECT_EQ(g["killSumByEnemies"], 1) << "killed by its own arrows, not by the player";
            EXPECT_EQ(g["currentEnemiesKilledByEnemies"][kArcherID], 1);
        }
        if (death) {
            EXPECT_EQ(shots, 5) << "a dead archer shoots no more";
        }
    }
    EXPECT_TRUE(death) << "it never died";
}

TEST_F(Ranged, UnderTheHuntingBoomerangAThrowerSwipedWhileItsBoomerangFliesSendsItAfterTheOthers) {
    // A stream of throwers; the body stands and is not swiped through them until one of them,
    // on the ground in sight, has its boomerang on the way out.
    const std::string data = FreshDir("ranged-hunt");
    WriteEquipped(data, 7);
    const std::vector<std::string> args = Args(data, 9);
    const std::string start = Start(args, kThrowerIndex, false);
    GameRun probe = RunGame(args, start + Repeat("wait 0.1\ndump\n", 250));
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json> pd = Dumps(probe.out);
    std::optional<std::size_t> at;
    float throwerX = 0;
    for (std::size_t i = 100; i < pd.size() && !at; ++i)
        for (const auto& b : Projectiles(pd[i], "boomerangs")) {
            const float x = b["thrower"][0], y = b["thrower"][1];
            if (!b["isConnected"].get<bool>() && !b["canConnect"].get<bool>() && y < 20 && x > -90 &&
                x < 20) {
                at = i;
                throwerX = x;
                break;
            }
        }
    ASSERT_TRUE(at) << "no thrower in reach with its boomerang out";
    EXPECT_EQ(pd[*at]["gameController"]["killSumByEnemies"], 0);

    GameRun r = RunGame(args, start + Repeat("wait 0.1\n", static_cast<int>(*at) + 1) + Swipe(throwerX) +
                                  Move(kBodyX, 100) + Repeat("wait 0.25\ndump\n", 60));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 60u);
    int mostKilled = 0;
    bool hunted = false;
    for (const nlohmann::json& dump : d)
        for (const auto& b : Projectiles(dump, "boomerangs"))
            if (b["isAbilityActive"].get<bool>()) {
                hunted = true;
                EXPECT_EQ(b["layer"], 0);
                EXPECT_FALSE(b["canAttack"].get<bool>()) << "a hunting boomerang spares the body";
                mostKilled = std::max(mostKilled, b["enemiesKilled"].get<int>());
            }
    ASSERT_TRUE(hunted) << "the swiped thrower's boomerang never went hunting";
    const nlohmann::json& g = d.back()["gameController"];
    EXPECT_GE(g["currentEnemiesKilled"][kThrowerID].get<int>(), 1) << "the swiped thrower";
    EXPECT_GE(mostKilled, 1);
    EXPECT_LE(mostKilled, 7) << "a hunt kills seven at the most";
    // Its kills are the only kills by enemies here, each a thrower.
    EXPECT_EQ(g["killSumByEnemies"], g["currentEnemiesKilledByEnemies"][kThrowerID]);
    EXPECT_GE(g["killSumByEnemies"].get<int>(), mostKilled);
    EXPECT_LE(g["killSumByEnemies"].get<int>(), 7);
}

}  // namespace
