/*
 * Holds a hinge's settings and passes them on to its Box2D joint, which PhysicsWorld adds and
 * removes and which is reached through state_. Changed limits and motor values go straight to a
 * live joint, while a new anchor or connected body takes it out and adds it again. Without a joint
 * the setters only store. Box2D works in radians and metres and knows nothing of mirroring, so
 * values are converted on the way in and back on the way out.
 */
#include "platform/physics/HingeJoint2D.h"

#include <box2d/box2d.h>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

namespace eng {

static const bool kRegistered = RegisterComponent<HingeJoint2D>("HingeJoint2D");

void HingeJoint2D::Settings(SettingsVisitor& s) {
    s("connectedBody", connectedBody_);
    s("anchor", anchor_);
    s("connectedAnchor", connectedAnchor_);
    s("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor_);
    s("useLimits", useLimits_);
    s("limits", limits_);
    s("useMotor", useMotor_);
    s("motorSpeed", motorSpeed_);
    s("maxMotorTorque", maxMotorTorque_);
    s("enableCollision", enableCollision_);
}

void HingeJoint2D::MeasureRest() {
    const Transform& own = transform();
    float rest = own.angle2D();
    if (RigidBody2D* other = connectedBody_.get()) rest -= other->object().transform().angle2D();
    // Mirroring reverses the sense of turning: at 30 degrees against a connected body at 10, the
    // rest angle is 20, or -20 when mirrored.
    state_->restAngle = own.mirrored2D() ? -rest : rest;
    state_->restConnected = connectedBody_;
    state_->restKnown = true;
}

// The pose the scene built is the rest pose the limits are about.
void HingeJoint2D::Awake() {
    MeasureRest();
}

void HingeJoint2D::OnEnable() {
    PhysicsWorld::Of(world()).AddJoint(*this);
}

void HingeJoint2D::OnDisable() {
    if (state_->world) state_->world->RemoveJoint(*this);
}

void HingeJoint2D::Rebuild() {
    PhysicsWorld* w = state_->world;
    // A joint still waiting to be made is taken out and added again as well; one neither made nor
    // waiting has nothing to redo.
    if (!w || (!state_->joint && !state_->pending)) return;
    w->RemoveJoint(*this);
    if (isActiveAndEnabled()) w->AddJoint(*this);
}

void HingeJoint2D::SetConnectedBody(RigidBody2D* body) {
    if (connectedBody_.get() == body) return;
    connectedBody_ = Ref<RigidBody2D>(body);
    // A limb of the same tree (a ragdoll being put together): this pose is its rest pose.
    if (!body || body->object().Root() == object().Root()) MeasureRest();
    Rebuild();
}

void HingeJoint2D::SetAnchor(Vec2 anchor) {
    anchor_ = anchor;
    Rebuild();
}

void HingeJoint2D::SetUseLimits(bool use) {
    useLimits_ = use;
    if (state_->joint) state_->joint->EnableLimit(use);
}

void HingeJoint2D::SetLimits(Vec2 lowerUpper) {
    // Checked before storing, so a refused pair changes neither the field nor the joint.
    if (!InRange(lowerUpper, kMaxAngle)) {
        PhysicsWorld::Of(world()).Refuse(object(), "hinge limit", "kept the last good limits");
        return;
    }
    limits_ = lowerUpper;
    if (!state_->joint) return;
    // Box2D asserts that lower does not exceed upper, hence the sorting. Mirroring negates and
    // swaps the two: -30 and 60 become -60 and 30.
    const float lo = std::min(lowerUpper.x, lowerUpper.y) * kDeg2Rad,
                hi = std::max(lowerUpper.x, lowerUpper.y) * kDeg2Rad;
    if (state_->mirrored)
        state_->joint->SetLimits(-hi, -lo);
    else
        state_->joint->SetLimits(lo, hi);
}

void HingeJoint2D::SetMotor(bool use, float speed, float maxTorque) {
    if (!InRange(speed, kMaxSpeed) || !InRange(maxTorque, kMaxForce)) {
        PhysicsWorld::Of(world()).Refuse(object(), "hinge motor speed or torque", "kept the last good motor");
        return;
    }
    useMotor_ = use;
    motorSpeed_ = speed;
    maxMotorTorque_ = maxTorque;
    if (!state_->joint) return;
    state_->joint->EnableMotor(use);
    state_->joint->SetMotorSpeed((state_->mirrored ? -speed : speed) * kDeg2Rad);
    // Torque holds length squared, so the unit scale applies twice. A negative torque reaches
    // Box2D as zero.
    state_->joint->SetMaxMotorTorque(std::max(0.0f, maxTorque) * kMetresPerUnit * kMetresPerUnit);
}

float HingeJoint2D::jointAngle() const {
    if (!state_->joint) return 0;
    const float a = state_->joint->GetJointAngle() * kRad2Deg;
    return state_->mirrored ? -a : a;
}

float HingeJoint2D::jointSpeed() const {
    if (!state_->joint) return 0;
    const float w = state_->joint->GetJointSpeed() * kRad2Deg;
    return state_->mirrored ? -w : w;
}

}  // namespace eng
