#pragma once
// Every item an enemy carries: swords, lances, axes, spears, shields, arrows, boomerangs, the
// pourer's lead. A carried item rides on its carrier's hand as a kinematic body; Drop lets it
// fall free as inert debris when the carrier dies or flees.
#include "platform/Component.h"
#include "platform/Handle.h"

namespace eng {
class Collider;
class RigidBody2D;
}  // namespace eng

class GadgetController : public eng::Component {
public:
    // ---- scene settings ----
    /// A dropped item lies this long (game time), then goes: otherwise every fallen sword and
    /// shield would stay in the physics world for the rest of the session.
    float debrisLifetime = 8;

    // ---- state (found at creation) ----
    eng::Ref<eng::RigidBody2D> rig;
    eng::Ref<eng::Collider> col;

    /// Subclasses that declare settings call this one too.
    void Settings(eng::SettingsVisitor& s) override;
    /// Creation: finds the item's own body and shape.
    void Awake() override;
    /// The item falls off its carrier: solid, dynamic, on the dropped-items layer, with its
    /// particles gone and this controller removed. `withVelocity` tosses it a little.
    virtual void Drop(bool withVelocity);

protected:
    /// The body and shape on the item's own object.
    void FindBodyAndShape();
    /// Removes every particle effect inside the item.
    void DestroyParticles();
    /// Set by the first Drop, so a second call in the same frame does nothing.
    bool dropped_ = false;
};
