// The foot soldiers end to end, with the real binary and the spawner's test mode: each type runs
// in from the right, attacks the body and charges the life lost to its own type; its own rule
// holds (the lancer throws once and flees, the axe man swings again and again, the great lancer
// strikes once and flees); and a swipe at speed kills it, counted by its type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

struct Soldier {
    int ID = -1;
    float x = 0, y = 0;
    bool isHit = false, isDead = false, isEscaping = false;
};

std::vector<Soldier> Soldiers(const nlohmann::json& dump) {
    std::vector<Soldier> out;
    if (!dump.contains("enemies")) return out;
    for (const auto& e : dump["enemies"])
        out.push_back(
            {e["ID"], e["position"][0], e["position"][1], e["isHit"], e["isDead"], e["isEscaping"]});
    return out;
}

/// The run's own soldier in dumps a quarter second apart: at first the one not leaving (the
/// menu's scenery soldiers were all sent off when the run began), then the one nearest to where
/// it was.
std::vector<std::optional<Soldier>> Track(const std::vector<nlohmann::json>& dumps) {
    std::vector<std::optional<Soldier>> out;
    std::optional<Soldier> last;
    for (const nlohmann::json& d : dumps) {
        std::optional<Soldier> found;
        for (const Soldier& s : Soldiers(d)) {
            if (!last) {
                if (!s.isEscaping) found = s;
            } else if (std::abs(s.x - last->x) < 10 &&
                       (!found || std::abs(s.x - last->x) < std::abs(found->x - last->x))) {
                found = s;
            }
        }
        out.push_back(found);
        if (found) last = found;
    }
    return out;
}

std::vector<float> Damage(const nlohmann::json& dump) {
    return dump["player"]["damageTaken"].get<std::vector<float>>();
}

struct Row {
    const char* name;
    int index;  // in the spawner's list
    int ID;
    /// Seconds of the run by which it has reached the body and attacked.
    float attackBy;
    /// It flees once its attack is spent.
    bool fleesAfterAttack;
    /// Hits the body at least this often in the watched time, and at most maxHits.
    int minHits, maxHits;
    /// Seconds of the run at which the swipe comes: after its attack, before it is gone or the
    /// body is beaten.
    float swipeAt;
};

constexpr float kBodyX = 85, kBodyY = 20;
constexpr const char* kFrame = "0.02";

std::string Start(const Row& row) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "set spawn.test %d\nset spawn.only 1\ndown %.4f %.4f\nset healthbar.press 1\nwait 2.2\n",
                  row.index, ViewX(kBodyX), ViewY(kBodyY));
    return buf;
}

GameRun RunMelee(const std::string& script) {
    // A seed whose soldier comes in at the right ground gate; the camera holds still so viewport
    // fractions keep their world places.
    return RunGame({"--scene", "1", "--seed", "11", "--frame-step", kFrame, "--data-dir",
                    FreshDir("melee-run"), "--set", "camera.hold=0"},
                   script);
}

class MeleeRun : public testing::TestWithParam<Row> {};

TEST_P(MeleeRun, AttacksTheBodyChargedToItsTypeAndKeepsItsOwnRule) {
    const Row& row = GetParam();
    GameRun r = RunMelee(Start(row) + Repeat("wait 0.25\ndump\n", static_cast<int>(row.attackBy * 4)));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_FALSE(d.empty());

    const std::vector<std::optional<Soldier>> track = Track(d);
    int hits = 0, firstHit = -1;
    float last = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        const std::vector<float> dmg = Damage(d[i]);
        ASSERT_EQ(dmg.size(), 11u);
        // Only this type is charged, with exactly the life lost.
        for (int t = 0; t < 11; ++t)
            if (t != row.ID) {
                EXPECT_EQ(dmg[static_cast<std::size_t>(t)], 0) << "type " << t;
            }
        EXPECT_NEAR(40 - static_cast<float>(d[i]["player"]["life"]), dmg[static_cast<std::size_t>(row.ID)],
                    1e-3);
        const float now = dmg[static_cast<std::size_t>(row.ID)];
        if (now > last) {
            ++hits;
            if (firstHit < 0) firstHit = static_cast<int>(i);
        }
        last = now;
        const std::optional<Soldier>& s = track[i];
        ASSERT_TRUE(s);
        EXPECT_EQ(s->ID, row.ID);
        EXPECT_FALSE(s->isHit);
    }
    ASSERT_GE(firstHit, 0) << "its weapon never reached the body";
    EXPECT_GE(hits, row.minHits);
    EXPECT_LE(hits, row.maxHits);

    // Its rule after the attack: fled towards the exit on its own side, or still standing there.
    const Soldier atHit = *track[static_cast<std::size_t>(firstHit)];
    const Soldier end = *track.back();
    if (row.fleesAfterAttack) {
        EXPECT_TRUE(end.isEscaping);
        EXPECT_GT(end.x, atHit.x + 20) << "it runs off to the right, where it came from";
    } else {
        EXPECT_FALSE(end.isEscaping);
        EXPECT_NEAR(end.x, atHit.x, 3) << "it stands and swings";
    }
}

TEST_P(MeleeRun, SwipedAtSpeedItDiesOnceCountedByItsType) {
    const Row& row = GetParam();
    const std::string start = Start(row);
    // Where it stands once it has attacked (the same seed and script replay the same run).
    const int quarters = static_cast<int>((row.swipeAt - 2.2f) * 4);
    const std::string wait = Repeat("wait 0.25\n", quarters);
    GameRun probe = RunMelee(start + Repeat("wait 0.25\ndump\n", quarters));
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::optional<Soldier> s = Track(Dumps(probe.out)).back();
    ASSERT_TRUE(s);

    // From its left across it, 13 units a frame: the body follows at 650 units/s.
    std::string script = start + wait + Move(s->x - 52, 12) + "wait 0.1\n";
    for (float x = s->x - 40; x < 139; x += 13) script += Move(x, 12) + "frames 1\n";
    script += Repeat("wait 0.25\ndump\n", 8);
    GameRun r = RunMelee(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 8u);
    for (const nlohmann::json& dump : d) {
        const std::vector<int> byType = dump["gameController"]["currentEnemiesKilled"];
        EXPECT_EQ(byType[static_cast<std::size_t>(row.ID)], 1) << "swiped at x " << s->x;
        EXPECT_EQ(std::accumulate(byType.begin(), byType.end(), 0), 1);
        EXPECT_EQ(dump["gameController"]["killSumByEnemies"], 0);
    }
    const std::vector<Soldier> after = Soldiers(d[0]);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const Soldier& x) { return x.isHit && x.isDead; }),
              1)
        << "the swiped soldier lies dead";
}

INSTANTIATE_TEST_SUITE_P(FootSoldiers, MeleeRun,
                         testing::Values(Row{"Lancer", 1, 1, 12.5f, true, 1, 1, 11.5f},
                                         Row{"Axe", 2, 2, 14.5f, false, 2, 5, 11.5f},
                                         Row{"GreatLancer", 3, 3, 13.5f, true, 1, 1, 11.5f}),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
