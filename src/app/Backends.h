#pragma once
// Which backends a world gets: the headless ones always work; the window, renderer and sound
// device need a display and a sound card.
#include <string>

namespace eng {
class World;
}
struct GameOptions;

/// Adds every system the game needs. With options.headless off it tries to open a window and
/// returns true when it did; otherwise (or when that fails, `why` says why) it installs the
/// headless systems and returns false.
bool InstallBackends(eng::World& world, const GameOptions& options, std::string& why);
/// Runs frames until the window is closed; returns the exit code.
int RunWindowLoop(eng::World& world, const GameOptions& options);
