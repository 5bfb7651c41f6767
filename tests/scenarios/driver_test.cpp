// The scripted driver as testers use it: reproducible runs and clear failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_game.h"
#include "support/content_folder.h"
#include "support/param_names.h"

namespace {

const char* kScript = R"(# a short session
frames 10
down 0.5 0.5
move 0.6 0.4
wait 0.25
up
key back
dump
wait 1
dump
)";

TEST(Driver, SameSeedAndScriptGiveTheSameDumps) {
    std::string data = FreshDir("driver-data");
    GameRun a = RunGame({"--seed", "7", "--data-dir", data}, kScript);
    GameRun b = RunGame({"--seed", "7", "--data-dir", data}, kScript);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 2);
    EXPECT_NE(a.out.find("\"frame\":25"), std::string::npos) << a.out;
}

// Each row: a script and the line number its error must name.
struct BadLine {
    const char* script;
    const char* message;
};
class DriverErrors : public ::testing::TestWithParam<BadLine> {};
TEST_P(DriverErrors, StopWithTheLineNumberAndExitCode2) {
    GameRun r = RunGame({"--data-dir", FreshDir("driver-bad")}, GetParam().script);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}
INSTANTIATE_TEST_SUITE_P(
    Table, DriverErrors,
    ::testing::Values(
        BadLine{"frames 1\njump\n", "script line 2: unknown command 'jump'"},
        BadLine{"wait soon\n", "script line 1"}, BadLine{"\n\ndown 0.5\n", "script line 3"},
        BadLine{"up\n", "script line 1: the finger is not down"},
        BadLine{"click Nowhere/Button\n", "no object at path"},
        BadLine{"set no.such.thing 1\n", "unknown setting"}, BadLine{"frames 2.5\n", "script line 1"},
        // Counts and times past an hour would hang the run, or wrap and run nothing.
        BadLine{"frames 999999999999\n", "script line 1: usage: frames"},
        BadLine{"frames 1e30\n", "script line 1: usage: frames"},
        BadLine{"wait 1e16\n", "script line 1: usage: wait"},
        BadLine{"wait 1e30\n", "script line 1: usage: wait"},
        BadLine{"wait -1\n", "script line 1: usage: wait"},
        // A finger far off the screen, during a run (it used to reach physics).
        BadLine{"wait 2\nset game.call StartGame\nframes 5\ndown 3e38 3e38\n", "script line 4: usage: down"},
        BadLine{"down 0.5 0.5\nmove -1e9 0.5\n", "script line 2: usage: move"},
        BadLine{"down nan 0.5\n", "script line 1: usage: down"},
        BadLine{"frames 1\nscreenshot /no/such/folder/shot.png\n", "script line 2: screenshot"}),
    [](const auto& i) { return testsupport::NamePart(i.param.script); });

// What editors leave in a script: a byte-order mark, trailing comments, Windows line ends.
TEST(Driver, ByteOrderMarkAndTrailingCommentsAreAccepted) {
    GameRun r =
        RunGame({"--data-dir", FreshDir("driver-bom")},
                "\xEF\xBB\xBF# a session\r\nframes 3 # settle\r\ndown 0.5 0.5\t# press\nup\ndump # state\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> d = Dumps(r.out);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["frame"], 3) << r.out;
}

// A finger the window reports far outside itself stays on the screen, so a run goes on.
TEST(Driver, AFingerAtTheScreenEdgeDuringARunKeepsTheGameRunning) {
    GameRun r =
        RunGame({"--data-dir", FreshDir("driver-edge"), "--scene", "1"},
                "set game.call StartGame\nframes 5\ndown 2 2\nwait 0.5\nmove -1 -1\nwait 0.5\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Dumps(r.out).size(), 1u);
}

TEST(Driver, BrokenContentStopsStartUpWithFileAndPath) {
    testsupport::ContentFolder content;
    content.Write("scenes/build.json", R"({"scenes": ["only"]})");
    content.Write("scenes/only.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    GameRun r = RunGame({"--content", content.path(), "--data-dir", FreshDir("driver-data2")}, "dump\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("only.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/objects/0/components/0/type"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Driver, BadArgumentsAreRefused) {
    GameRun r = RunGame({"--seed", "many"}, "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--seed"), std::string::npos);
}

// --set applies driver settings from the command line once the scene is up (or a later scene
// offers them); a bad value stops start-up and a name no scene offered fails the run, rather than
// being ignored.
TEST(Driver, SetOptionAppliesSettingsAfterTheFirstFrame) {
    std::string data = FreshDir("driver-set");
    GameRun ok = RunGame({"--data-dir", data, "--set", "input.phone=1"}, "dump\n");
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    GameRun unknown = RunGame({"--data-dir", data, "--set", "no.such.setting=1"}, "dump\n");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("no.such.setting"), std::string::npos) << unknown.err;
    GameRun bad = RunGame({"--data-dir", data, "--set", "input.phone=maybe"}, "dump\n");
    EXPECT_EQ(bad.exitCode, 2);
    // --after holds the settings after it until that much game time has passed.
    GameRun later = RunGame({"--data-dir", FreshDir("driver-after"), "--scene", "1", "--after", "1", "--set",
                             "game.call=StartGame"},
                            "down 0.95 0.6\nwait 0.5\ndump\nwait 1\ndump\n");  // a finger held: no pause
    ASSERT_EQ(later.exitCode, 0) << later.err;
    std::vector<nlohmann::json> d = Dumps(later.out);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["gameController"]["screen"], "menu");
    EXPECT_EQ(d[1]["gameController"]["screen"], "running");
    EXPECT_EQ(RunGame({"--after", "soon"}, "").exitCode, 2);
    GameRun malformed = RunGame({"--set", "noequals"}, "");
    EXPECT_EQ(malformed.exitCode, 2);
    EXPECT_NE(malformed.err.find("NAME=VALUE"), std::string::npos) << malformed.err;
}

}  // namespace

TEST(Driver, AGameStillRunningAtItsTimeLimitIsKilled) {
    // Fifty minutes of play (near the longest wait a script may ask) take far longer than the one
    // second allowed.
    testsupport::ProgramRun r = testsupport::RunProgram(
        {BB_GAME_BINARY, "--headless", "--data-dir", FreshDir("driver-hung"), "--script", "-"}, "wait 3000\n",
        1);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitCode, -1);
}
