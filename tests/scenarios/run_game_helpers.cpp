/*
 * Launches the game with a script of text lines and turns what it prints into JSON dumps for tests
 * to check. The script builders only return text, so nothing happens until the joined lines go
 * through RunGame, whose output Dumps then parses. MenuButton differs: it spends a whole probe run
 * on finding a button. Failed checks here use EXPECT, so the helpers still return a value and the
 * caller goes on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/SaveAndLoad.h"
#include "run_game.h"

namespace fs = std::filesystem;

std::string FreshDir(const std::string& tag) {
    // The process id keeps test processes apart, but reusing a tag within one process wipes the
    // earlier folder.
    fs::path p = fs::temp_directory_path() / ("bb-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

GameRun RunGame(const std::vector<std::string>& args, const std::string& script, double seconds) {
    std::vector<std::string> argv = {BB_GAME_BINARY, "--headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--script", "-"});
    GameRun r = testsupport::RunProgram(argv, script, seconds);
    EXPECT_FALSE(r.timedOut) << "the game was still running after " << seconds * testsupport::TimeLimitScale()
                             << " s; its log:\n"
                             << r.err;
    return r;
}

std::vector<nlohmann::json> Dumps(const std::string& out) {
    std::vector<nlohmann::json> dumps;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a bad or empty line parses to a discarded value, which fails the
        // check yet is still added.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        dumps.push_back(j);
    }
    return dumps;
}

SerializableData ReadSaveFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto d = SaveAndLoad::Deserialize(bytes);
    EXPECT_TRUE(d.ok()) << file << ": " << d.error();
    return d.ok() ? *d : SerializableData{};
}

UiPoint UiCenter(const nlohmann::json& dump, const std::string& path) {
    for (const char* list : {"buttons", "receivers"})
        for (const auto& b : dump["ui"][list])
            if (b["path"] == path && b["rect"].is_array()) {
                // Opposite corners as x, y, x, y: [0.4, 0.2, 0.6, 0.3] gives (0.5, 0.25).
                const auto& r = b["rect"];
                return {(r[0].get<double>() + r[2].get<double>()) / 2,
                        (r[1].get<double>() + r[3].get<double>()) / 2};
            }
    return {};
}

std::string FingerLine(const char* verb, UiPoint p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %.4f %.4f\n", verb, p.x, p.y);
    return buf;
}

UiPoint MenuButton(const std::vector<std::string>& args, const std::string& path) {
    GameRun r = RunGame(args, "wait " + std::to_string(kMenuShown) + "\ndump\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> d = Dumps(r.out);
    // Calling back() on an empty vector is undefined, so no dumps becomes (-1, -1) and fails the
    // check below.
    const UiPoint p = d.empty() ? UiPoint{} : UiCenter(d.back(), path);
    EXPECT_GE(p.x, 0) << path << " is not shown";
    return p;
}

std::string HoldStart(UiPoint start) {
    // No "up" follows, so later move lines drag a finger that is still down.
    return FingerLine("down", start);
}

std::string TapLine(UiPoint p) {
    return FingerLine("down", p) + "frames 1\nup\nwait 0.1\n";
}

std::string Move(float x, float y) {
    char buf[64];
    // Move(34, 20) writes "move 0.6214 0.2500".
    std::snprintf(buf, sizeof buf, "move %.4f %.4f\n", ViewX(x), ViewY(y));
    return buf;
}

std::string Repeat(const std::string& lines, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += lines;
    return s;
}
