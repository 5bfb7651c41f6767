#pragma once
// A 2D rigid body on its object. Units are the game's: world units, degrees, seconds, kilograms.
//
//  - dynamic: moved by gravity, forces and contacts; its pose is written to the object after
//    each physics step. Moving the object (or a parent) from game code teleports the body, and
//    keeps its velocity. A parent moved by its own body's physics does not drag it: a dynamic
//    body under another one (a ragdoll limb under its root) simulates in world space.
//  - kinematic: follows its object's world pose every step, at the speed that gets it there in
//    one step (so animation moves limbs and what they hit feels that speed), plus any velocity
//    given to it, which then moves the object too. An object moved further than 40 units in a
//    step (placed elsewhere) takes its body along as a teleport. One with nothing near it that
//    moves only a little is put there at rest instead (it reads as sleeping; its point velocity
//    and the velocity it has when made dynamic are still the follow speed). Gravity and forces
//    do nothing to it.
//  - static: never moves unless its object is moved.
//
// Values that are NaN, infinite or beyond the ranges in PhysicsUnits.h (a velocity of 1e30, a
// position moved to infinity) are refused with one log line; the last good value stays.
//
// Settings: bodyType ("dynamic", "kinematic", "static"), mass (kg; the shapes spread it),
// linearDrag, angularDrag (1/s), gravityScale, fixedRotation, bullet (continuous collision also
// against other moving bodies: for fast small bodies), sleepMode ("never", "startAwake",
// "startAsleep").
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Settings.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

enum class BodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D {
    Force,   ///< acts over the current physics step: velocity += force / mass x step
    Impulse  ///< at once: velocity += impulse / mass
};
enum class SleepMode2D { Never, StartAwake, StartAsleep };

class RigidBody2D : public Component {
public:
    BodyType2D bodyType() const { return bodyType_; }
    /// Switches at once; contacts are rebuilt at the next step (exits now, enters then).
    void SetBodyType(BodyType2D type);
    bool isKinematic() const { return bodyType_ == BodyType2D::Kinematic; }
    /// true: kinematic; false: dynamic.
    void SetKinematic(bool kinematic) {
        SetBodyType(kinematic ? BodyType2D::Kinematic : BodyType2D::Dynamic);
    }

    /// World units per second. For a kinematic body: the velocity given to it, not counting the
    /// motion that follows its object.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float speed() const { return velocity().Length(); }
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Velocity of the body at a world point (includes spin).
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void ApplyImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }
    /// Counter-clockwise; torque in kg·unit²/s² (impulse: kg·unit²/s), as a 2D engine on the
    /// same units would take it.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    /// The body's pose (world units, degrees). Outside a step it matches the object's after
    /// write-back; SetPosition / SetRotation move both the body and the object at once.
    Vec2 position() const;
    float rotation() const;
    void SetPosition(Vec2 p);
    void SetRotation(float degrees);

    float mass() const { return mass_; }
    void SetMass(float kg);
    /// Rotational inertia about the centre of mass, kg·unit².
    float inertia() const;
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    bool fixedRotation() const { return fixedRotation_; }
    void SetFixedRotation(bool fixed);
    bool bullet() const { return bullet_; }
    void SetBullet(bool bullet);
    SleepMode2D sleepMode() const { return sleepMode_; }
    void SetSleepMode(SleepMode2D mode);

    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void Sleep();
    void WakeUp();

    /// True while the body is in the physics world (its object active, the component enabled).
    bool inPhysics() const { return state_->holder != nullptr; }

    void Settings(SettingsVisitor& s) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class HingeJoint2D;
    /// False, with one line naming the object, when game code gave `what` a value physics
    /// cannot take (`ok` false): the setter then keeps the last good value.
    bool Takes(bool ok, const char* what);
    BodyType2D bodyType_ = BodyType2D::Dynamic;
    float mass_ = 1;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    bool fixedRotation_ = false;
    bool bullet_ = false;
    SleepMode2D sleepMode_ = SleepMode2D::StartAwake;
    // Kept while not in the physics world, and a kinematic body's own motion.
    Vec2 velocity_;
    float angularVelocity_ = 0;
    phys::FreshOnCopy<phys::BodyState> state_;
};

template <>
struct SettingTraits<BodyType2D> {
    static bool Read(const nlohmann::json& j, BodyType2D& v, SettingsVisitor&);
    static void Write(BodyType2D v, nlohmann::json& out);
    static const char* Expected() { return "\"dynamic\", \"kinematic\" or \"static\""; }
};

template <>
struct SettingTraits<SleepMode2D> {
    static bool Read(const nlohmann::json& j, SleepMode2D& v, SettingsVisitor&);
    static void Write(SleepMode2D v, nlohmann::json& out);
    static const char* Expected() { return "\"never\", \"startAwake\" or \"startAsleep\""; }
};

}  // namespace eng
