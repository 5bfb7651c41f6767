#pragma once
// Runs the real game binary headless with a script, as players' testers and CI do.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::string out;  // standard output: one JSON object per dump
    std::string err;
};

/// `args` go after --headless; `script` is fed on standard input.
GameRun RunGame(const std::vector<std::string>& args, const std::string& script);
/// A fresh empty folder under the temp folder, for --data-dir or --content.
std::string FreshDir(const std::string& tag);
/// One JSON object per line of `out` (the driver's dumps); a line that is not JSON fails the test.
std::vector<nlohmann::json> Dumps(const std::string& out);

/// The arena scene's camera: 280 x 140 units about (0, 55). Viewport fractions for world units.
inline float ViewX(float x) {
    return (x + 140) / 280;
}
inline float ViewY(float y) {
    return (y + 15) / 140;
}
/// A finger move to the arena point (x, y), in world units.
std::string Move(float x, float y);
/// `lines` written `times` times.
std::string Repeat(const std::string& lines, int times);
