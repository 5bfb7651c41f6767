/*
 * Handles a single strike: the first armed contact with the player does the damage, fixes the
 * spear in him and tells the lancer to escape, after which this component removes itself.
 */
#include "weapons/GreatSpearController.h"

#include "audio/AudioController.h"
#include "enemies/Enemy_greatLancer.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody2D.h"
#include "player/PlayerController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<GreatSpearController>("GreatSpearController");

}  // namespace

void GreatSpearController::Awake() {
    WeaponController::Awake();
    // Looked up at creation, while the spear's root is still the lancer.
    lancer = object().Root()->GetComponent<Enemy_greatLancer>();
    isSticking = true;
    canAttack = true;
    hasAttacked = false;
}

void GreatSpearController::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTagOrBody("Player") || hasAttacked || !canAttack) return;
    if (audioCont && impactSound) audioCont->PlaySound(impactSound);
    // Set before the damage and the sticking, so a further contact cannot strike again.
    hasAttacked = true;
    if (rig) rig->SetVelocity({0, 0});
    if (playerCont) playerCont->LifeLoss(damage, ID);
    StickToPlayer();
    if (lancer) lancer->EscapeAfterAttack();
    // The spear stays in the player as scenery.
    world().Destroy(this);
}
