/*
 * Makes a charging enemy whose attack only starts the base class's WaitToRunAgain routine, while a
 * separate call to EscapeAfterAttack turns it to flight.
 */
#include "enemies/Enemy_greatLancer.h"

#include <vector>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/ParticleSystem.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_greatLancer>("Enemy_greatLancer");

}  // namespace

void Enemy_greatLancer::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("isNoble", isNoble);
}

void Enemy_greatLancer::Init() {
    EnemyController::Init();
    if (!isAmbient) return;
    // Scenery lancers crossing the menu carry no dust or sparks.
    std::vector<eng::ParticleSystem*> systems;
    object().GetComponentsInChildren(systems, true);
    for (eng::ParticleSystem* p : systems) world().Destroy(p);
}

void Enemy_greatLancer::Attack() {
    StartRoutine(WaitToRunAgain());
}

void Enemy_greatLancer::EscapeAfterAttack() {
    // Set before RunSomewhere, so the base movement code already finds the lancer escaping when it
    // runs.
    isEscaping = true;
    RunSomewhere();
}
