/*
 * Keeps a body's settings in the component and mirrors them to a Box2D body while the physics
 * world holds one. Most setters check the value through Takes, store it in a field, then pass it
 * on through BodyOf, so a value set while the component is disabled is not lost. Forces and
 * torques are different: they need a live dynamic body and are dropped without one. Changes that
 * concern more than the Box2D body, such as type, mass or pose, are also reported to the
 * PhysicsWorld.
 */
#include "platform/physics/RigidBody2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

static const bool kRegistered = RegisterComponent<RigidBody2D>("RigidBody2D");

namespace {
// Box2D's body, put where the step left it, and no longer quiet (PhysicsWorld::Touch): whatever
// the caller reads or changes, it sees the body as if the step had gone to Box2D every time.
b2Body* BodyOf(const phys::BodyState& s) {
    // Getters come through here too, so merely reading a dormant body ends its quiet state until
    // the step notes it as quiet again.
    if (!s.holder) return nullptr;
    s.world->Touch(*s.holder);
    return s.holder->body;
}
}  // namespace

void RigidBody2D::Settings(SettingsVisitor& s) {
    s("bodyType", bodyType_);
    s("mass", mass_);
    s("linearDrag", linearDrag_);
    s("angularDrag", angularDrag_);
    s("gravityScale", gravityScale_);
    s("fixedRotation", fixedRotation_);
    s("bullet", bullet_);
    s("sleepMode", sleepMode_);
}

void RigidBody2D::OnEnable() {
    PhysicsWorld::Of(world()).AddBody(*this);
}

void RigidBody2D::OnDisable() {
    // Uses the stored pointer, not PhysicsWorld::Of, which would make a physics world if there
    // were none.
    if (state_->world) state_->world->RemoveBody(*this);
}

bool RigidBody2D::Takes(bool ok, const char* what) {
    if (!ok) PhysicsWorld::Of(world()).Refuse(object(), what, "kept the last good value");
    return ok;
}

void RigidBody2D::SetBodyType(BodyType2D type) {
    if (type == bodyType_) return;
    // Stored before the call, so that BodyTypeChanged finds the new type in the component.
    bodyType_ = type;
    if (inPhysics()) state_->world->BodyTypeChanged(*this);
}

Vec2 RigidBody2D::velocity() const {
    b2Body* b = BodyOf(*state_);
    // The Box2D velocity of a kinematic body also holds the speed that follows its object, so the
    // velocity given to it is read from the field.
    if (!b || b->GetType() == b2_kinematicBody) return velocity_;
    return ToUnits(b->GetLinearVelocity());
}

void RigidBody2D::SetVelocity(Vec2 v) {
    if (!Takes(InRange(v, kMaxSpeed), "velocity")) return;
    velocity_ = v;
    // Box2D wakes a sleeping body for a velocity other than zero; a zero leaves it asleep.
    if (b2Body* b = BodyOf(*state_)) b->SetLinearVelocity(ToMetres(v));
}

float RigidBody2D::angularVelocity() const {
    b2Body* b = BodyOf(*state_);
    if (!b || b->GetType() == b2_kinematicBody) return angularVelocity_;
    return b->GetAngularVelocity() * kRad2Deg;
}

void RigidBody2D::SetAngularVelocity(float w) {
    if (!Takes(InRange(w, kMaxSpeed), "angular velocity")) return;
    angularVelocity_ = w;
    if (b2Body* b = BodyOf(*state_)) b->SetAngularVelocity(w * kDeg2Rad);
}

Vec2 RigidBody2D::GetPointVelocity(Vec2 p) const {
    b2Body* b = BodyOf(*state_);
    if (!b) return velocity_;
    return phys::PointVelocity(*b, p);
}

void RigidBody2D::AddForce(Vec2 force, ForceMode2D mode) {
    b2Body* b = BodyOf(*state_);
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (!Takes(InRange(force, kMaxForce), mode == ForceMode2D::Impulse ? "impulse" : "force")) return;
    const b2Vec2 f = ToMetres(force);  // same mass, metres: the same change in world units
    if (mode == ForceMode2D::Impulse) {
        // An impulse changes Box2D's velocity at once, so unlike a force it needs no entry in
        // pendingDvX and pendingDvY.
        b->ApplyLinearImpulseToCenter(f, true);
        return;
    }
    b->ApplyForceToCenter(f, true);
    state_->world->forcesPending_ = true;
    // Noted so that the step can tell how fast the body is about to go.
    const float k = static_cast<float>(Clock::kFixedStep) / b->GetMass();
    // In metres: 6 N on 2 kg adds 3 times the fixed step, in m/s. Several forces before one step
    // add up.
    state_->holder->pendingDvX += f.x * k;
    state_->holder->pendingDvY += f.y * k;
}

void RigidBody2D::AddForceAtPosition(Vec2 force, Vec2 p, ForceMode2D mode) {
    b2Body* b = BodyOf(*state_);
    if (!b || b->GetType() != b2_dynamicBody) return;
    // The point is checked as well, since it sets the lever arm: a NaN there would reach the
    // body's spin even with a good force.
    if (!Takes(InRange(force, kMaxForce) && InRange(p, kMaxCoordinate),
               mode == ForceMode2D::Impulse ? "impulse or its point" : "force or its point"))
        return;
    const b2Vec2 f = ToMetres(force);
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulse(f, ToMetres(p), true);
        return;
    }
    b->ApplyForce(f, ToMetres(p), true);
    state_->world->forcesPending_ = true;
    const float k = static_cast<float>(Clock::kFixedStep) / b->GetMass();
    // The point plays no part here: a force changes the velocity of the centre of mass by the same
    // amount wherever it acts.
    state_->holder->pendingDvX += f.x * k;
    state_->holder->pendingDvY += f.y * k;
}

void RigidBody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = BodyOf(*state_);
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (!Takes(InRange(torque, kMaxForce), "torque")) return;
    // Inertia is kg·m² to Box2D and kg·unit² to the game: torque scales by metres per unit twice.
    const float t = torque * kMetresPerUnit * kMetresPerUnit;
    if (mode == ForceMode2D::Impulse) {
        b->ApplyAngularImpulse(t, true);
        return;
    }
    b->ApplyTorque(t, true);
    state_->world->forcesPending_ = true;
}

Vec2 RigidBody2D::position() const {
    // The body's pose wins over the object's. After game code moves the transform directly, this
    // and rotation() return the old pose until the next step syncs the body.
    if (b2Body* b = BodyOf(*state_)) return ToUnits(b->GetPosition());
    return object().transform().position().xy();
}

float RigidBody2D::rotation() const {
    if (b2Body* b = BodyOf(*state_)) return b->GetAngle() * kRad2Deg;
    return object().transform().angle2D();
}

void RigidBody2D::SetPosition(Vec2 p) {
    if (!Takes(InRange(p, kMaxCoordinate), "position")) return;
    Transform& t = object().transform();
    // The object moves first, keeping its depth, since Placed below takes the body to be where its
    // object is.
    t.SetPosition({p.x, p.y, t.position().z});
    if (b2Body* b = BodyOf(*state_)) {
        b->SetTransform(ToMetres(p), b->GetAngle());
        // Box2D's SetTransform does not wake a body; one put to sleep on the ground and then moved
        // into the air would hang there.
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        // Records that body and object agree, so the next step does not take this move for one
        // made by game code.
        state_->world->Placed(*state_->holder);
    }
}

void RigidBody2D::SetRotation(float degrees) {
    if (!Takes(InRange(degrees, kMaxAngle), "rotation")) return;
    Transform& t = object().transform();
    // The object is turned by the difference about the world's z axis, which keeps any tilt about
    // other axes: asked for 90 when at 30, it turns by 60. The body gets the full 90, as Box2D's
    // angle is absolute.
    const float turn = degrees - t.angle2D();
    t.SetRotation(Quat::AxisAngle({0, 0, 1}, turn) * t.rotation());
    if (b2Body* b = BodyOf(*state_)) {
        b->SetTransform(b->GetPosition(), degrees * kDeg2Rad);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        state_->world->Placed(*state_->holder);
    }
}

void RigidBody2D::SetMass(float kg) {
    if (!Takes(std::isfinite(kg), "mass")) return;
    mass_ = kg;
    if (state_->holder) state_->world->BodyMassChanged(*state_->holder);
}

float RigidBody2D::inertia() const {
    b2Body* b = BodyOf(*state_);
    // Converts kg·m² to kg·unit², the reverse of the scaling in AddTorque. The result is 0 without
    // a body, and also for static and kinematic ones, so check it before dividing.
    return b ? b->GetInertia() * kUnitsPerMetre * kUnitsPerMetre : 0.0f;
}

void RigidBody2D::SetLinearDrag(float drag) {
    if (!Takes(InRange(drag, kMaxFactor), "linear drag")) return;
    linearDrag_ = drag;
    // Negative damping would speed the body up, so Box2D gets at least 0. The field keeps the
    // value as given: after -2, linearDrag() returns -2 while the body has 0.
    if (b2Body* b = BodyOf(*state_)) b->SetLinearDamping(std::max(0.0f, drag));
}

void RigidBody2D::SetAngularDrag(float drag) {
    if (!Takes(InRange(drag, kMaxFactor), "angular drag")) return;
    angularDrag_ = drag;
    if (b2Body* b = BodyOf(*state_)) b->SetAngularDamping(std::max(0.0f, drag));
}

void RigidBody2D::SetGravityScale(float scale) {
    if (!Takes(InRange(scale, kMaxFactor), "gravity scale")) return;
    gravityScale_ = scale;
    if (b2Body* b = BodyOf(*state_)) {
        b->SetGravityScale(scale);
        // A body asleep under the old gravity would not react to the new scale until something
        // else woke it.
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    }
}

void RigidBody2D::SetFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (b2Body* b = BodyOf(*state_)) {
        b->SetFixedRotation(fixed);  // resets the mass data
        // Has to follow SetFixedRotation, whose reset works the mass out from the shapes'
        // densities again.
        state_->world->BodyMassChanged(*state_->holder);
    }
}

void RigidBody2D::SetBullet(bool bullet) {
    bullet_ = bullet;
    if (b2Body* b = BodyOf(*state_)) b->SetBullet(bullet);
}

void RigidBody2D::SetSleepMode(SleepMode2D mode) {
    sleepMode_ = mode;
    // Never also wakes the body, as Box2D does when sleeping is disallowed. On a live body
    // StartAwake and StartAsleep do the same thing: both just allow sleep.
    if (b2Body* b = BodyOf(*state_)) b->SetSleepingAllowed(mode != SleepMode2D::Never);
}

bool RigidBody2D::IsSleeping() const {
    b2Body* b = BodyOf(*state_);
    // Without a body, this tells how the body is set to start.
    return b ? !b->IsAwake() : sleepMode_ == SleepMode2D::StartAsleep;
}

void RigidBody2D::Sleep() {
    // Box2D zeroes the velocities and pending forces of a body put to sleep, so WakeUp does not
    // bring its motion back.
    if (b2Body* b = BodyOf(*state_)) b->SetAwake(false);
}

void RigidBody2D::WakeUp() {
    if (b2Body* b = BodyOf(*state_)) b->SetAwake(true);
}

// ---- settings ----

bool SettingTraits<BodyType2D>::Read(const nlohmann::json& j, BodyType2D& v, SettingsVisitor&) {
    // On a value that is not a string or not a known name, v keeps what it had and the caller gets
    // false. Names match exactly, including case.
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s == "dynamic")
        v = BodyType2D::Dynamic;
    else if (s == "kinematic")
        v = BodyType2D::Kinematic;
    else if (s == "static")
        v = BodyType2D::Static;
    else
        return false;
    return true;
}

void SettingTraits<BodyType2D>::Write(BodyType2D v, nlohmann::json& out) {
    // Writes the same names that Read accepts, so a written setting can be read back; a new type
    // needs adding in both.
    out = v == BodyType2D::Dynamic ? "dynamic" : v == BodyType2D::Kinematic ? "kinematic" : "static";
}

bool SettingTraits<SleepMode2D>::Read(const nlohmann::json& j, SleepMode2D& v, SettingsVisitor&) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s == "never")
        v = SleepMode2D::Never;
    else if (s == "startAwake")
        v = SleepMode2D::StartAwake;
    else if (s == "startAsleep")
        v = SleepMode2D::StartAsleep;
    else
        return false;
    return true;
}

void SettingTraits<SleepMode2D>::Write(SleepMode2D v, nlohmann::json& out) {
    out = v == SleepMode2D::Never ? "never" : v == SleepMode2D::StartAwake ? "startAwake" : "startAsleep";
}

}  // namespace eng
