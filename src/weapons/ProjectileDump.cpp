/*
 * Adds one section to a world's dump, holding its arrows, its boomerangs and the count of missed
 * arrows. EnsureIn creates the component that owns the section, and its Awake registers a
 * callback. The two lists are built afresh from the world whenever that callback runs, so the
 * missed count is the only thing kept between dumps.
 */
#include "weapons/ProjectileDump.h"

#include <nlohmann/json.hpp>

#include "platform/World.h"
#include "weapons/ArrowController.h"
#include "weapons/BoomerangController.h"

void ProjectileDump::EnsureIn(eng::World& world) {
    // A repeat call ends here, so the section is not registered twice and missedArrows keeps
    // counting on one instance.
    if (world.FindObjectOfType<ProjectileDump>(true)) return;
    world.CreateObject("ProjectileDump")->AddComponent<ProjectileDump>();
}

void ProjectileDump::Awake() {
    // Capturing this rather than a copy lets the callback read missedArrows as it is at dump time,
    // not as it was in Awake.
    world().AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json arrows = nlohmann::json::array();
        world().ForEach<ArrowController>([&](ArrowController& a) {
            const eng::Vec3 p = a.transform().position();
            // "stuck" comes from the hierarchy, not from a flag: StickToPlayer hangs a weapon
            // directly under the player, so only the immediate parent's tag is tested.
            arrows.push_back(
                {{"position", {p.x, p.y}},
                 {"angle", a.transform().angle2D()},
                 {"ID", a.ID},
                 {"canAttack", a.canAttack},
                 {"ricochetAbility", a.ricochetAbility},
                 {"hurtsEnemies", a.hurtsEnemies},
                 {"stuck", a.object().parent() != nullptr && a.object().parent()->CompareTag("Player")}});
        });
        nlohmann::json boomerangs = nlohmann::json::array();
        world().ForEach<BoomerangController>([&](BoomerangController& b) {
            const eng::Vec3 p = b.transform().position();
            // Without an enemy the boomerang's own position stands in, so "thrower" is a
            // coordinate pair either way.
            const eng::Vec3 t = b.enemy ? b.enemy->transform().position() : p;
            boomerangs.push_back({{"position", {p.x, p.y}},
                                  {"thrower", {t.x, t.y}},
                                  {"ID", b.ID},
                                  {"layer", b.object().layer()},
                                  {"canAttack", b.canAttack},
                                  {"isConnected", b.isConnected},
                                  {"canConnect", b.canConnect},
                                  {"isDropped", b.isDropped},
                                  {"isAbilityActive", b.isAbilityActive},
                                  {"enemiesKilled", b.enemiesKilled},
                                  {"throws", b.throws},
                                  {"catches", b.catches}});
        });
        out["projectiles"] = {{"arrows", std::move(arrows)},
                              {"boomerangs", std::move(boomerangs)},
                              {"missedArrows", missedArrows}};
    });
}
