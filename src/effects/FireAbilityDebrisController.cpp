/*
 * Start() sets a timer that removes the fragment, and until then a collision with an object tagged
 * Enemy kills the enemy found on it or below it; Awake() adds the fragment to the world's total.
 */
#include "effects/FireAbilityDebrisController.h"

#include "effects/EffectsDump.h"
#include "enemies/EnemyController.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody2D.h"

static const bool kRegistered =
    eng::RegisterComponent<FireAbilityDebrisController>("FireAbilityDebrisController");

void FireAbilityDebrisController::Settings(eng::SettingsVisitor& s) {
    s("minLifetime", minLifetime);
    s("maxLifetime", maxLifetime);
}

void FireAbilityDebrisController::Awake() {
    ++EffectsDump::In(world()).fireDebrisMade;
}

void FireAbilityDebrisController::Start() {
    rig = GetComponent<eng::RigidBody2D>();
    StartRoutine(DestroyCounter());
}

eng::Routine FireAbilityDebrisController::DestroyCounter() {
    // The whole-number draw happens once per fragment, so its burning time is fixed from the
    // start.
    co_await eng::Seconds(static_cast<float>(world().random().Range(minLifetime, maxLifetime)));
    world().Destroy(&object());
}

void FireAbilityDebrisController::OnCollisionEnter(const eng::Collision& collision) {
    // The fragment burns on after a kill, so one piece can take several enemies.
    if (!collision.other || !collision.other->CompareTag("Enemy")) return;
    // A tagged object without an EnemyController is passed over.
    if (auto* enemy = collision.other->GetComponentInChildren<EnemyController>()) enemy->TriggerDie();
}
