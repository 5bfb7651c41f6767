#pragma once
// Internal pieces shared by the physics world and its components. Game code has no use for them.
#include <cmath>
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
    /// True when the two differ only by a turn and a move: same scale, mirroring and skew (to
    /// the tolerance of Rel2::Near).
    bool SameShapeAs(const Pose2& o) const;
    /// True when the two differ by no more than rounding (a thousandth of a unit, a ten
    /// thousandth of a scale).
    bool Near(const Pose2& o) const;
    /// True when every part is finite and within `limit` (false for NaN): what physics takes.
    bool Within(float limit) const {
        return std::fabs(ax) <= limit && std::fabs(ay) <= limit && std::fabs(bx) <= limit &&
               std::fabs(by) <= limit && std::fabs(tx) <= limit && std::fabs(ty) <= limit;
    }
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
/// gets a static one of its own (rb == nullptr). What every step reads comes first (in the
/// order the step reads it), so that a step touches few cache lines per body.
struct alignas(64) Body {
    // ---- syncing objects to bodies, and how far each body goes this step (one cache line)
    b2Body* body = nullptr;
    Object* object = nullptr;
    Pose2 last;                            // the object's pose when physics last agreed with it
    float pendingDvX = 0, pendingDvY = 0;  // m/s that this step's forces will add
    float reach2 = 0;  // this step's move over the distance that could carry it through something, squared
    float tunnelSize = 0;       // metres: the smallest extent of its solid shapes (0: none)
    bool ownShapesOnly = true;  // every collider sits on the body's own object
    bool resting = false;       // a kinematic body resting where its object is (SyncBodiesToObjects)
    // Planar: the object lies in the picture plane (its depth axis is the world's, its x and y
    // axes have no depth), so that its world matrix for any pose of the body is the unturned
    // columns below turned by the body's angle, and its own angle about depth turns with the
    // body by turnSign (a mirror flips it). See PhysicsWorld::Placed.
    bool planar = false;
    bool isUp = false;     // some body has this one as `up`
    bool moved = false;    // write-back: its object moved in this pass (written, or carried by `up`)
    bool dormant = false;  // a kinematic body out of Box2D's broad phase (PhysicsWorld::SetDormant)
    bool quiet = false;    // see below
    bool stale = false;

    // ---- a dormant body at rest (one cache line). Quiet: nothing but the step has touched it
    // since it went dormant (no speed, asleep, no joint, at most its own one shape), so the step
    // moves it here, in `restX`.., without going to Box2D; stale: Box2D's body has not been
    // put there yet (PhysicsWorld::Settle does, before anything looks at it).
    float restX = 0, restY = 0, restAngle = 0;      // metres, radians: where Box2D's body belongs
    float restC = 1, restS = 0;                     // the cosine and sine Box2D keeps of restAngle
    float followVX = 0, followVY = 0, followW = 0;  // a resting kinematic body's velocity, m/s, rad/s
    std::uint32_t layers = 0;                       // bit l: it has a shape on layer l
    Pose2 quietBuilt;         // while quiet: the pose its one shape was made at (ColliderState::builtWorld)
    bool quietShape = false;  // while quiet: it has that one shape

    // ---- write-back (one cache line)
    RigidBody2D* rb = nullptr;
    Body* up = nullptr;  // the nearest body above the object that moves its own (RebuildWriteOrder)
    // The pass that went over the body; the pass whose write made the world matrix from the
    // body's rotation; by how much its object turned in that pass (radians).
    std::uint32_t pass = 0, planarPass = 0;
    float passTurn = 0;
    float lastZ = 0;      // the object's world depth when physics last agreed with it
    float lastAngle = 0;  // its angle then, in the body's count of turns (radians)
    float turnSign = 1;
    float u00 = 1, u01 = 0, u10 = 0, u11 = 1;  // x and y columns in the picture plane, unturned
    float depthScale = 1;                      // the depth column's length along depth
    float invDet = 1;                          // 1 / (u00 u11 - u01 u10)

    // ---- seldom
    float thickness = 0;            // metres: the thinnest solid shape as an obstacle (an edge: 0)
    float radius = 0;               // metres: how far its shapes reach from the body's origin
    bool solid = false;             // has a solid shape
    std::uint32_t settledStep = 0;  // ContinuousFilter: the Box2D step it last looked at the body
    bool counted = false;           // its layers are in PhysicsWorld's count of dynamic shapes
    std::vector<Collider*> colliders;
    std::size_t index = 0;          // slot in PhysicsWorld::bodies_
    std::uint32_t phase = 0;        // the order it was made in: staggers the write-back's re-sync
    std::uint32_t inversePass = 0;  // the pass `inverse` (its object's) was made in
    Affine inverse;
};

/// The velocity of the body at a world point (units/s), the one a resting kinematic body would
/// have had included.
Vec2 PointVelocity(b2Body& body, Vec2 worldPoint);

struct ColliderState {
    PhysicsWorld* world = nullptr;
    Body* holder = nullptr;
    std::vector<b2Fixture*> fixtures;
    Pose2 lastWorld;
    Pose2 builtWorld;  // the collider object's pose when its shapes were made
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
