// Broken content, as a modder or a packager leaves it: the game and scene-check both stop before
// play with one line per problem, naming the file and the JSON path, and exit code 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

namespace fs = std::filesystem;

// Reads the file byte for byte, so text that a case cuts or patches goes back without newline
// translation. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Replaces the whole file, or creates it when the name is new; the folder must already exist.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}
// Changes only the first occurrence of `from`, and fails the test when there is none, so a case
// cannot pass over content that was left intact. The fatal assertion returns from this helper
// alone; the calling test goes on.
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = Read(p);
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << p;
    Write(p, text.replace(at, from.size(), to));
}
// A template of `levels` objects, each the only child of the one before.
std::string Nested(int levels) {
    // The opening and closing halves grow together and meet around the leaf: two levels give L0
    // holding L1 holding Leaf. Each level nests an object and an array, so the JSON is 2 * levels
    // + 1 deep while the objects are levels + 1 deep.
    std::string open, close;
    for (int k = 0; k < levels; ++k) {
        open += "{\"name\": \"L" + std::to_string(k) + "\", \"children\": [";
        close += "]}";
    }
    return open + "{\"name\": \"Leaf\"}" + close;
}

struct RunResult {
    // Stays -1 unless the process exited normally, so a crash by signal cannot pass for exit code
    // 2.
    int code = -1;
    std::string err;
};
// Runs the checker that stands beside the game binary. Its error output goes to a file next to the
// content folder, not inside it, so the checker doesn't meet that file as content; standard output
// is dropped.
RunResult SceneCheck(const std::string& content) {
    const fs::path bin = fs::path(BB_GAME_BINARY).parent_path() / "scene-check";
    const std::string err = content + ".err";
    std::string cmd = "'" + bin.string() + "' --content '" + content + "' >/dev/null 2>'" + err + "'";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be extracted from
    // it.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(err)};
}
// Counts lines, not occurrences: a line that holds the needle twice adds one. This is what lets
// the tests demand one line per problem.
int LinesWith(const std::string& text, const std::string& needle) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
    return n;
}

struct Broken {
    const char* what;
    // Applied to a fresh copy of the test data, so one case's damage doesn't reach the next.
    std::function<void(const fs::path& content)> breakIt;
    const char* file;     // the file the line names
    const char* message;  // and what it says (with the JSON path where there is one)
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Broken.
// A failure then shows the description instead of the raw bytes of the struct.
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.what;
}
class BrokenContent : public testing::TestWithParam<Broken> {};

TEST_P(BrokenContent, StopsTheGameAndSceneCheckWithOneLineAndExitCode2) {
    const fs::path content = FreshDir("content") + "/data";
    fs::copy(fs::path(BB_TEST_SOURCE_DIR) / "data", content, fs::copy_options::recursive);
    // The damage must be done before either program starts, since both read this same copy.
    GetParam().breakIt(content);

    GameRun game = RunGame({"--content", content.string(), "--data-dir", FreshDir("content-save")}, "dump\n");
    EXPECT_EQ(game.exitCode, 2) << game.err;
    // The script asks for a dump, so a game that got as far as playing would have printed
    // something here.
    EXPECT_EQ(game.out, "") << "the game must not start";
    RunResult check = SceneCheck(content.string());
    EXPECT_EQ(check.code, 2) << check.err;

    // Both programs must report the problem alike: the message on one line, the file name on one
    // line, and no summary line with "has errors" on top.
    for (const std::string& err : {game.err, check.err}) {
        EXPECT_EQ(LinesWith(err, GetParam().message), 1) << err;
        EXPECT_EQ(LinesWith(err, GetParam().file), 1) << err;
        EXPECT_EQ(LinesWith(err, "has errors"), 0) << err;
        // The cast matters: where char is signed, a byte such as 0xFF is negative and would slip
        // under 0x80.
        EXPECT_TRUE(
            std::all_of(err.begin(), err.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << "raw bytes in: " << err;
    }
    EXPECT_EQ(LinesWith(check.err, "error:"), 1) << check.err;
    // Removing the parent folder also takes the checker's error file, which lies beside the data
    // folder.
    fs::remove_all(content.parent_path());
}

INSTANTIATE_TEST_SUITE_P(
    Content, BrokenContent,
    testing::Values(
        // The knight is only loaded by the game scene, after the loading scene is up.
        Broken{"a setting of the wrong type in a later scene's template",
               [](const fs::path& c) {
                   // The 1 in the expected path counts from zero, so it points at the second
                   // component.
                   Replace(c / "templates/enemies/Enemy_knight.json", "\"attackRange\": 55",
                           "\"attackRange\": \"far\"");
               },
               "Enemy_knight.json",
               "/components/1/attackRange: expected a whole number, got the text \"far\""},
        // Copied by name during play only: nothing in a scene refers to it.
        Broken{"a truncated template loaded by name",
               [](const fs::path& c) {
                   const fs::path f = c / "templates/effects/FireAbility.json";
                   std::string text = Read(f);
                   Write(f, text.substr(0, text.size() / 2));
               },
               "FireAbility.json", "malformed JSON"},
        Broken{"children nested thousands deep",
               [](const fs::path& c) { Write(c / "templates/effects/Deep.json", Nested(5000)); }, "Deep.json",
               "nested more than 200 levels deep"},
        Broken{"children nested past the object limit",
               [](const fs::path& c) { Write(c / "templates/effects/Deep.json", Nested(80)); }, "Deep.json",
               "objects nested more than 64 deep"},
        Broken{"a key twice in one object",
               [](const fs::path& c) {
                   Replace(c / "templates/enemies/Enemy_knight.json", "\"ID\": 0,", "\"ID\": 0, \"ID\": 1,");
               },
               "Enemy_knight.json", "/components/1/ID: the key \"ID\" comes twice"},
        Broken{"a layer beyond any whole number the game keeps",
               [](const fs::path& c) {
                   Replace(c / "templates/enemies/Humanoid.json", "\"layer\": 11", "\"layer\": 4000000000");
               },
               "Humanoid.json", "/layer: expected a whole number in -2147483648..2147483647, got 4000000000"},
        // Finite, but the physics engine's area sums overflow with it.
        Broken{"a position far beyond the world",
               [](const fs::path& c) {
                   Write(c / "templates/effects/Far.json",
                         R"({"position": [3e38, 3e38], "components": [{"type": "BoxCollider2D"}]})");
               },
               "Far.json", "/position: expected values in -1000000..1000000"},
        Broken{"bytes that are not text in a key",
               [](const fs::path& c) {
                   // The expected message holds the bad byte spelled out as a backslash, x and FF,
                   // which also keeps the line within the ASCII check of the test.
                   Replace(c / "templates/enemies/Enemy_knight.json", "\"turnBeforeAttack\"",
                           "\"turn\xff\x1b[2J\"");
               },
               "Enemy_knight.json", "\\xFF"},
        Broken{"a picture that declares a huge size",
               [](const fs::path& c) {
                   Replace(c / "sprites/effects/effects_flame.svg", "width=\"6\" height=\"8\"",
                           "width=\"100000\" height=\"100000\"");
               },
               "effects_flame.svg", "the SVG declares 100000x100000; a picture is at most 4096 units a side"},
        Broken{"a picture that is not well-formed",
               [](const fs::path& c) {
                   const fs::path f = c / "sprites/effects/effects_flame.svg";
                   std::string text = Read(f);
                   Write(f, text.substr(0, text.size() - 10));
               },
               "effects_flame.svg", "not well-formed XML"}),
    [](const testing::TestParamInfo<Broken>& i) {
        // GoogleTest accepts only letters, digits and underscores here, and names must be unique:
        // "a key twice in one object" becomes a_key_twice_in_one_object. Two descriptions that
        // differ only in punctuation would collide.
        std::string n = i.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// Pictures that nothing loads before play, or that load but are broken only when drawn: scene-check
// reads and draws every one.
struct BadPicture {
    const char* file;  // under sprites/
    // A std::string rather than a C string, because the PNG bytes contain zeros.
    std::string bytes;
    const char* message;
};
class BrokenPicture : public testing::TestWithParam<BadPicture> {};

TEST_P(BrokenPicture, IsAnErrorOfSceneCheck) {
    const fs::path content = FreshDir("content-picture") + "/data";
    fs::copy(fs::path(BB_TEST_SOURCE_DIR) / "data", content, fs::copy_options::recursive);
    // Overwrites a picture of the data set or adds a new one, depending on whether the name exists
    // there.
    Write(content / "sprites" / GetParam().file, GetParam().bytes);
    RunResult check = SceneCheck(content.string());
    EXPECT_EQ(check.code, 2) << check.err;
    // File and message are joined into one needle, so both must stand on the same line, in this
    // order.
    EXPECT_EQ(LinesWith(check.err, std::string(GetParam().file) + ": " + GetParam().message), 1) << check.err;
    EXPECT_EQ(LinesWith(check.err, "error:"), 1) << check.err;
    fs::remove_all(content.parent_path());
}

// Builds only the signature and the start of the header chunk, with no checksum or pixel data, so
// the size has to be judged from the header alone.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The explicit length keeps the zero bytes, at which a plain literal would end. The chunk
    // length 0x0d is 13: eight bytes of width and height plus the five appended last.
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Highest byte first, as PNG stores numbers: 100000 is 0x000186A0 and goes out as 00 01 86 A0.
    for (std::uint32_t v : {width, height})
        for (int k = 3; k >= 0; --k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
    return b + std::string("\x08\x06\0\0\0", 5);
}

INSTANTIATE_TEST_SUITE_P(
    Content, BrokenPicture,
    testing::Values(
        BadPicture{"effects/effects_flame.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"8\"><g/></svg>",
                   "the SVG draws nothing"},
        BadPicture{"effects/unused_huge.png", PngHeader(100000, 100000), "the PNG is 100000x100000 pixels"}));

}  // namespace
