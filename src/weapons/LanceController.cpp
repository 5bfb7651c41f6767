/*
 * Keeps a thrown lance pointing along its velocity, from the launch until it hits the player.
 */
#include "weapons/LanceController.h"

#include <cmath>

#include "platform/Settings.h"
#include "platform/physics/RigidBody2D.h"

namespace {

const bool kRegistered = eng::RegisterComponent<LanceController>("LanceController");

constexpr float kDegrees = 57.29578f;

}  // namespace

void LanceController::Settings(eng::SettingsVisitor& s) {
    WeaponController::Settings(s);
    s("minTurnSpeed", minTurnSpeed);
    s("tipAngle", tipAngle);
}

void LanceController::TriggeredShoot(float shootPower, bool effectedByGravity, bool staysOnLayer,
                                     eng::Vec3 targetPos) {
    WeaponController::TriggeredShoot(shootPower, effectedByGravity, staysOnLayer, targetPos);
    flying_ = isTurning;
    // Called directly so that the lance is aligned at launch, without waiting for the next physics
    // step.
    FixedUpdate();
}

void LanceController::PlayerHit() {
    WeaponController::PlayerHit();
    // Stuck or spent, it no longer follows a flight.
    flying_ = false;
}

void LanceController::FixedUpdate() {
    if (!flying_ || !rig || rig->isKinematic()) return;
    const eng::Vec2 v = rig->velocity();
    // Near standstill the velocity gives no reliable direction, so the last angle is kept.
    if (v.Length() < minTurnSpeed) return;
    rig->SetAngularVelocity(0);
    // With tipAngle -90, a velocity of (10, 0) gives 0 + 90 = 90 degrees.
    rig->SetRotation(std::atan2(v.y, v.x) * kDegrees - tipAngle);
}
