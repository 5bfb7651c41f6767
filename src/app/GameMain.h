#pragma once
// The game's command line:
//   game [--headless] [--seed N] [--data-dir DIR] [--content DIR] [--script FILE|-]
//        [--frame-step SECONDS] [--scene INDEX] [--sample] [--log-level debug|info|warning|error]
//        [--after SECONDS] [--set NAME=VALUE]...
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class World;
}

struct GameOptions {
    bool headless = false;
    std::uint32_t seed = 1;
    std::string dataDir;     // where the save file lives
    std::string contentDir;  // scenes, templates and assets
    std::string script;      // "-" for standard input
    double frameStep = 1.0 / 60.0;
    int scene = 0;        // build index to start with
    bool sample = false;  // start with the sample scene for contributors (the build list's "sample")
    bool help = false;
    /// Driver settings (as the script's `set`), in order: those without an `after` once the first
    /// scene is up, the others when that much game time has passed since start-up.
    struct TimedSet {
        double after = 0;
        std::string name, value;
    };
    std::vector<TimedSet> sets;
};

/// Parses argv; false with `error` on a bad argument.
bool ParseGameOptions(const std::vector<std::string>& args, GameOptions& out, std::string& error);
std::string GameUsage();
/// data/ next to the sources in a developer build, else next to the executable.
std::filesystem::path DefaultContentDir(const char* argv0);
/// Makes a world set up as the options say (storage, content, backends) with its first scene
/// loaded. Returns nullptr and logs why when the content is broken. Turns options.headless on
/// when no window could open.
std::unique_ptr<eng::World> MakeGameWorld(GameOptions& options, const char* argv0);
int GameMain(int argc, char** argv);
