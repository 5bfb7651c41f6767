#pragma once
// What the melee scenarios share: the enemies of a dump as the tests read them, and the swipe
// that smashes one standing at a known place.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace melee_scenario {

struct Soldier {
    int ID = -1;
    std::string type;
    float x = 0, y = 0;
    bool isHit = false, isDead = false, isEscaping = false;
    float freezeTime = 0;
    nlohmann::json entry;  // the dump's whole entry, with the type's own state
};

inline std::vector<Soldier> Soldiers(const nlohmann::json& dump) {
    std::vector<Soldier> out;
    if (!dump.contains("enemies")) return out;
    for (const auto& e : dump["enemies"])
        out.push_back({e["ID"], e["type"], e["position"][0], e["position"][1], e["isHit"], e["isDead"],
                       e["isEscaping"], e["freezeTime"], e});
    return out;
}

/// A swipe along a floor through x: from its left, 13 units a frame (the body follows at
/// 650 units/s), out to the screen's right edge; `y` 12 sweeps the ground, 72 the balcony.
inline std::string SwipeThrough(float x, float y = 12) {
    std::string script = Move(x - 52, y) + "wait 0.1\n";
    for (float at = x - 40; at < 139; at += 13) script += Move(at, y) + "frames 1\n";
    return script;
}

}  // namespace melee_scenario
