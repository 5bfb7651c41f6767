#pragma once
// The scripted driver: runs the game headless from lines such as
//   wait 1.5 | frames 10 | down 0.5 0.5 | move 0.6 0.5 | up | key back | click Canvas/Play
//   set NAME VALUE | screenshot out.png | dump
// Finger positions are viewport fractions from the bottom left. A '#' at the start of a line or
// after a blank starts a comment; a byte-order mark before the first line is skipped. A bad line
// (also an hour or more of game time, a finger far off the screen, a failed screenshot) stops
// the run with its line number (exit code 2).
#include <iosfwd>
#include <string>

namespace eng {
class World;
}

class ScriptDriver {
public:
    ScriptDriver(eng::World& world, std::ostream& out, std::ostream& err, double frameStep);

    /// 0 to go on; 2 for a bad line (the message is written to err).
    int RunLine(const std::string& line, int lineNumber);
    /// Runs every line; stops at the first bad one.
    int Run(std::istream& in);
    void Frames(long count);
    void Dump();

private:
    int Fail(int lineNumber, const std::string& message);
    eng::World& world_;
    std::ostream& out_;
    std::ostream& err_;
    double frameStep_;
    bool fingerDown_ = false;
};
