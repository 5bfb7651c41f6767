/*
 * Keeps one component per world that, from Awake() on, supplies the "effects" part of a dump
 * through a callback. The callback counts living objects by walking the world, while the totals
 * are plain members that effects raise through In(), so the two can differ.
 */
#include "effects/EffectsDump.h"

#include <nlohmann/json.hpp>

#include "effects/ExplosionController.h"
#include "effects/FireAbilityDebrisController.h"
#include "effects/ShadowAbilityObject.h"
#include "effects/ShockwaveScript.h"
#include "platform/World.h"

EffectsDump& EffectsDump::In(eng::World& world) {
    if (EffectsDump* d = world.FindObjectOfType<EffectsDump>(true)) return *d;
    return *world.CreateObject("EffectsDump")->AddComponent<EffectsDump>();
}

void EffectsDump::Awake() {
    // The callback reads this component's counters through the captured pointer, so it depends on
    // the component still existing when a dump is made.
    world().AddDumpSection(this, [this](nlohmann::json& out) {
        eng::World& w = world();
        nlohmann::json shadows = nlohmann::json::array();
        w.ForEach<ShadowAbilityObject>([&](ShadowAbilityObject& s) {
            const eng::Vec3 p = s.transform().position();
            shadows.push_back(
                {{"position", {p.x, p.y}}, {"hasTurnedBack", s.hasTurnedBack}, {"targetX", s.targetX}});
        });
        // Recounted from zero for each dump, unlike the running totals.
        int fire = 0, blasts = 0, rings = 0;
        w.ForEach<FireAbilityDebrisController>([&](FireAbilityDebrisController&) { ++fire; });
        w.ForEach<ExplosionController>([&](ExplosionController&) { ++blasts; });
        w.ForEach<ShockwaveScript>([&](ShockwaveScript&) { ++rings; });
        out["effects"] = {{"shadows", std::move(shadows)},
                          {"fireDebris", fire},
                          {"explosions", blasts},
                          {"shockRings", rings},
                          {"shadowsMade", shadowsMade},
                          {"shadowBlasts", shadowBlasts},
                          {"fireDebrisMade", fireDebrisMade},
                          {"explosionsMade", explosionsMade}};
    });
}
