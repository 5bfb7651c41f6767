#pragma once
// Where start-up time goes: named phases timed with scopes, reported by `game --timings`. A
// scope inside another pauses the outer one, so each phase counts only its own time and the
// phases add up to the time spent in them all. Off (and nearly free) unless enabled.
#include <chrono>
#include <ostream>
#include <string_view>

namespace eng::timings {

void Enable(bool on);
bool Enabled();

/// Times one phase from construction to destruction.
class Scope {
public:
    explicit Scope(std::string_view phase);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool on_;
};

/// One line per phase, in the order each was first met: milliseconds and how often it ran.
void Report(std::ostream& out);

}  // namespace eng::timings
