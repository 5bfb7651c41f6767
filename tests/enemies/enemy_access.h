#pragma once
// Opens an enemy type's settings and state to the tests that set them up and check them; the
// game itself reaches them only through the enemy's accessors.
namespace enemy_access {

template <class Base>
struct Exposed : Base {
    using Base::abilityIndex, Base::anim, Base::attackRange, Base::audioCont, Base::baseRunningSpeed,
        Base::bodyCol, Base::canAttack, Base::canRun, Base::climbSpeed, Base::col, Base::collisionPower,
        Base::electricEffect, Base::electricReach, Base::electricShockSound, Base::escapeScreams,
        Base::fireAbilityDebris, Base::fireAbilityEffect, Base::fireAbilityMarker, Base::fireAbilitySound,
        Base::fireBlastRadius, Base::fireChance, Base::fireDebrisForce, Base::freezeDuration,
        Base::freezeEffect, Base::freezeTime, Base::gameCont, Base::gameOver, Base::groundDrag,
        Base::hasAttacked, Base::hitEffect, Base::hitSounds, Base::ID, Base::isAmbient, Base::isDead,
        Base::isElectricAbilityActive, Base::isEscaping, Base::isFireAbilityActive, Base::isHit,
        Base::isImmortal, Base::isOutOfScreen, Base::isRunning, Base::isSecondFloor, Base::isTower,
        Base::joints, Base::levelBoundary, Base::maxCollisionPower, Base::minPushingForce,
        Base::otherDestination, Base::player, Base::rig, Base::rigs, Base::rotateHelper, Base::runningSpeed,
        Base::secondFloorHeight, Base::spawnCont, Base::timeFactor, Base::toLadder, Base::toLeft,
        Base::toSomewhereElse, Base::turnBeforeAttack;
    using Base::Drop, Base::ElectricDeath, Base::Escape, Base::FireAbility, Base::FireExplosion,
        Base::JumpOnPlayer, Base::Ragdoll, Base::Run, Base::RunSomewhere, Base::Sprites, Base::TriggerAttack,
        Base::Turn;
};

}  // namespace enemy_access

#include <nlohmann/json.hpp>
#include <vector>

#include "enemies/EnemyController.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace enemy_access {

/// Gives an enemy built in code the sounds, effects and limb references that the shipped
/// knight's template names, read through the enemy's own settings as the loader reads them.
/// Limb paths the test rig lacks stay empty; a world without the knight's template changes nothing.
inline void ApplyTemplateNames(eng::World& w, EnemyController& enemy) {
    const eng::Template* knight = w.resources().Get<eng::Template>("Enemy_knight");
    const nlohmann::json* entry = knight ? knight->Entry() : nullptr;
    if (!entry || !entry->contains("components")) return;
    static const std::vector<const char*> kNames = {
        "fireAbilitySound", "escapeScreams",     "hitSounds",         "electricShockSound",
        "hitEffect",        "fireAbilityEffect", "fireAbilityDebris", "electricEffect",
        "freezeEffect",     "bodyCol",           "rotateHelper"};
    for (const nlohmann::json& c : (*entry)["components"]) {
        if (c.value("type", "") != "Enemy_knight") continue;
        nlohmann::json names = nlohmann::json::object();
        for (const char* n : kNames)
            if (c.contains(n)) names[n] = c[n];
        std::vector<eng::LoadError> errors;
        eng::LoadContext ctx;
        ctx.file = "test";
        ctx.errors = &errors;
        ctx.resources = &w.resources();
        ctx.world = &w;
        eng::SettingsVisitor reader = eng::SettingsVisitor::Reader(names, ctx, "");
        enemy.Settings(reader);
        for (auto& ref : ctx.pendingRefs)
            if (eng::Object* o = enemy.object().Find(ref.objectPath)) ref.assign(o);
    }
}

}  // namespace enemy_access
