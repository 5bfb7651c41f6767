/*
 * Adds an "enemies" array to the world's dump, one entry per EnemyController found, filled from
 * its public getters and then by the type's own DumpState.
 */
#include "enemies/EnemyDump.h"

#include <nlohmann/json.hpp>

#include "enemies/EnemyController.h"
#include "platform/World.h"

void EnemyDump::EnsureIn(eng::World& world) {
    if (world.FindObjectOfType<EnemyDump>(true)) return;
    world.CreateObject("EnemyDump")->AddComponent<EnemyDump>();
}

void EnemyDump::Awake() {
    world().AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json list = nlohmann::json::array();
        world().ForEach<EnemyController>([&](EnemyController& e) {
            const eng::Vec3 p = e.transform().position();
            // Pairs led by a string make a JSON object; {p.x, p.y} has no string and becomes a
            // two-number array.
            nlohmann::json entry = {{"ID", e.GetID()},
                                    {"type", e.type().name},
                                    {"position", {p.x, p.y}},
                                    {"isHit", e.GetIsHit()},
                                    {"isDead", e.GetIsDead()},
                                    {"isEscaping", e.GetIsEscaping()},
                                    {"isRunning", e.GetIsRunning()},
                                    {"toLeft", e.GetToLeft()},
                                    {"freezeTime", e.GetFreezeTime()},
                                    {"abilityIndex", e.GetAbilityIndex()},
                                    {"isFireAbilityActive", e.GetIsFireAbilityActive()}};
            // Comes after the shared keys, so a type that writes "ID" again replaces the shared
            // value.
            e.DumpState(entry);
            list.push_back(std::move(entry));
        });
        // Set outside the walk, so a world without enemies gives an empty array, not a missing
        // key.
        out["enemies"] = std::move(list);
    });
}
