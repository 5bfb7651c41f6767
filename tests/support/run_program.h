#pragma once
// Runs another program of the build (the game, the scene checker) as a child process with a
// time limit, so a program that hangs fails its test in seconds instead of holding the whole
// test run until ctest's own limit.
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int exitCode = -1;      // -1: killed by a signal (or the time limit)
    bool timedOut = false;  // killed because it outlived its limit
    std::string out;        // standard output
    std::string err;        // standard error
};

/// Sanitizer builds run several times slower; time limits are multiplied by this.
double TimeLimitScale();

/// Runs `argv` (argv[0] is the program's path) with `input` on its standard input, killing it
/// after `seconds` (times TimeLimitScale()).
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& input, double seconds);

}  // namespace testsupport
