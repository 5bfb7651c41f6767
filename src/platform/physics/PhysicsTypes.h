#pragma once
// Internal pieces shared by the physics world and its components. Game code has no use for them.
#include <cstdint>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

class b2Body;
class b2Fixture;
class b2RevoluteJoint;

namespace eng {

class Object;
class Collider;
class RigidBody2D;
class PhysicsWorld;

namespace phys {

/// Runtime state inside a component: copies of the component (templates) start without it.
template <class T>
struct FreshOnCopy {
    T v{};
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }
    T* operator->() { return &v; }
    const T* operator->() const { return &v; }
    T& operator*() { return v; }
    const T& operator*() const { return v; }
};

/// The xy part of an object's world matrix: what 2D physics sees of its pose. Compared exactly,
/// since a transform nobody touched keeps its cached matrix bit for bit.
struct Pose2 {
    float ax = 1, ay = 0, bx = 0, by = 1, tx = 0, ty = 0;  // x axis, y axis, origin
    bool operator==(const Pose2&) const = default;
    bool mirrored() const { return ax * by - ay * bx < 0; }
    /// Angle of the frame in radians, the mirror across its y axis undone (as Transform::angle2D).
    float angle() const;
    /// Unit direction of that angle, without trigonometry.
    Vec2 direction() const;
    static Pose2 Of(const Affine& m) { return {m.c0.x, m.c0.y, m.c1.x, m.c1.y, m.t.x, m.t.y}; }
};

/// A 2x3 map: the pose of a shape's own space in its body's frame (linear part may mirror and
/// scale), in world units.
struct Rel2 {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    bool Near(const Rel2& o) const;
    /// The larger column length: how much a circle's radius grows.
    float MaxScale() const;
    /// `child` seen from the unmirrored, unscaled frame of `frame`.
    static Rel2 Between(const Pose2& frame, const Pose2& child);
};

/// One Box2D body and what the physics world tracks about it. A collider without a rigid body
/// gets a static one of its own (rb == nullptr).
struct Body {
    b2Body* body = nullptr;
    Object* object = nullptr;
    RigidBody2D* rb = nullptr;
    std::vector<Collider*> colliders;
    Pose2 last;                            // the object's pose when physics last agreed with it
    float lastAngle = 0;                   // the body's angle then (radians, Box2D's count of turns)
    float tunnelSize = 0;                  // metres: the smallest extent of its solid shapes (0: none)
    float thickness = 0;                   // metres: the thinnest solid shape as an obstacle (an edge: 0)
    bool solid = false;                    // has a solid shape
    std::size_t index = 0;                 // slot in PhysicsWorld::bodies_
    int depth = 0;                         // ancestors above the object, for top-down write-back
    float pendingDvX = 0, pendingDvY = 0;  // m/s that this step's forces will add (sub-step choice)
};

struct ColliderState {
    PhysicsWorld* world = nullptr;
    Body* holder = nullptr;
    std::vector<b2Fixture*> fixtures;
    Pose2 lastWorld;
    Rel2 rel;
    std::uint32_t serial = 0;  // 0 while not in the physics world
};

struct BodyState {
    PhysicsWorld* world = nullptr;
    Body* holder = nullptr;
};

struct JointState {
    PhysicsWorld* world = nullptr;
    b2RevoluteJoint* joint = nullptr;
    bool pending = false;            // wants a joint once both bodies exist
    bool restKnown = false;          // restAngle was measured (at creation, with the scene's pose)
    float restAngle = 0;             // own angle minus the connected one's, unmirrored, degrees
    Ref<RigidBody2D> restConnected;  // the connected body restAngle was measured against
    bool mirrored = false;           // the joint was made on a mirrored object
};

}  // namespace phys
}  // namespace eng
