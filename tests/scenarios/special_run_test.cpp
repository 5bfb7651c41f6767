// The bomber and the pourer end to end, with the real binary and the spawner's test mode, each run
// started at the real start button: the bomber climbs to the gallery and leaps at the body below,
// blowing up on it (life lost charged to its type, its death counted by type); under the defusing
// ability a touch only lights the fuse and it goes off on the ground, hurting nobody; the pourer
// takes its place on the gallery and pours, and the lead burns the body for as long as it stands
// in the stream; swiped, the pourer dies counted by its type and its stream falls away.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "run_figures.h"
#include "run_game.h"

namespace {

constexpr int kBomberIndex = 8, kBomberID = 10;
constexpr int kPourerIndex = 9, kPourerID = 7;

std::vector<std::string> Args(const std::string& dataDir, const char* seed) {
    // The camera holds still, so viewport fractions keep their world places.
    return {"--scene", "1",          "--seed", seed,    "--frame-step",
            "0.02",    "--data-dir", dataDir,  "--set", "camera.hold=0"};
}

/// A player's record with the defusing ability bought and equipped.
void WriteDefusingRecord(const std::string& dataDir) {
    SerializableData d = SaveAndLoad::GiveInitialValues();
    d.ownedAbilities[3] = 2;
    d.activeAbility = 3;
    auto bytes = SaveAndLoad::Serialize(d);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    std::ofstream out(dataDir + "/" + SaveAndLoad::fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

/// As a player: the menu shows, the finger holds the start button for the 2 s of the start
/// gesture, then goes to the arena point (x, y) once the camera has zoomed back (and is held
/// there). One enemy of the list's `index` comes.
std::string Start(const std::vector<std::string>& args, int index, float x, float y) {
    const UiPoint start = MenuButton(args, kStartButton);
    return "wait " + std::to_string(kMenuShown) + "\nset spawn.test " + std::to_string(index) +
           "\nset spawn.only 1\n" + HoldStart(start) + "wait 3\nset camera.hold 0\n" + Move(x, y);
}

using runfig::Damage;
using runfig::DamageSum;
using runfig::Kills;
using runfig::Started;
/// The run's own enemy of type `id` (the menu's scenery was sent off when the run began).
const nlohmann::json* Find(const nlohmann::json& d, int id) {
    for (const auto& e : d["enemies"])
        if (e["ID"] == id && !e["isEscaping"].get<bool>()) return &e;
    return nullptr;
}

TEST(SpecialRun, TheBomberLeapsFromTheGalleryAndBlowsUpOnTheBodyCountedByItsType) {
    const std::vector<std::string> args = Args(FreshDir("special-bomber"), "4");
    // The body waits under the gallery; the bomber comes to it along the gallery and leaps.
    GameRun r = RunGame(args, Start(args, kBomberIndex, 20, 36) + Repeat("wait 0.25\ndump\n", 100));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 100u);
    int blown = -1;
    bool climbed = false;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (const nlohmann::json* e = Find(d[i], kBomberID); e && (*e)["position"][1].get<float>() > 60)
            climbed = true;
        if (blown < 0 && Kills(d[i], kBomberID) == 1) blown = static_cast<int>(i);
    }
    ASSERT_GE(blown, 0) << "it never blew up";
    EXPECT_TRUE(climbed) << "it attacks from the gallery";
    const nlohmann::json& after = d[static_cast<std::size_t>(blown)];
    EXPECT_GE(Damage(after, kBomberID), 3.75f) << "the blast's 5, randomised";
    EXPECT_LE(Damage(after, kBomberID), 6.25f);
    EXPECT_FLOAT_EQ(DamageSum(after), Damage(after, kBomberID)) << "charged to the bomber alone";
    EXPECT_EQ(Started(after, "BombIgnition"), 1);
    EXPECT_EQ(Started(after, "BombExplosion"), 1);
    EXPECT_EQ(after["gameController"]["killSumByEnemies"], 0) << "blown up on the body: the player's kill";
    EXPECT_EQ(Find(d.back(), kBomberID), nullptr) << "nothing is left of it";
}

TEST(SpecialRun, DefusedTheBomberTouchedDropsAndGoesOffOnTheGroundHurtingNobody) {
    const std::string dir = FreshDir("special-defused");
    WriteDefusingRecord(dir);
    const std::vector<std::string> args = Args(dir, "4");
    // Where it walks the gallery towards the body, once it has climbed (this seed, this script).
    GameRun probe = RunGame(args, Start(args, kBomberIndex, -60, 100) + Repeat("wait 0.25\ndump\n", 60));
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json> p = Dumps(probe.out);
    int at = -1;
    for (std::size_t i = 0; i < p.size() && at < 0; ++i)
        if (const nlohmann::json* e = Find(p[i], kBomberID);
            e && (*e)["position"][1].get<float>() > 69 && std::abs((*e)["position"][0].get<float>()) < 100)
            at = static_cast<int>(i);
    ASSERT_GE(at, 0) << "it never walked the gallery in view";
    const float bx = (*Find(p[static_cast<std::size_t>(at)], kBomberID))["position"][0];

    // Then the finger sweeps the body through it, level with it, and away up again.
    std::string script =
        Start(args, kBomberIndex, -60, 100) + Repeat("wait 0.25\n", at) + Move(bx - 30, 76) + "wait 0.1\n";
    for (float x = bx - 30; x < bx + 30; x += 6) script += Move(x, 76) + "frames 1\n";
    script += Move(bx + 40, 110) + Repeat("wait 0.25\ndump\n", 16);
    GameRun r = RunGame(args, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(d[0]["spawner"]["abilityIndex"], 3);
    EXPECT_EQ(Started(d.back(), "BombIgnition"), 1) << "the touch lit the fuse";
    EXPECT_EQ(Started(d.back(), "BombExplosion"), 1) << "and it went off";
    for (const nlohmann::json& dump : d) EXPECT_EQ(DamageSum(dump), 0) << "nobody was hurt";
    // Gone off on the ground it is no kill of the player's, nor is any bomber its blast took along
    // (the menu's scenery bomber climbing out beside it).
    EXPECT_GE(Kills(d.back(), kBomberID), 1);
    EXPECT_EQ(d.back()["gameController"]["currentEnemiesKilledByEnemies"][kBomberID],
              Kills(d.back(), kBomberID));
}

/// The pourer's first pour in a run that waits with the body above the arena: the quarter second
/// its stream appeared (-1 if it never did), where the stream hangs and where its pourer stands.
struct FirstPour {
    int quarter = -1;
    float leadX = 0, pourerX = 0;
    int leadID = -1;
};
FirstPour ProbePour(const std::vector<std::string>& args) {
    FirstPour out;
    GameRun probe = RunGame(args, Start(args, kPourerIndex, 0, 100) + Repeat("wait 0.25\ndump\n", 40));
    EXPECT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<nlohmann::json> p = Dumps(probe.out);
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!p[i].contains("leads") || p[i]["leads"].empty()) continue;
        const nlohmann::json* pourer = Find(p[i], kPourerID);
        if (!pourer) break;
        out = {static_cast<int>(i), p[i]["leads"][0]["top"][0], (*pourer)["position"][0],
               p[i]["leads"][0]["ID"]};
        break;
    }
    return out;
}

TEST(SpecialRun, ThePourerPoursFromItsPlaceAndTheLeadBurnsTheBodyWhileItStandsInIt) {
    const std::vector<std::string> args = Args(FreshDir("special-pourer"), "6");
    // Where its stream comes down (this seed, this script): the body then waits there.
    const FirstPour first = ProbePour(args);
    ASSERT_GE(first.quarter, 0) << "it never poured";
    EXPECT_EQ(first.leadID, kPourerID);
    const int poured = first.quarter;
    const float lx = first.leadX, px = first.pourerX;
    EXPECT_TRUE(std::abs(std::abs(px) - 80) < 2 || std::abs(std::abs(px) - 30) < 2)
        << "at a pourer place: " << px;

    // The body stands in the stream from its start for 2 s, then leaves it towards the middle.
    std::string script = Start(args, kPourerIndex, 0, 100) + Repeat("wait 0.25\n", poured) + Move(lx, 30) +
                         Repeat("wait 0.25\ndump\n", 8) + Move(lx > 0 ? lx - 50 : lx + 50, 30) +
                         Repeat("wait 0.25\ndump\n", 8);
    GameRun r = RunGame(args, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 16u);
    // From the first second in the stream, every quarter second costs life, charged to the pourer.
    for (std::size_t i = 4; i < 8; ++i) {
        SCOPED_TRACE("in the stream, dump " + std::to_string(i));
        EXPECT_GT(Damage(d[i], kPourerID), Damage(d[i - 1], kPourerID));
        EXPECT_TRUE(d[i]["player"]["isBurning"].get<bool>());
        EXPECT_FLOAT_EQ(DamageSum(d[i]), Damage(d[i], kPourerID));
    }
    // Out of it the burn runs out within its second and then nothing more is lost.
    EXPECT_FALSE(d[14]["player"]["isBurning"].get<bool>());
    EXPECT_FLOAT_EQ(Damage(d[15], kPourerID), Damage(d[13], kPourerID));
    EXPECT_GE(Started(d.back(), "LeadHiss"), 1);
}

TEST(SpecialRun, ThePourerSwipedDiesCountedByItsTypeAndItsStreamFallsAway) {
    const std::vector<std::string> args = Args(FreshDir("special-pourer-kill"), "6");
    const FirstPour first = ProbePour(args);
    ASSERT_GE(first.quarter, 0) << "it never poured";
    const int poured = first.quarter;
    const float px = first.pourerX;

    // A swipe at speed across it on the gallery, from the middle of the arena out to the edge of
    // the view, above the top of its stream.
    const float from = px > 0 ? px - 35 : px + 35, step = px > 0 ? 13 : -13;
    std::string script =
        Start(args, kPourerIndex, 0, 100) + Repeat("wait 0.25\n", poured + 1) + Move(from, 78) + "wait 0.1\n";
    for (float x = from; std::abs(x) < 120; x += step) script += Move(x, 78) + "frames 1\n";
    script += Move(0, 110) + Repeat("wait 0.25\ndump\n", 12);
    GameRun r = RunGame(args, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 12u);
    EXPECT_EQ(Kills(d[0], kPourerID), 1);
    EXPECT_EQ(d[0]["gameController"]["killSumByEnemies"], 0);
    ASSERT_TRUE(d[0].contains("leads"));
    ASSERT_FALSE(d[0]["leads"].empty()) << "the stream still falls";
    EXPECT_TRUE(d[0]["leads"][0]["isAborted"].get<bool>());
    // Killed half a second into a pour of about 2 s: the stream only finishes growing and falls, so
    // it is gone 2.5 s later, where the whole pour would have lasted another 3 s.
    EXPECT_TRUE(d[9]["leads"].empty());
}

}  // namespace
