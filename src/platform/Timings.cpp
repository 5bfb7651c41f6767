/*
 * Keeps a stack of open phases and one time stamp, and charges the time between two switches to
 * the phase that was innermost. With a 10 ms outer scope around a 4 ms inner one, the outer phase
 * gets 6 ms and the inner 4. All scopes share the one state behind S(), so they must close in the
 * reverse order of opening.
 */
#include "platform/Timings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace eng::timings {

namespace {
using Clock = std::chrono::steady_clock;

struct Phase {
    std::string name;
    Clock::duration self{};
    long count = 0;
};

struct State {
    bool on = false;
    std::vector<Phase> phases;
    std::vector<std::size_t> open;  // indices into phases, innermost last
    Clock::time_point since;        // when the innermost open phase last resumed
};

State& S() {
    static State s;
    return s;
}

// Gives an index, not a reference, because adding a phase may move the vector's elements.
std::size_t IndexOf(std::string_view name) {
    auto& p = S().phases;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i].name == name) return i;
    p.push_back({std::string(name), {}, 0});
    return p.size() - 1;
}

// Charges the time since the last switch to the innermost open phase.
void Charge(Clock::time_point now) {
    State& s = S();
    if (!s.open.empty()) s.phases[s.open.back()].self += now - s.since;
    s.since = now;
}
}  // namespace

void Enable(bool on) {
    S().on = on;
}

bool Enabled() {
    return S().on;
}

// on_ remembers the switch as it was here, so calling Enable while a scope is open cannot
// unbalance the pushes and pops.
Scope::Scope(std::string_view phase) : on_(S().on) {
    if (!on_) return;
    const std::size_t i = IndexOf(phase);
    Charge(Clock::now());
    ++S().phases[i].count;
    S().open.push_back(i);
}

Scope::~Scope() {
    if (!on_) return;
    // Charged before the pop, while this phase is still innermost; the outer one resumes from the
    // same instant.
    Charge(Clock::now());
    S().open.pop_back();
}

void Report(std::ostream& out) {
    Clock::duration total{};
    for (const Phase& p : S().phases) total += p.self;
    char line[160];
    for (const Phase& p : S().phases) {
        std::snprintf(line, sizeof line, "%8.2f ms  %5ld x  %s\n",
                      std::chrono::duration<double, std::milli>(p.self).count(), p.count, p.name.c_str());
        out << line;
    }
    std::snprintf(line, sizeof line, "%8.2f ms  in all\n",
                  std::chrono::duration<double, std::milli>(total).count());
    out << line;
}

}  // namespace eng::timings
