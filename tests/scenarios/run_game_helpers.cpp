#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_game.h"

namespace fs = std::filesystem;

std::string FreshDir(const std::string& tag) {
    fs::path p = fs::temp_directory_path() / ("bb-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

GameRun RunGame(const std::vector<std::string>& args, const std::string& script) {
    std::string dir = FreshDir("run");
    std::string in = dir + "/script", out = dir + "/out", err = dir + "/err";
    std::ofstream(in) << script;
    std::string cmd = Quote(BB_GAME_BINARY) + " --headless";
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " --script - <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
    GameRun r;
    int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& f) {
        std::ifstream s(f);
        std::stringstream ss;
        ss << s.rdbuf();
        return ss.str();
    };
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove_all(dir);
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

std::string Move(float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "move %.4f %.4f\n", ViewX(x), ViewY(y));
    return buf;
}

std::string Repeat(const std::string& lines, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += lines;
    return s;
}
