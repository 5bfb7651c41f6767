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
            list.push_back({{"ID", e.ID},
                            {"type", e.type().name},
                            {"position", {p.x, p.y}},
                            {"isHit", e.isHit},
                            {"isDead", e.isDead},
                            {"isEscaping", e.isEscaping},
                            {"isRunning", e.isRunning},
                            {"toLeft", e.toLeft},
                            {"freezeTime", e.freezeTime}});
        });
        out["enemies"] = std::move(list);
    });
}
