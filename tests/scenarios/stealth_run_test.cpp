// The hidden stabber and the noble lancer end to end, with the real binary and the spawner's test
// mode, each run started at the real start button: the stabber leaps on the body, clings and
// stabs (life lost charged to its type), and so does the noble lancer leaping down from the
// gallery; a fast finger shakes it off, and dragging it slowly against the scenery (a tower top,
// the ground, the side wall) scrapes it off, all a kill by the player; smashed while invisible it counts
// for the board, smashed while visible it does not; the noble lancer climbs, throws its lance once
// and then leaps. And the whole roster: every type of the game spawned alone carries its own name
// and type ID.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "run_figures.h"
#include "run_game.h"

namespace {

constexpr int kStealthID = 6;

std::vector<std::string> Args(const std::string& dataDir) {
    return {"--scene", "1",          "--seed", "3",     "--frame-step",
            "0.02",    "--data-dir", dataDir,  "--set", "camera.hold=0"};
}

/// A finger move to the arena point (x, y) with the camera held at `camera`.
std::string MoveAt(float x, float y, float camera) {
    return Move(x - camera, y);
}

/// As a player: the menu shows, the finger holds the start button for the start gesture, the
/// camera is held at `camera` and the finger goes to (x, y). One enemy of `type` comes.
std::string Start(const std::vector<std::string>& args, const std::string& type, float camera, float x,
                  float y) {
    const UiPoint start = MenuButton(args, kStartButton);
    return "wait " + std::to_string(kMenuShown) + "\nset spawn.test " + type + "\nset spawn.only 1\n" +
           HoldStart(start) + "wait 3\nset camera.hold " + std::to_string(camera) + "\n" +
           MoveAt(x, y, camera);
}

const nlohmann::json* Find(const nlohmann::json& d, const std::string& type) {
    for (const auto& e : d["enemies"])
        if (e["type"] == type && !e["isEscaping"].get<bool>()) return &e;
    return nullptr;
}
bool Flag(const nlohmann::json& d, const std::string& type, const char* flag) {
    const nlohmann::json* e = Find(d, type);
    return e && (*e)[flag].get<bool>();
}
using runfig::Damage;
using runfig::DamageSum;
using runfig::Kills;
using runfig::Started;
int Ninjas(const nlohmann::json& d) {
    return d["challenges"]["counters"]["ninjaChallengeKill"].get<int>();
}
/// The first dump at or after `from` where the stabber holds on; -1 if none.
int FirstGrip(const std::vector<nlohmann::json>& d, const std::string& type = "Enemy_stealth") {
    for (std::size_t i = 0; i < d.size(); ++i)
        if (Flag(d[i], type, "connected")) return static_cast<int>(i);
    return -1;
}

struct Cling {
    const char* name;
    const char* type;
    int dumps;
    /// The leap starts from the gallery, above the body.
    bool fromGallery;
};

class StealthCling : public testing::TestWithParam<Cling> {};

TEST_P(StealthCling, ItLeapsOnTheBodyClingsAndStabsChargedToItsType) {
    const Cling& c = GetParam();
    const std::vector<std::string> args = Args(FreshDir(std::string("stealth-cling-") + c.name));
    // The body hangs under the gallery, high enough that the clinging body clears the ground.
    GameRun r = RunGame(args, Start(args, c.type, 0, -40, 48) + Repeat("wait 0.25\ndump\n", c.dumps));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), static_cast<std::size_t>(c.dumps));
    const int grip = FirstGrip(d, c.type);
    ASSERT_GT(grip, 0) << "it never took hold";
    const nlohmann::json& before = d[static_cast<std::size_t>(grip) - 1];
    if (c.fromGallery) {
        // The last dump before the leap: it stood on the gallery, above the body.
        float leapY = -1e9f;
        for (int i = 0; i < grip; ++i)
            if (const nlohmann::json* e = Find(d[static_cast<std::size_t>(i)], c.type);
                e && !(*e)["hasAttacked"].get<bool>())
                leapY = (*e)["position"][1];
        EXPECT_GT(leapY, 59) << "it leapt from the gallery";
    } else {
        EXPECT_FLOAT_EQ(DamageSum(before), 0) << "nothing hurts before the grip";
    }
    int held = 0;
    for (std::size_t i = static_cast<std::size_t>(grip); i < d.size(); ++i) {
        const nlohmann::json* e = Find(d[i], c.type);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE((*e)["connected"].get<bool>()) << "a still body never shakes it off (dump " << i << ")";
        EXPECT_TRUE((*e)["isImmortal"].get<bool>()) << "and cannot kill it while it clings";
        EXPECT_FALSE((*e)["isHit"].get<bool>());
        ++held;
    }
    EXPECT_GE(held, 20);
    const nlohmann::json& last = d.back();
    const int stabs = Started(last, "StealthStab") - Started(before, "StealthStab");
    // A stab every 0.6 s of the hand's clip, for as long as it holds on.
    EXPECT_GE(stabs, held / 4);
    EXPECT_LE(stabs, held / 2 + 1);
    // Each stab takes 75 % to 125 % of its 2.
    const float stabbed = Damage(last, kStealthID) - Damage(before, kStealthID);
    EXPECT_GE(stabbed, 1.5f * static_cast<float>(stabs));
    EXPECT_LE(stabbed, 2.5f * static_cast<float>(stabs));
    EXPECT_FLOAT_EQ(DamageSum(last), Damage(last, kStealthID)) << "charged to the stabber's type alone";
    EXPECT_EQ(Kills(last, kStealthID), 0);
}

INSTANTIATE_TEST_SUITE_P(Leap, StealthCling,
                         testing::Values(Cling{"StabberFromTheGround", "Enemy_stealth", 90, false},
                                         // Up on the gallery after its throw, it leaps down through the
                                         // floor at the body below and takes hold once through.
                                         Cling{"NobleLancerFromTheGallery", "Enemy_nobleLancer", 120, true}),
                         [](const testing::TestParamInfo<Cling>& i) { return std::string(i.param.name); });

struct Release {
    const char* name;
    float camera, x, y;
    /// What the finger does once the stabber holds on.
    std::string (*action)(float camera, float x, float y);
    /// The body must have come this far left before the stabber lets go (+inf: anywhere).
    float releasedLeftOf;
    /// How far the body leaves the dead stabber behind (the grip's hinge stays off in death).
    float leftBehind;
};

std::string Shake(float camera, float x, float y) {
    // One jump of the finger: the body follows at hundreds of units a second.
    return MoveAt(x + 100, y, camera);
}
std::string DragLeft(float camera, float x, float y) {
    // 25 units a second, a quarter of what tears it off: only the scenery can.
    std::string s;
    int frame = 0;
    for (float at = x; at > x - 110; at -= 0.5f)
        s += MoveAt(at, y, camera) + "frames 1\n" + (++frame % 10 == 0 ? "dump\n" : "");
    return s;
}
std::string Lower(float camera, float x, float y) {
    std::string s;
    for (float at = y; at > y - 30; at -= 0.3f) s += MoveAt(x, at, camera) + "frames 1\n";
    return s;
}

class StealthRelease : public testing::TestWithParam<Release> {};

TEST_P(StealthRelease, ItLetsGoAndDiesAsThePlayersKill) {
    const Release& c = GetParam();
    const std::vector<std::string> args = Args(FreshDir(std::string("stealth-release-") + c.name));
    const std::string start = Start(args, "Enemy_stealth", c.camera, c.x, c.y) + "set player.immortal 1\n";
    GameRun probe = RunGame(args, start + Repeat("wait 0.25\ndump\n", 80));
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const int grip = FirstGrip(Dumps(probe.out));
    ASSERT_GE(grip, 0) << "it never took hold";

    // The same game up to a second into the grip, then the finger acts.
    GameRun r = RunGame(args, start + Repeat("wait 0.25\n", grip + 5) + "dump\n" +
                                  c.action(c.camera, c.x, c.y) + Repeat("wait 0.25\ndump\n", 8));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_FALSE(d.empty());
    ASSERT_TRUE(Flag(d[0], "Enemy_stealth", "connected")) << "still holding on when the finger moves";
    const nlohmann::json& last = d.back();
    EXPECT_EQ(Kills(last, kStealthID), 1) << "it let go and died";
    EXPECT_EQ(last["gameController"]["killSumByEnemies"], 0) << "a kill by the player";
    if (const nlohmann::json* corpse = Find(last, "Enemy_stealth"); corpse && c.leftBehind > 0) {
        const float dx = (*corpse)["position"][0].get<float>() - last["player"]["position"][0].get<float>();
        EXPECT_GT(std::abs(dx), c.leftBehind) << "the dead body does not hang on";
    }
    if (c.releasedLeftOf < 1e6f) {
        // Where the body was when it let go: every dump of the drag with it still holding lies
        // right of the scenery, and the last one holding lies near it.
        float lastHeldX = 1e9f;
        for (const nlohmann::json& dump : d)
            if (Flag(dump, "Enemy_stealth", "connected")) lastHeldX = dump["player"]["position"][0];
        EXPECT_LT(lastHeldX, c.releasedLeftOf) << "not before it reached the scenery";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Finger, StealthRelease,
    testing::Values(Release{"ShakenOffByAFastFinger", 0, -40, 48, Shake, 1e9f, 50},
                    // Above the gallery the clinging body hangs at the towers' height:
                    // dragged into the left tower's top, the platform scrapes it off.
                    Release{"DraggedIntoTheTowerTop", -170, -220, 115, DragLeft, -230, 0},
                    Release{"LoweredOntoTheGround", 0, -40, 48, Lower, 1e9f, 0},
                    // Under the gallery the clinging body hangs at the side wall's
                    // height: dragged into it, the wall scrapes it off.
                    Release{"DraggedIntoTheSideWall", -200, -250, 48, DragLeft, -280, 0}),
    [](const testing::TestParamInfo<Release>& i) { return std::string(i.param.name); });

struct Smash {
    const char* name;
    bool whileInvisible;
};

class StealthNinja : public testing::TestWithParam<Smash> {};

TEST_P(StealthNinja, TheBoardCountsOnlyASmashWhileInvisible) {
    const Smash& c = GetParam();
    const std::vector<std::string> args = Args(FreshDir(std::string("stealth-ninja-") + c.name));
    const std::string start = Start(args, "Enemy_stealth", 0, -40, 48);
    GameRun probe = RunGame(args, start + Repeat("wait 0.25\ndump\n", 40));
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json> p = Dumps(probe.out);
    // A moment of the chase in the state the row asks for (after its first second of life).
    int at = -1;
    for (std::size_t i = 8; i < p.size() && at < 0; ++i)
        if (Find(p[i], "Enemy_stealth") && Flag(p[i], "Enemy_stealth", "isInvisible") == c.whileInvisible &&
            !Flag(p[i], "Enemy_stealth", "hasAttacked"))
            at = static_cast<int>(i);
    ASSERT_GE(at, 0);

    // The same game to that moment; then it is smashed as by the body.
    GameRun r =
        RunGame(args, start + Repeat("wait 0.25\n", at + 1) +
                          "dump\nset spawn.throw 0 150\nframes 1\ndump\n" + Repeat("wait 0.25\ndump\n", 4));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(Flag(d[0], "Enemy_stealth", "isInvisible"), c.whileInvisible);
    EXPECT_EQ(Ninjas(d[0]), 0);
    EXPECT_EQ(Kills(d.back(), kStealthID), 1);
    EXPECT_EQ(Ninjas(d.back()), c.whileInvisible ? 1 : 0);
    const nlohmann::json* body = Find(d[1], "Enemy_stealth");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE((*body)["isInvisible"].get<bool>()) << "smashed, it shows itself";
}

INSTANTIATE_TEST_SUITE_P(Smash, StealthNinja,
                         testing::Values(Smash{"WhileInvisible", true}, Smash{"WhileVisible", false}),
                         [](const testing::TestParamInfo<Smash>& i) { return std::string(i.param.name); });

struct Cycle {
    const char* name;
    bool fullDifficulty;
    /// Seconds from its first frame until it counts as invisible (visible, then the fade out), how
    /// long it counts so (invisible, then the fade back in), and the breaking speed before the
    /// factor timeFactor + 1.
    double untilHidden, hidden;
    float minBreakingVelocity;
};

class StealthCycle : public testing::TestWithParam<Cycle> {};

TEST_P(StealthCycle, TheFadeAndTheGripFollowTheDifficulty) {
    const Cycle& c = GetParam();
    const std::vector<std::string> args = Args(FreshDir(std::string("stealth-cycle-") + c.name));
    const UiPoint start = MenuButton(args, kStartButton);
    // Far above the stabber's reach, so that it only chases while it fades.
    const std::string script = "wait " + std::to_string(kMenuShown) +
                               "\nset spawn.test Enemy_stealth\nset spawn.only 1\n" + "set spawn.maxtime " +
                               (c.fullDifficulty ? "1" : "0") + "\n" + HoldStart(start) + "wait 2.05\n" +
                               Move(0, 120) + Repeat("frames 5\ndump\n", 120);
    GameRun r = RunGame(args, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 120u);
    int born = -1, hidden = -1, shown = -1;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const nlohmann::json* e = Find(d[i], "Enemy_stealth");
        if (!e) continue;
        if (born < 0) {
            born = static_cast<int>(i);
            EXPECT_FLOAT_EQ((*e)["minBreakingVelocity"].get<float>(), c.minBreakingVelocity);
        }
        ASSERT_FALSE((*e)["hasAttacked"].get<bool>()) << "it should only chase here";
        const bool inv = (*e)["isInvisible"].get<bool>();
        if (hidden < 0 && inv) hidden = static_cast<int>(i);
        if (hidden >= 0 && shown < 0 && !inv) shown = static_cast<int>(i);
    }
    ASSERT_GE(born, 0);
    ASSERT_GT(hidden, born);
    ASSERT_GT(shown, hidden);
    // One dump every 0.1 s, so each stretch is known to a dump either way.
    EXPECT_NEAR((hidden - born) * 0.1, c.untilHidden, 0.15);
    EXPECT_NEAR((shown - hidden) * 0.1, c.hidden, 0.15);
}

// At the run's start: 3.5 s visible, 0.5 s fading out, 0.5 s invisible, 0.5 s fading in, torn off
// at 100. At full difficulty: 2 s and 2 s, torn off at (100 + 5000) x 2.
INSTANTIATE_TEST_SUITE_P(Difficulty, StealthCycle,
                         testing::Values(Cycle{"RunStart", false, 4.0, 1.0, 100},
                                         Cycle{"FullDifficulty", true, 2.5, 2.5, 5100}),
                         [](const testing::TestParamInfo<Cycle>& i) { return std::string(i.param.name); });

TEST(StealthRun, TheNobleLancerClimbsThrowsItsLanceOnceThenLeaps) {
    const std::vector<std::string> args = Args(FreshDir("stealth-noble-lancer"));
    GameRun r =
        RunGame(args, Start(args, "Enemy_nobleLancer", 0, -40, 48) + Repeat("wait 0.25\ndump\n", 120));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 120u);
    int thrown = -1, leapt = -1;
    bool climbed = false, everInvisible = false;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const nlohmann::json* e = Find(d[i], "Enemy_nobleLancer");
        if (!e) continue;
        everInvisible |= (*e)["isInvisible"].get<bool>();
        if (thrown < 0 && (*e)["hasThrown"].get<bool>()) {
            thrown = static_cast<int>(i);
            climbed = (*e)["position"][1].get<float>() > 60;
            EXPECT_EQ((*e)["attackRange"], 15) << "it closes in to leap";
        }
        if (thrown >= 0 && leapt < 0 && (*e)["hasAttacked"].get<bool>()) leapt = static_cast<int>(i);
    }
    ASSERT_GE(thrown, 0) << "it never threw";
    EXPECT_TRUE(climbed) << "a noble below the gallery climbs first";
    EXPECT_FALSE(everInvisible) << "the noble kind never fades";
    EXPECT_GT(leapt, thrown) << "the leap comes after the throw";
    EXPECT_EQ(Started(d.back(), "LanceThrow"), 1) << "one throw, never a second";
    EXPECT_GT(Damage(d.back(), kStealthID), 0) << "the lance is charged to its type";
}

struct Member {
    const char* type;
    int id;
};

class Roster : public testing::TestWithParam<Member> {};

TEST_P(Roster, EachTypeSpawnedAloneCarriesItsNameAndID) {
    const Member& c = GetParam();
    const std::vector<std::string> args = Args(FreshDir(std::string("roster-") + c.type));
    const UiPoint start = MenuButton(args, kStartButton);
    GameRun r = RunGame(args, "wait " + std::to_string(kMenuShown) + "\nset spawn.test " + c.type +
                                  "\nset spawn.only 1\n" + HoldStart(start) + "wait 2.5\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 1u);
    std::vector<const nlohmann::json*> own;
    for (const auto& e : d[0]["enemies"])
        if (!e["isEscaping"].get<bool>()) own.push_back(&e);
    ASSERT_EQ(own.size(), 1u) << "the run brings it alone";
    EXPECT_EQ((*own[0])["type"], c.type);
    EXPECT_EQ((*own[0])["ID"], c.id);
}

INSTANTIATE_TEST_SUITE_P(AllTwelve, Roster,
                         testing::Values(Member{"Enemy_knight", 0}, Member{"Enemy_lancer", 1},
                                         Member{"Enemy_axe", 2}, Member{"Enemy_greatLancer", 3},
                                         Member{"Enemy_noble", 4}, Member{"Enemy_jester", 5},
                                         Member{"Enemy_stealth", 6}, Member{"Enemy_nobleLancer", 6},
                                         Member{"Enemy_demoltion", 10}, Member{"Enemy_pourer", 7},
                                         Member{"Enemy_Archer", 8}, Member{"Enemy_boomerang", 9}),
                         [](const testing::TestParamInfo<Member>& i) { return std::string(i.param.type); });

}  // namespace
