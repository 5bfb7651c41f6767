#pragma once
// What a contact event tells a component: the other side, where they touch and how hard.
#include <array>

#include "platform/Math.h"

namespace eng {

class Object;
class Collider;
class RigidBody2D;

/// Passed to OnCollisionEnter / Stay / Exit, valid during the call only.
struct Collision {
    /// The other side: the object of its rigid body, or of its collider when that has no body.
    Object* other = nullptr;
    Collider* otherCollider = nullptr;
    RigidBody2D* otherBody = nullptr;  ///< nullptr for a collider without a rigid body
    /// This side's shape and body in the touch.
    Collider* collider = nullptr;
    RigidBody2D* body = nullptr;
    /// Contact points in world units (none for an exit).
    int pointCount = 0;
    std::array<Vec2, 2> points{};
    /// Unit normal pointing from the other shape towards this one: the way this side is pushed.
    Vec2 normal;
    /// This side's velocity minus the other's at the contact, world units per second. On enter it
    /// is taken before the solver answers the touch, so it says how hard they met.
    Vec2 relativeVelocity;

    float relativeSpeed() const { return relativeVelocity.Length(); }
};

}  // namespace eng
