/*
 * Plays a text script against a world: Run reads the lines, RunLine splits each into words and
 * acts on the first, and a failure goes through Fail, which ends the run. Only `wait` and `frames`
 * advance the game, through Frames, so input queued by `down`, `move`, `up` or `key` needs one of
 * them after it to be followed by a tick. `click` instead calls an object's components directly.
 * Whether the finger is down is remembered between lines, so presses and releases must alternate.
 */
#include "app/ScriptDriver.h"

#include <cmath>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/Input.h"
#include "platform/World.h"

ScriptDriver::ScriptDriver(eng::World& world, std::ostream& out, std::ostream& err, double frameStep)
    : world_(world), out_(out), err_(err), frameStep_(frameStep) {}

// Returns the exit code so that callers can report and leave in one statement. Messages go to the
// error stream, which keeps the output stream for dumps.
int ScriptDriver::Fail(int lineNumber, const std::string& message) {
    err_ << "script line " << lineNumber << ": " << message << "\n";
    return 2;
}

// Every tick gets the same step, however long it really takes, so game time depends on the script
// and not on the machine's speed.
void ScriptDriver::Frames(long count) {
    for (long i = 0; i < count; ++i) world_.Tick(frameStep_);
}

void ScriptDriver::Dump() {
    nlohmann::json j = nlohmann::json::object();
    world_.Dump(j);
    out_ << j.dump() << "\n";
    // Flushed so that a program reading through a pipe gets each dump while the script is still
    // running.
    out_.flush();
}

namespace {
// More game time than this on one line is a typo, and would hold the run for hours.
constexpr double kMaxSeconds = 3600;
// Finger positions may go up to a screen beyond the edges (the input layer clamps them).
constexpr double kMinFraction = -1, kMaxFraction = 2;

bool ParseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    std::istringstream in(s);
    in >> v;
    // Reaching the end of the text proves that all of it was used: `1.5x` stops at the x and is
    // refused.
    return !in.fail() && in.eof() && std::isfinite(v);
}

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The line without a trailing comment: a '#' at its start or after a blank.
std::string WithoutComment(const std::string& line) {
    // `a#b # note` keeps `a#b`, because the first '#' follows a letter; the blank before the
    // second one stays on the line.
    for (std::size_t k = 0; k < line.size(); ++k)
        if (line[k] == '#' && (k == 0 || line[k - 1] == ' ' || line[k - 1] == '\t')) return line.substr(0, k);
    return line;
}
}  // namespace

int ScriptDriver::RunLine(const std::string& raw, int n) {
    const std::string line = WithoutComment(raw);
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    if (w.empty()) return 0;
    const std::string& cmd = w[0];
    auto args = [&](std::size_t k) { return w.size() == k + 1; };
    double a = 0, b = 0;

    // At the default step of 1/60 this is 216000 frames.
    const double maxFrames = std::floor(kMaxSeconds / frameStep_);
    if (cmd == "wait") {
        if (!args(1) || !ParseNumber(w[1], a) || a < 0 || a > kMaxSeconds)
            return Fail(n, "usage: wait SECONDS (a number in 0.." + Number(kMaxSeconds) + ")");
        // Rounds to the nearest frame, so at 1/60 a wait of 0.01 runs one frame and a wait of
        // 0.005 runs none.
        Frames(std::lround(a / frameStep_));
    } else if (cmd == "frames") {
        if (!args(1) || !ParseNumber(w[1], a) || a < 0 || a != std::floor(a) || a > maxFrames)
            return Fail(n, "usage: frames N (a whole number in 0.." + Number(maxFrames) + ", an hour)");
        Frames(static_cast<long>(a));
    } else if (cmd == "down" || cmd == "move") {
        auto fraction = [&](const std::string& s, double& v) {
            return ParseNumber(s, v) && v >= kMinFraction && v <= kMaxFraction;
        };
        if (!args(2) || !fraction(w[1], a) || !fraction(w[2], b))
            return Fail(n, "usage: " + cmd + " X Y (viewport fractions, 0..1 from the bottom left; " +
                               Number(kMinFraction) + ".." + Number(kMaxFraction) + " at most)");
        eng::Input& input = world_.input();
        eng::Vec2 p = input.ViewportToScreen({static_cast<float>(a), static_cast<float>(b)});
        bool down = cmd == "down";
        if (down && fingerDown_) return Fail(n, "the finger is already down");
        // A move is legal with the finger up or down, but takes a different path: as a mouse hover
        // or as a drag of the finger.
        if (!down && !fingerDown_)
            input.QueueMouseMove(p);  // a hovering mouse on desktop
        else
            input.QueueFinger(down, false, p);
        if (down) fingerDown_ = true;
    } else if (cmd == "up") {
        if (!args(0)) return Fail(n, "usage: up");
        if (!fingerDown_) return Fail(n, "the finger is not down");
        eng::Input& input = world_.input();
        // `up` takes no position, so the release happens where the input layer last has the
        // pointer: the first touch on a phone that has one, else the mouse.
        input.QueueFinger(
            false, true,
            input.isPhone() && input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition());
        fingerDown_ = false;
    } else if (cmd == "key") {
        if (!args(1) || w[1] != "back") return Fail(n, "usage: key back");
        world_.input().QueueBack();
    } else if (cmd == "click") {
        if (!args(1)) return Fail(n, "usage: click PATH");
        eng::Object* o = world_.Find(w[1]);
        if (!o) return Fail(n, "no object at path '" + w[1] + "'");
        if (!o->activeInHierarchy()) return Fail(n, "'" + w[1] + "' is not shown");
        eng::PointerEvent ev;
        ev.screenPosition = o->transform().position().xy();
        // A handler may destroy components or change the object's list, so the loops walk a copy
        // of references and test each one again before every call.
        std::vector<eng::Ref<eng::Component>> comps;
        for (auto& c : o->components()) comps.emplace_back(c.get());
        // Every component gets the press before any gets the release, and every release comes
        // before the first click.
        for (auto& c : comps)
            if (c && c->isActiveAndEnabled()) c->OnPointerDown(ev);
        for (auto& c : comps)
            if (c && c->isActiveAndEnabled()) c->OnPointerUp(ev);
        for (auto& c : comps)
            if (c && c->isActiveAndEnabled()) c->OnPointerClick(ev);
    } else if (cmd == "set") {
        // More than three words are allowed, since a value may contain blanks.
        if (w.size() < 3) return Fail(n, "usage: set NAME VALUE");
        std::string value = line.substr(line.find(w[1]) + w[1].size());
        value.erase(0, value.find_first_not_of(" \t"));
        // Cutting off a comment leaves the blank before it: `1 # note` arrives as `1 ` and must
        // become `1`.
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        int r = world_.ApplyTestSetting(w[1], value);
        if (r == 1) return Fail(n, "unknown setting '" + w[1] + "'");
        if (r == 2) return Fail(n, "bad value '" + value + "' for '" + w[1] + "'");
    } else if (cmd == "screenshot") {
        if (!args(1)) return Fail(n, "usage: screenshot FILE.png");
        std::string error;
        if (!world_.Screenshot(w[1], error)) return Fail(n, "screenshot " + w[1] + ": " + error);
    } else if (cmd == "dump") {
        if (!args(0)) return Fail(n, "usage: dump");
        Dump();
    } else {
        return Fail(n, "unknown command '" + cmd + "'");
    }
    return 0;
}

int ScriptDriver::Run(std::istream& in) {
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the one an editor
        // shows.
        ++n;
        if (n == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // editors on Windows add one
        // getline removes only the newline, so a file with Windows line ends would otherwise keep
        // a carriage return on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first failing line ends the script, and its code becomes the result of the run.
        if (int r = RunLine(line, n)) return r;
    }
    return 0;
}
