/*
 * Holds the settings shared by the shapes and passes changes on to the physics world. Setters
 * store the value first and notify the world only while the collider has shapes there, so they
 * also work on a disabled collider. Enabling registers the collider and disabling removes it.
 */
#include "platform/physics/Collider.h"

#include <box2d/box2d.h>

#include "platform/Settings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

namespace eng {

void Collider::Settings(SettingsVisitor& s) {
    s("offset", offset_);
    s("isTrigger", isTrigger_);
    s("friction", friction_);
    s("bounciness", bounciness_);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(world()).AddCollider(*this);
}

void Collider::OnDisable() {
    // Tests the world pointer, not inPhysics(), so a collider that has a world but serial 0 is
    // removed too.
    if (state_->world) state_->world->RemoveCollider(*this);
}

void Collider::OnLayerChanged() {
    if (inPhysics()) state_->world->ColliderLayerChanged(*this);
}

void Collider::GeometryChanged() {
    if (inPhysics()) state_->world->ColliderGeometryChanged(*this);
}

void Collider::SetOffset(Vec2 offset) {
    offset_ = offset;
    GeometryChanged();
}

void Collider::SetTrigger(bool trigger) {
    // Setting the same value must not rebuild, as that would end and restart the current touches.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // A new kind of touch: the old contacts end (exits now), the new ones start next step.
    if (inPhysics()) state_->world->RebuildCollider(*this);
}

void Collider::SetFriction(float friction) {
    friction_ = friction;
    if (inPhysics()) state_->world->ColliderMaterialChanged(*this);
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    if (inPhysics()) state_->world->ColliderMaterialChanged(*this);
}

RigidBody2D* Collider::attachedRigidbody() const {
    return state_->holder ? state_->holder->rb : nullptr;
}

bool Collider::CompareTagOrBody(std::string_view tag) const {
    if (object().CompareTag(tag)) return true;
    const RigidBody2D* body = attachedRigidbody();
    return body && body->object().CompareTag(tag);
}

bool Collider::OverlapPoint(Vec2 p) const {
    // Fixtures live in Box2D's metres, so the world point is converted once before the tests.
    const b2Vec2 m = ToMetres(p);
    for (b2Fixture* f : state_->fixtures)
        if (f->TestPoint(m)) return true;
    return false;
}

bool Collider::IsTouching(const Collider& other) const {
    // Serial 0 means not in physics, so it identifies no collider and must not be looked up.
    if (!inPhysics() || !other.inPhysics()) return false;
    return state_->world->contacts_.IsTouching(state_->serial, other.state_->serial);
}

}  // namespace eng
