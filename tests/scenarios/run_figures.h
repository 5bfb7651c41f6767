#pragma once
// Figures of a run read from one driver dump: life lost and kills by enemy type, sounds started.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

namespace runfig {

/// Life the body lost to enemy type `id`.
inline float Damage(const nlohmann::json& d, int id) {
    return d["player"]["damageTaken"][static_cast<std::size_t>(id)].get<float>();
}
/// Life the body lost to every type.
inline float DamageSum(const nlohmann::json& d) {
    const std::vector<float> v = d["player"]["damageTaken"];
    return std::accumulate(v.begin(), v.end(), 0.0f);
}
/// Kills of enemy type `id` this run.
inline int Kills(const nlohmann::json& d, int id) {
    return d["gameController"]["currentEnemiesKilled"][static_cast<std::size_t>(id)].get<int>();
}
/// How often the clip named `clip` was started.
inline int Started(const nlohmann::json& d, const std::string& clip) {
    const auto& s = d["audio"]["started"];
    return s.contains(clip) ? s[clip].get<int>() : 0;
}

}  // namespace runfig
