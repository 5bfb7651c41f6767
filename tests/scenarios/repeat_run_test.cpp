// A seeded run repeats itself: the whole enemy stream, with every type, kills, ragdolls, arrows
// stuck in the body and the rest, ends in the same state bit for bit, whatever else differs
// between the launches (here the save folder's path, which moves objects in memory; the
// physics tests pin that case down exactly, this one covers whatever else could leak in: clocks,
// hash orders, the order of contacts).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

// Every body's pose in the dump too (physics.debug).
std::vector<std::string> Args(const std::string& dataDir) {
    return {"--scene", "1",     "--seed",        "7",     "--data-dir",
            dataDir,   "--set", "camera.hold=0", "--set", "physics.debug=1"};
}

// The run started on the start button, the body kept alive, then the finger sweeping the
// ground floor and the gallery back and forth, fast enough to smash what it meets; a dump
// every 12 s of the run.
std::string Script(UiPoint start) {
    std::string s = "wait " + std::to_string(kMenuShown) + "\n" + HoldStart(start) + "wait 2.2\n";
    s += "set player.immortal 1\n";
    std::string sweep;
    for (float x : {-120.f, -60.f, 0.f, 60.f, 120.f, 60.f, 0.f, -60.f})
        sweep += Move(x, 12) + "wait 0.15\n" + Move(x + 20, 75) + "wait 0.15\n";
    return s + Repeat(Repeat(sweep, 5) + "dump\n", 4);
}

TEST(RepeatRun, SameSeedAndScriptEndInTheSameStateWhereverTheObjectsSitInMemory) {
    const UiPoint start = MenuButton(Args(FreshDir("repeat-probe")), kStartButton);
    const std::string script = Script(start);
    // Save folders whose names differ in length: the paths the game keeps move the objects
    // allocated after them.
    std::vector<std::vector<nlohmann::json>> dumps;
    for (int extra : {0, 119}) {
        GameRun r =
            RunGame(Args(FreshDir("repeat" + std::string(static_cast<std::size_t>(extra), 'x'))), script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        dumps.push_back(Dumps(r.out));
        ASSERT_EQ(dumps.back().size(), 4u);
    }
    // The run was a real one: the stream brought enemies and the sweeps killed some.
    EXPECT_GT(dumps[0].back()["gameController"]["killSum"].get<int>(), 10);
    EXPECT_FALSE(dumps[0].back()["enemies"].empty());
    for (std::size_t run = 1; run < dumps.size(); ++run)
        for (std::size_t i = 0; i < dumps[0].size(); ++i)
            EXPECT_EQ(dumps[0][i], dumps[run][i]) << "launch " << run << ", dump " << i;
}

}  // namespace
