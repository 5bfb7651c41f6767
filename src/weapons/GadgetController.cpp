#include "weapons/GadgetController.h"

#include <vector>

#include "arena/PhysicsLayers.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace {

const bool kRegistered = eng::RegisterComponent<GadgetController>("GadgetController");

// A dropped item is drawn in front of the living, like the body it fell from.
constexpr int kDroppedSortingRaise = 10;

}  // namespace

void GadgetController::Settings(eng::SettingsVisitor& s) {
    s("debrisLifetime", debrisLifetime);
}

void GadgetController::Awake() {
    FindBodyAndShape();
}

void GadgetController::FindBodyAndShape() {
    rig = GetComponent<eng::RigidBody2D>();
    col = GetComponent<eng::Collider>();
}

void GadgetController::DestroyParticles() {
    std::vector<eng::ParticleSystem*> systems;
    object().GetComponentsInChildren(systems, true);
    for (eng::ParticleSystem* p : systems) world().Destroy(p);
}

void GadgetController::Drop(bool withVelocity) {
    // The carrier drops gadgets and then weapons; a weapon is both, and goes once.
    if (dropped_) return;
    dropped_ = true;

    std::vector<eng::SpriteRenderer*> sprites;
    object().GetComponentsInChildren(sprites, true);
    for (eng::SpriteRenderer* s : sprites) s->sortingOrder += kDroppedSortingRaise;

    object().SetLayer(layer::kItems);
    if (rig) {
        rig->SetBodyType(eng::BodyType2D::Dynamic);
        rig->SetGravityScale(1);
    }
    if (col) col->SetTrigger(false);
    object().SetParent(nullptr, true);

    if (withVelocity && rig) {
        eng::Random& r = world().random();
        const float vx = static_cast<float>(r.Range(-50, 50));
        const float vy = static_cast<float>(r.Range(25, 50));
        rig->SetVelocity({vx, vy});
        rig->AddTorque(static_cast<float>(r.Range(-10, 10)), eng::ForceMode2D::Impulse);
    }

    // What is left is inert debris: no sparks, no behaviour.
    DestroyParticles();
    world().Destroy(this);
    world().Destroy(&object(), debrisLifetime);
}
