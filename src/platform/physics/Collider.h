#pragma once
// The base of the collision shapes (box, circle, polygon, edge). A collider belongs to the
// nearest enabled RigidBody2D on its object or above it; without one it is static. Its size is in
// its object's local units, so the object's scale and mirroring apply (a character facing left by
// a half turn about y has its shapes mirrored in the physics world).
//
// Material: friction and bounciness are inline settings (Box2D mixes them per contact: friction
// by geometric mean, bounciness by maximum). Defaults 0.4 and 0.
//
// Settings: offset [x, y], isTrigger, friction, bounciness (plus each shape's own).
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class RigidBody2D;
class PhysicsWorld;

class Collider : public Component {
public:
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    /// A trigger reports OnTrigger* to both sides and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    /// The body this collider moves with, nullptr when static or not in the physics world.
    RigidBody2D* attachedRigidbody() const;
    /// True when this collider's object or the object of the body it moves with carries `tag`:
    /// a compound body's shapes sit on children that keep their own tags.
    bool CompareTagOrBody(std::string_view tag) const;
    /// True while the collider has shapes in the physics world.
    bool inPhysics() const { return state_->serial != 0; }
    /// True when the world point lies inside one of its shapes (edges contain nothing).
    bool OverlapPoint(Vec2 worldPoint) const;
    /// True while this collider and `other` touch (as of the last step).
    bool IsTouching(const Collider& other) const;

    void Settings(SettingsVisitor& s) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

    /// A shape in the collider object's local space, before offset is applied by the subclass.
    struct LocalShape {
        enum class Kind { Circle, Polygon, Edge } kind = Kind::Polygon;
        Vec2 center;               // circle
        float radius = 0;          // circle
        std::vector<Vec2> points;  // polygon corners (convex, <= 8) or an edge's two ends
    };
    /// The shapes to build, in local units with the offset applied.
    virtual void BuildShapes(std::vector<LocalShape>& out) const = 0;

protected:
    /// Subclasses call this when their size or points change.
    void GeometryChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    Vec2 offset_;
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    phys::FreshOnCopy<phys::ColliderState> state_;
};

}  // namespace eng
