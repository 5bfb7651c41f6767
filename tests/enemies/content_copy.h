#pragma once
// A copy of the shipped content folder that a test may break or retune, and a way to run the
// game's programs on it. Each copy is fresh; the caller removes it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace content_copy {

namespace fs = std::filesystem;

inline fs::path CopyContent(const std::string& tag) {
    const fs::path to = fs::temp_directory_path() / ("bb-content-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(to);
    fs::copy(fs::path(BB_TEST_SOURCE_DIR) / "data", to, fs::copy_options::recursive);
    return to;
}

inline std::string Slurp(const fs::path& f) {
    std::ifstream s(f);
    std::stringstream ss;
    ss << s.rdbuf();
    return ss.str();
}

/// Sets `key` of the first component of type `type` anywhere in the JSON file's object tree.
/// False when the file has no such component.
inline bool SetSetting(const fs::path& file, const std::string& type, const std::string& key,
                       const nlohmann::json& value) {
    nlohmann::json j = nlohmann::json::parse(Slurp(file));
    bool done = false;
    auto visit = [&](auto& self, nlohmann::json& node) -> void {
        if (done) return;
        if (node.is_object()) {
            if (node.contains("components") && node["components"].is_array())
                for (auto& c : node["components"])
                    if (c.is_object() && c.value("type", "") == type) {
                        c[key] = value;
                        done = true;
                        return;
                    }
            for (auto& [k, v] : node.items()) self(self, v);
        } else if (node.is_array()) {
            for (auto& v : node) self(self, v);
        }
    };
    visit(visit, j);
    if (done) std::ofstream(file) << j.dump(2);
    return done;
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Output {
    int exitCode = -1;
    std::string out;  // standard output and standard error, in that order
};

/// Runs one of the game's programs (built next to the game) with `args`, `input` on its standard input.
inline Output RunProgram(const std::string& program, const std::string& args, const std::string& input = "") {
    const fs::path bin = fs::path(BB_GAME_BINARY).parent_path() / program;
    const fs::path dir = fs::temp_directory_path() / ("bb-program-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in") << input;
    const std::string cmd = Quote(bin.string()) + " " + args + " <" + Quote((dir / "in").string()) + " >" +
                            Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string());
    const int status = std::system(cmd.c_str());
    Output o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = Slurp(dir / "out") + Slurp(dir / "err");
    fs::remove_all(dir);
    return o;
}

}  // namespace content_copy
