#pragma once
// A hinge between the RigidBody2D on this object and a connected body (or a fixed point in the
// world when there is none). The joint exists while the component is enabled and both bodies
// are in the physics world; disable it to let the limbs go their own ways.
//
// Angles are this body's turn relative to the connected body, counter-clockwise, zero at the
// pose the two had when the joint was created (for the connected body of the scene file: the
// pose they were built in, so a ragdoll's limits hold around the rest pose whatever animation
// did meanwhile). On a mirrored object (facing left) the limits are mirrored too.
//
// Settings: connectedBody (object path), anchor [x, y] (this object's local units),
// connectedAnchor [x, y] (the connected object's local units; used when
// autoConfigureConnectedAnchor is false), autoConfigureConnectedAnchor (true: the same world
// point as anchor), useLimits, limits [lower, upper] (degrees), useMotor, motorSpeed (degrees/s),
// maxMotorTorque (kg·unit²/s²), enableCollision (the two bodies collide with each other).
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class RigidBody2D;

class HingeJoint2D : public Component {
public:
    RigidBody2D* connectedBody() const { return connectedBody_.get(); }
    /// nullptr: hinged to the world. Rebuilds the joint if it exists.
    void SetConnectedBody(RigidBody2D* body);
    Vec2 anchor() const { return anchor_; }
    void SetAnchor(Vec2 anchor);
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    /// Lower and upper limit, degrees.
    Vec2 limits() const { return limits_; }
    void SetLimits(Vec2 lowerUpper);
    bool useMotor() const { return useMotor_; }
    void SetMotor(bool use, float speedDegrees, float maxTorque);

    /// True while the Box2D joint exists.
    bool isActive() const { return state_->joint != nullptr; }
    /// Current angle and angular speed (degrees, degrees/s) in this joint's sense (mirror undone);
    /// 0 while inactive.
    float jointAngle() const;
    float jointSpeed() const;

    void Settings(SettingsVisitor& s) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Rebuild();
    void MeasureRest();
    Ref<RigidBody2D> connectedBody_;
    Vec2 anchor_;
    Vec2 connectedAnchor_;
    bool autoConfigureConnectedAnchor_ = true;
    bool useLimits_ = false;
    Vec2 limits_{-90, 90};
    bool useMotor_ = false;
    float motorSpeed_ = 0;
    float maxMotorTorque_ = 10000;
    bool enableCollision_ = false;
    phys::FreshOnCopy<phys::JointState> state_;
};

}  // namespace eng
