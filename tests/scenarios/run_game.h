#pragma once
// Runs the real game binary headless with a script, as players' testers and CI do.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/SerializableData.h"
#include "support/run_program.h"

/// Exit code, dumps on standard output (one JSON object each) and the log on standard error.
using GameRun = testsupport::ProgramRun;

/// Seconds of real time a run may take before it counts as hung (longer runs say so).
inline constexpr double kRunGameTimeLimit = 30;

/// `args` go after --headless; `script` is fed on standard input. A run still going after
/// `seconds` is killed and fails the test.
GameRun RunGame(const std::vector<std::string>& args, const std::string& script,
                double seconds = kRunGameTimeLimit);
/// A fresh empty folder under the temp folder, for --data-dir or --content.
std::string FreshDir(const std::string& tag);
/// One JSON object per line of `out` (the driver's dumps); a line that is not JSON fails the test.
std::vector<nlohmann::json> Dumps(const std::string& out);

/// The save record in `file` as the game reads it; a file it cannot read fails the test.
SerializableData ReadSaveFile(const std::string& file);

/// A point in viewport fractions.
struct UiPoint {
    double x = -1, y = -1;
};
/// The centre of a shown button or finger-down receiver named `path` in a dump's `ui`; (-1, -1)
/// when it is not shown.
UiPoint UiCenter(const nlohmann::json& dump, const std::string& path);
/// A driver line for the finger: `verb` is "down" or "move".
std::string FingerLine(const char* verb, UiPoint p);

constexpr const char* kStartButton = "UI/MainMenu/StartButton";
constexpr const char* kResumeCircle = "UI/PauseMenu/CircleButton";
constexpr const char* kMusicButton = "UI/Bar/MuteBar/MusicButton";
constexpr const char* kSoundButton = "UI/Bar/MuteBar/SoundButton";
constexpr const char* kTableClose = "UI/GameOver/Table/Close";
constexpr const char* kChallengesButton = "UI/MainMenu/ChallengesButton";
constexpr const char* kChallengesClose = "UI/MainMenu/ChallengesTable/Close";
constexpr const char* kPauseQuit = "UI/PauseMenu/Quit";
constexpr const char* kQuitYes = "UI/PauseMenu/AreYouSure/Yes";
/// The stream narrowed to the types a seeded scenario was written for (`--set` arguments), so
/// that types joining the game do not move its draws.
constexpr const char* kFootSoldiers = "spawn.types=Enemy_knight,Enemy_lancer,Enemy_axe,Enemy_greatLancer";
constexpr const char* kMeleeTypes =
    "spawn.types=Enemy_knight,Enemy_lancer,Enemy_axe,Enemy_greatLancer,Enemy_noble,Enemy_jester";
/// Every type the game had before the stealth types joined, in the spawner's order.
constexpr const char* kTenTypes =
    "spawn.types=Enemy_knight,Enemy_lancer,Enemy_axe,Enemy_greatLancer,Enemy_noble,Enemy_jester,Enemy_"
    "demoltion,"
    "Enemy_pourer,Enemy_Archer,Enemy_boomerang";
/// Seconds from launch until the menu's buttons are shown, past the title.
constexpr double kMenuShown = 6;
/// Where the menu's button `path` sits once the title has risen, from a probe run with `args`.
UiPoint MenuButton(const std::vector<std::string>& args, const std::string& path);
/// As a player starts a run: the finger goes down on the start button and holds.
/// The run is on 2 s later (give the script a little more).
std::string HoldStart(UiPoint start);
/// A tap on `p`: down, one frame, up, and a moment for the click to land.
std::string TapLine(UiPoint p);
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
