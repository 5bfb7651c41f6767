#include "weapons/ShieldController.h"

#include <algorithm>

#include "audio/AudioController.h"
#include "enemies/Enemy_knight.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody2D.h"

namespace {

const bool kRegistered = eng::RegisterComponent<ShieldController>("ShieldController");

// Where the breaking burst is drawn: in front of the fighters.
constexpr float kBreakDepth = -50;

eng::RigidBody2D* BodyOf(eng::Collider& c) {
    if (eng::RigidBody2D* b = c.attachedRigidbody()) return b;
    return c.object().GetComponent<eng::RigidBody2D>();
}

}  // namespace

void ShieldController::Settings(eng::SettingsVisitor& s) {
    GadgetController::Settings(s);
    s("hitSound", hitSound);
    s("breakSound", breakSound);
    s("particles", particles);
    s("hitParticles", hitParticles);
    s("fullLife", fullLife);
    s("fullHitDamage", fullHitDamage);
}

void ShieldController::Awake() {
    GadgetController::Awake();
    audioCont = world().FindObjectOfType<AudioController>();
    life = fullLife;
    maxDamage = fullHitDamage;
    knight = object().Root()->GetComponent<Enemy_knight>();
    // The knight sets its own value at start-up, after this: the copy is what it was before.
    maxCollisionPower = knight ? knight->GetMaxCollisionPower() : 0;
}

void ShieldController::OnTriggerEnter(eng::Collider& other) {
    if (isImmortal || life <= 0 || !other.CompareTagOrBody("Player")) return;
    if (audioCont && hitSound) audioCont->PlaySound(hitSound);

    eng::RigidBody2D* body = BodyOf(other);
    const eng::Vec2 velocity = body ? body->velocity() : eng::Vec2{};
    const float strength = std::min(1.0f, velocity.Length() / std::max({maxCollisionPower, 0.0f, 1.0f}));
    life -= strength * maxDamage;
    const eng::Vec3 at = transform().position();
    if (hitParticles) world().Instantiate(*hitParticles, at, eng::Quat{});

    if (life > 0) return;
    if (audioCont && breakSound) audioCont->PlaySound(breakSound);
    // Off the knight first, so his death does not drop what is about to shatter.
    object().SetParent(nullptr, true);
    if (knight) knight->ShieldBroken(eng::Vec3(velocity.Normalized(), 0));
    if (particles) world().Instantiate(*particles, {at.x, at.y, kBreakDepth}, transform().rotation());
    world().Destroy(&object());
}
