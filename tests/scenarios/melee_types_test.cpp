// The noble and the jester end to end, with the real binary and the spawner's test mode, each run
// started at the real start button: the noble stops short of the body and shouts, and the help
// from the gate nearest the body does the hurting (never charged to the noble), while it stays
// where it shouted; smashed, it counts by its type and, with the star ability equipped in the
// player's record, gives its stars. The jester runs by harmlessly; smashed, it counts by its
// type and turns the picture over for a while, or, with the freeze ability, freezes everyone.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "melee_scenario.h"
#include "platform/Storage.h"
#include "player/Ability.h"
#include "run_game.h"

namespace {

/// The type IDs of the templates a noble's call draws from, as the arena ships them.
std::set<int> NobleHelpIDs() {
    auto read = [](const std::string& file) {
        std::ifstream in(std::string(BB_TEST_SOURCE_DIR) + "/data/templates/" + file);
        return nlohmann::json::parse(in, nullptr, false);
    };
    std::set<int> ids;
    const nlohmann::json spawner = read("arena/ArenaSpawner.json");
    for (const auto& c : spawner["components"])
        if (c.contains("nobleEnemies"))
            for (const auto& name : c["nobleEnemies"]) {
                const nlohmann::json enemy = read("enemies/" + name.get<std::string>() + ".json");
                for (const auto& e : enemy["components"])
                    if (e.contains("ID")) ids.insert(e["ID"].get<int>());
            }
    return ids;
}

using melee_scenario::Soldier;
using melee_scenario::Soldiers;

constexpr int kNobleIndex = 4, kNobleID = 4;
constexpr int kJesterIndex = 5, kJesterID = 5;

struct RunSetup {
    int index;     // in the spawner's list
    bool onlyOne;  // the test mode's single enemy, or its stream
    float bodyX, bodyY;
    int ability;  // equipped in the player's record
};

// A seed whose enemy comes in at the right ground gate; the camera holds still.
std::vector<std::string> Args(const std::string& dataDir) {
    return {"--scene", "1",     "--seed",        "3",     "--frame-step", "0.02", "--data-dir",
            dataDir,   "--set", "camera.hold=0", "--set", kMeleeTypes};
}

/// A fresh data folder; with an ability, a record in which the player owns and equips it.
std::string DataDir(int ability) {
    const std::string dir = FreshDir("melee-types");
    if (ability != ability::None) {
        SerializableData record = SaveAndLoad::GiveInitialValues();
        record.ownedAbilities[static_cast<std::size_t>(ability)] = 2;
        record.activeAbility = ability;
        EXPECT_TRUE(SaveAndLoad(eng::Storage(dir)).SaveData(record));
    }
    return dir;
}

/// The start button held once the menu shows; then the finger where the body should stand.
std::string Start(const RunSetup& s) {
    static const UiPoint start = MenuButton(Args(DataDir(ability::None)), kStartButton);
    return "set spawn.test " + std::to_string(s.index) + "\nset spawn.only " + (s.onlyOne ? "1" : "0") +
           "\nwait " + std::to_string(kMenuShown + 0.2) + "\n" + HoldStart(start) + "wait 2.2\n" +
           Move(s.bodyX, s.bodyY);
}

GameRun Play(const RunSetup& s, const std::string& script) {
    return RunGame(Args(DataDir(s.ability)), Start(s) + script);
}

std::string Dumps(int n, double every = 0.25) {
    return Repeat("wait " + std::to_string(every) + "\ndump\n", n);
}

std::vector<float> Damage(const nlohmann::json& d) {
    return d["player"]["damageTaken"].get<std::vector<float>>();
}
std::vector<int> Kills(const nlohmann::json& d) {
    return d["gameController"]["currentEnemiesKilled"].get<std::vector<int>>();
}

/// The run's one enemy of `type` that is not leaving (the menu's scenery ones were sent off).
std::optional<Soldier> Own(const nlohmann::json& d, const std::string& type) {
    for (const Soldier& s : Soldiers(d))
        if (s.type == type && (!s.isEscaping || s.entry.value("hasAttacked", false))) return s;
    return std::nullopt;
}

// ---------------------------------------------------------------- noble

// The body up on the balcony's level, where the help that comes down the balcony reaches it.
const RunSetup kNoble{kNobleIndex, true, 60, 75, ability::None};

TEST(MeleeNoble, ShoutsShortOfTheBodyHelpFromTheNearestGateHurtsItAndTheNobleStays) {
    GameRun r = Play(kNoble, Dumps(72));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = ::Dumps(r.out);
    ASSERT_EQ(d.size(), 72u);

    int shout = -1;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const std::optional<Soldier> n = Own(d[i], "Enemy_noble");
        ASSERT_TRUE(n) << "dump " << i;
        EXPECT_EQ(n->ID, kNobleID);
        EXPECT_FALSE(n->isHit);
        if (shout < 0 && n->entry["hasAttacked"].get<bool>()) shout = static_cast<int>(i);
    }
    ASSERT_GE(shout, 0) << "it never shouted";
    const Soldier atShout = *Own(d[static_cast<std::size_t>(shout)], "Enemy_noble");
    EXPECT_TRUE(atShout.isEscaping);
    EXPECT_NEAR(atShout.x - kNoble.bodyX, 60, 6) << "it stops at its range";

    // Two of the help, at once, from the gate nearest the body: the right balcony's.
    std::vector<Soldier> help;
    for (const Soldier& s : Soldiers(d[static_cast<std::size_t>(shout + 2)]))
        if (s.type != "Enemy_noble" && !s.isEscaping) help.push_back(s);
    ASSERT_EQ(help.size(), 2u);
    const std::set<int> helpIDs = NobleHelpIDs();
    for (const Soldier& s : help) {
        EXPECT_TRUE(helpIDs.count(s.ID)) << "type " << s.ID << " is not in the noble's list";
        EXPECT_NEAR(s.y, 69, 2);
        EXPECT_GT(s.x, 180);
    }

    const std::vector<float> dmg = Damage(d.back());
    EXPECT_EQ(dmg[kNobleID], 0) << "the noble itself never hurts";
    const float byHelp = std::accumulate(dmg.begin(), dmg.end(), 0.0f);
    EXPECT_GT(byHelp, 0) << "its help reached the body";
    EXPECT_NEAR(40 - d.back()["player"]["life"].get<float>(), byHelp, 1e-3);
    for (std::size_t i = static_cast<std::size_t>(shout); i < d.size(); ++i)
        EXPECT_NEAR(Own(d[i], "Enemy_noble")->x, atShout.x, 1) << "it stays where it shouted, dump " << i;
}

struct StarCase {
    const char* name;
    int ability;
    int minStars, maxStars;
};

class MeleeNobleSmashed : public testing::TestWithParam<StarCase> {};

TEST_P(MeleeNobleSmashed, CountsByItsTypeAndGivesStarsOnlyUnderTheStarAbility) {
    const StarCase c = GetParam();
    RunSetup s = kNoble;
    s.ability = c.ability;
    // Where it stands after its shout.
    GameRun probe = Play(s, Dumps(36));
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::optional<Soldier> n = Own(::Dumps(probe.out).back(), "Enemy_noble");
    ASSERT_TRUE(n);
    ASSERT_TRUE(n->entry["hasAttacked"].get<bool>());

    GameRun r = Play(s, Repeat("wait 0.25\n", 36) + melee_scenario::SwipeThrough(n->x) + Dumps(4));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = ::Dumps(r.out);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0]["spawner"]["abilityIndex"], c.ability == ability::None ? -1 : c.ability);
    EXPECT_EQ(Kills(d[0])[kNobleID], 1);
    std::optional<Soldier> dead;
    for (const Soldier& x : Soldiers(d[0]))
        if (x.type == "Enemy_noble" && x.isDead) dead = x;
    ASSERT_TRUE(dead) << "it lies there";
    const int stars = dead->entry["givenStars"];
    EXPECT_GE(stars, c.minStars);
    EXPECT_LE(stars, c.maxStars);
    EXPECT_EQ(Soldiers(d.back()).size(), Soldiers(d[0]).size()) << "nothing else died";
}

INSTANTIATE_TEST_SUITE_P(Abilities, MeleeNobleSmashed,
                         testing::Values(StarCase{"NoAbility", ability::None, 0, 0},
                                         StarCase{"StarAbility", ability::NobleStars, 5, 9}),
                         [](const testing::TestParamInfo<StarCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- jester

// The body above its path, so it runs by underneath.
const RunSetup kJester{kJesterIndex, true, 60, 45, ability::None};
// Dumps until it is about to pass under the body, a quarter second apart.
constexpr int kJesterNear = 24;

/// The jester on the floor at `floorY` nearest the body after `quarters` quarter seconds, from
/// a probe run.
std::optional<Soldier> JesterAt(const RunSetup& s, int quarters, float floorY = 10) {
    GameRun probe = Play(s, Dumps(quarters));
    EXPECT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json> d = ::Dumps(probe.out);
    std::optional<Soldier> next;
    if (d.empty()) return next;
    for (const Soldier& j : Soldiers(d.back()))
        if (j.type == "Enemy_jester" && !j.isEscaping && std::fabs(j.y - floorY) < 5 &&
            (!next || std::fabs(j.x - s.bodyX) < std::fabs(next->x - s.bodyX)))
            next = j;
    return next;
}

TEST(MeleeJester, RunsByHarmlesslySmashedCountsByItsTypeAndTurnsThePictureForAWhile) {
    // Alone, it runs past under the body without a scratch on either.
    GameRun by = Play(kJester, Dumps(60));
    ASSERT_EQ(by.exitCode, 0) << by.err;
    const std::vector<nlohmann::json> b = ::Dumps(by.out);
    ASSERT_EQ(b.size(), 60u);
    for (const nlohmann::json& d : b) {
        const std::optional<Soldier> j = Own(d, "Enemy_jester");
        ASSERT_TRUE(j) << "the jester went missing: " << d["enemies"].dump();
        EXPECT_FALSE(j->isHit);
        EXPECT_EQ(d["camera"]["upsideDown"], false);
    }
    EXPECT_LT(Own(b.back(), "Enemy_jester")->x, -150) << "it crossed the arena";
    const std::vector<float> none = Damage(b.back());
    EXPECT_EQ(std::accumulate(none.begin(), none.end(), 0.0f), 0);

    const std::optional<Soldier> j = JesterAt(kJester, kJesterNear);
    ASSERT_TRUE(j);
    GameRun r =
        Play(kJester, Repeat("wait 0.25\n", kJesterNear) + melee_scenario::SwipeThrough(j->x) + Dumps(32));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = ::Dumps(r.out);
    ASSERT_EQ(d.size(), 32u);
    const std::vector<int> kills = Kills(d[0]);
    EXPECT_EQ(kills[kJesterID], 1);
    EXPECT_EQ(std::accumulate(kills.begin(), kills.end(), 0), 1);
    EXPECT_FALSE(Own(d[0], "Enemy_jester")) << "smashed, it bursts and is gone";
    // Half a second turning, at least five upside down, half a second turning back.
    int upsideDown = 0;
    for (const nlohmann::json& x : d) upsideDown += x["camera"]["upsideDown"].get<bool>();
    EXPECT_GE(upsideDown, 4 * 5);
    EXPECT_LE(upsideDown, 4 * 6 + 1);
    EXPECT_EQ(d.back()["camera"]["upsideDown"], false) << "and back";
    const std::vector<float> dmg = Damage(d.back());
    EXPECT_EQ(std::accumulate(dmg.begin(), dmg.end(), 0.0f), 0) << "its punishment is the picture";
}

TEST(MeleeJester, UnderTheFreezeAbilityTheSmashedJesterFreezesEveryEnemyInstead) {
    // The test mode's stream: a jester every two seconds, so others are on their way.
    const RunSetup s{kJesterIndex, false, 60, 45, ability::FreezeJester};
    // This seed's stream starts on the left balcony: the leading one there is swiped.
    const std::optional<Soldier> j = JesterAt(s, kJesterNear, 69);
    ASSERT_TRUE(j);
    GameRun r = Play(s, Repeat("wait 0.25\n", kJesterNear) + melee_scenario::SwipeThrough(j->x, 72) +
                            "dump\n" + Dumps(12));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = ::Dumps(r.out);
    ASSERT_EQ(d.size(), 13u);
    EXPECT_EQ(d[0]["spawner"]["abilityIndex"], ability::FreezeJester);
    // The sweep along the balcony may take the next one too; each smash freezes the rest.
    EXPECT_GE(Kills(d[0])[kJesterID], 1);
    int frozen = 0;
    for (const Soldier& x : Soldiers(d[0]))
        if (x.type == "Enemy_jester" && !x.isEscaping) {
            ++frozen;
            EXPECT_GT(x.freezeTime, 1.5f) << "at x " << x.x;
        }
    EXPECT_GE(frozen, 2) << "the rest of the stream";
    for (const nlohmann::json& x : d) EXPECT_EQ(x["camera"]["upsideDown"], false);
    // Two seconds later they run on.
    for (const Soldier& x : Soldiers(d.back())) EXPECT_EQ(x.freezeTime, 0);
}

}  // namespace
