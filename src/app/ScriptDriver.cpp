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

int ScriptDriver::Fail(int lineNumber, const std::string& message) {
    err_ << "script line " << lineNumber << ": " << message << "\n";
    return 2;
}

void ScriptDriver::Frames(long count) {
    for (long i = 0; i < count; ++i) world_.Tick(frameStep_);
}

void ScriptDriver::Dump() {
    nlohmann::json j = nlohmann::json::object();
    world_.Dump(j);
    out_ << j.dump() << "\n";
    out_.flush();
}

namespace {
bool ParseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    std::istringstream in(s);
    in >> v;
    return !in.fail() && in.eof() && std::isfinite(v);
}
}  // namespace

int ScriptDriver::RunLine(const std::string& raw, int n) {
    std::string line = raw;
    if (auto hash = line.find('#'); hash != std::string::npos && line.find_first_not_of(" \t") == hash)
        return 0;
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    if (w.empty()) return 0;
    const std::string& cmd = w[0];
    auto args = [&](std::size_t k) { return w.size() == k + 1; };
    double a = 0, b = 0;

    if (cmd == "wait") {
        if (!args(1) || !ParseNumber(w[1], a) || a < 0) return Fail(n, "usage: wait SECONDS (a number >= 0)");
        Frames(std::lround(a / frameStep_));
    } else if (cmd == "frames") {
        if (!args(1) || !ParseNumber(w[1], a) || a < 0 || a != std::floor(a))
            return Fail(n, "usage: frames N (a whole number >= 0)");
        Frames(static_cast<long>(a));
    } else if (cmd == "down" || cmd == "move") {
        if (!args(2) || !ParseNumber(w[1], a) || !ParseNumber(w[2], b))
            return Fail(n, "usage: " + cmd + " X Y (viewport fractions, 0..1 from the bottom left)");
        eng::Input& input = world_.input();
        eng::Vec2 p = input.ViewportToScreen({static_cast<float>(a), static_cast<float>(b)});
        bool down = cmd == "down";
        if (down && fingerDown_) return Fail(n, "the finger is already down");
        if (!down && !fingerDown_)
            input.QueueMouseMove(p);  // a hovering mouse on desktop
        else
            input.QueueFinger(down, false, p);
        if (down) fingerDown_ = true;
    } else if (cmd == "up") {
        if (!args(0)) return Fail(n, "usage: up");
        if (!fingerDown_) return Fail(n, "the finger is not down");
        eng::Input& input = world_.input();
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
        std::vector<eng::Ref<eng::Component>> comps;
        for (auto& c : o->components()) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->isActiveAndEnabled()) c->OnPointerDown(ev);
        for (auto& c : comps)
            if (c && c->isActiveAndEnabled()) c->OnPointerUp(ev);
        for (auto& c : comps)
            if (c && c->isActiveAndEnabled()) c->OnPointerClick(ev);
    } else if (cmd == "set") {
        if (w.size() < 3) return Fail(n, "usage: set NAME VALUE");
        std::string value = line.substr(line.find(w[1]) + w[1].size());
        value.erase(0, value.find_first_not_of(" \t"));
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        int r = world_.ApplyTestSetting(w[1], value);
        if (r == 1) return Fail(n, "unknown setting '" + w[1] + "'");
        if (r == 2) return Fail(n, "bad value '" + value + "' for '" + w[1] + "'");
    } else if (cmd == "screenshot") {
        if (!args(1)) return Fail(n, "usage: screenshot FILE.png");
        std::string error;
        if (!world_.Screenshot(w[1], error)) err_ << "screenshot: " << error << "\n";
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
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (int r = RunLine(line, n)) return r;
    }
    return 0;
}
