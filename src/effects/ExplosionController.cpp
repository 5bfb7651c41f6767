/*
 * Sets off a blast in one call: StartExplosion() counts it in EffectsDump, shakes the camera if
 * one is found, starts the particle systems and then throws debris. Awake() triggers it when
 * explodeOnAwake is set; otherwise another caller has to. The two static helpers draw from the
 * random source passed to them and touch no other state.
 */
#include "effects/ExplosionController.h"

#include <vector>

#include "arena/CameraController.h"
#include "effects/EffectsDump.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"

namespace {

const bool kRegistered = eng::RegisterComponent<ExplosionController>("ExplosionController");

}  // namespace

void ExplosionController::Settings(eng::SettingsVisitor& s) {
    s("circular", circular);
    s("debris", debris);
    s("explodeOnAwake", explodeOnAwake);
    s("shakeTime", shakeTime);
}

void ExplosionController::Awake() {
    if (explodeOnAwake) StartExplosion();
}

int ExplosionController::DebrisCount(bool circular, eng::Random& random) {
    // The upper bound is left out: 8 or 9 pieces when circular, otherwise 3 or 4.
    return circular ? random.Range(8, 10) : random.Range(3, 5);
}

eng::Vec2 ExplosionController::DebrisForce(bool circular, eng::Random& random) {
    if (circular) {
        const int x = random.Range(-5000, 5000);
        const int y = random.Range(-5000, 5000);
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    // The sideways part is at most a fifth of the upward one, so the push leans no more than about
    // 11 degrees from vertical.
    const int x = random.Range(-2000, 2000);
    const int y = random.Range(10000, 12000);
    return {static_cast<float>(x), static_cast<float>(y)};
}

void ExplosionController::StartExplosion() {
    eng::World& w = world();
    ++EffectsDump::In(w).explosionsMade;
    if (auto* camera = w.FindObjectOfType<CameraController>()) camera->TriggerShake(shakeTime, 0);

    std::vector<eng::ParticleSystem*> effects;
    object().GetComponentsInChildren(effects);
    for (eng::ParticleSystem* p : effects) p->Play(false);

    // Without a template the shake and the particles still happen.
    if (!debris) return;
    const eng::Vec3 at = transform().position();
    const int count = DebrisCount(circular, w.random());
    for (int i = 0; i < count; ++i) {
        eng::Object* piece = w.Instantiate(*debris, at, eng::Quat{});
        if (!piece) continue;
        const eng::Vec2 force = DebrisForce(circular, w.random());
        if (auto* body = piece->GetComponentInChildren<eng::RigidBody2D>()) body->AddForce(force);
    }
}
