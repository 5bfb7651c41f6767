#pragma once
// Runs the real game binary headless with a script, as players' testers and CI do.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
