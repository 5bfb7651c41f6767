#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "run_game.h"

namespace fs = std::filesystem;

std::string FreshDir(const std::string& tag) {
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
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        dumps.push_back(j);
    }
    return dumps;
}
