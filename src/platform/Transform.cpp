/*
 * Holds local values and caches the world matrix and rotation made from them. Setters mark the
 * transform and those below it dirty, and getters work the world values out again on demand,
 * asking the parent first. A second flag covers the quaternions alone, because SetLocalWithWorld
 * supplies a matrix without them.
 */
#include "platform/Transform.h"

#include <cstring>

#include "platform/Object.h"

namespace eng {

const Transform* Transform::ParentTransform() const {
    Object* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::Invalidate() {
    if (dirty_) return;  // everything below is already dirty too
    dirty_ = true;
    for (Object* c : owner_.children()) c->transform().Invalidate();
}

namespace {
// Bit for bit: -0 and 0 (or two NaNs) are not the same value to what is worked out from them.
bool Same(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    if (Same(p, localPosition_) && SameIsNoChange()) return;
    localPosition_ = p;
    Invalidate();
}

void Transform::SetLocalEulerAngles(Vec3 d) {
    // After SetLocalRotation the angles are only derived from the quaternion, so setting those
    // same angles must still replace it.
    if (Same(d, localEuler_) && rotationFromEuler_ && SameIsNoChange()) return;
    localEuler_ = d;
    localRotation_ = Quat::Euler(d);
    rotationsStale_ = false;
    rotationFromEuler_ = true;
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    localEuler_ = q.ToEuler();
    rotationsStale_ = false;
    rotationFromEuler_ = false;
    Invalidate();
}

void Transform::SetLocalScale(Vec3 s) {
    if (Same(s, localScale_) && SameIsNoChange()) return;
    localScale_ = s;
    Invalidate();
}

void Transform::SetLocal(Vec3 p, Vec3 e, Vec3 s) {
    localPosition_ = p;
    localEuler_ = e;
    localRotation_ = Quat::Euler(e);
    rotationsStale_ = false;
    rotationFromEuler_ = true;
    localScale_ = s;
    Invalidate();
}

// The scale is not touched, so `world` has to include the present localScale_.
void Transform::SetLocalWithWorld(Vec3 p, Vec3 e, const Affine& world) {
    localPosition_ = p;
    localEuler_ = e;
    // A dirty transform has dirty children already.
    if (!dirty_)
        for (Object* c : owner_.children()) c->transform().Invalidate();
    world_ = world;
    dirty_ = false;
    worldGiven_ = true;
    rotationsStale_ = true;
    rotationFromEuler_ = true;
}

void Transform::MakeRotations() const {
    rotationsStale_ = false;
    localRotation_ = Quat::Euler(localEuler_);
    const Transform* p = ParentTransform();
    // Built from rotations alone, not taken from the matrix, so scale does not enter into it.
    worldRotation_ = p ? p->rotation() * localRotation_ : localRotation_;
}

const Affine& Transform::LocalToWorld() const {
    if (dirty_) {
        const Quat& rotation = LocalRotation();
        Affine local = Affine::TRS(localPosition_, rotation, localScale_);
        if (const Transform* p = ParentTransform()) {
            world_ = p->LocalToWorld() * local;
            worldRotation_ = p->rotation() * rotation;
        } else {
            world_ = local;
            worldRotation_ = rotation;
        }
        dirty_ = false;
        worldGiven_ = false;
    }
    return world_;
}

Quat Transform::rotation() const {
    // Comes first because a dirty transform gets both quaternions made there; they are still stale
    // afterwards only when a given matrix is in force.
    LocalToWorld();
    if (rotationsStale_) MakeRotations();
    return worldRotation_;
}

void Transform::SetPosition(Vec3 p) {
    // With an unturned parent at x = 10 and scale 2, a world x of 14 becomes a local x of (14 -
    // 10) / 2 = 2.
    if (const Transform* parent = ParentTransform())
        SetLocalPosition(parent->WorldToLocal().Point(p));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q) {
    if (const Transform* parent = ParentTransform())
        SetLocalRotation(parent->rotation().Inverse() * q);
    else
        SetLocalRotation(q);
}

float Transform::angle2D() const {
    const Affine& m = LocalToWorld();
    float a = std::atan2(m.c0.y, m.c0.x) * kRad2Deg;
    // A half turn about y gives c0 = (-1, 0, 0), which reads as 180 degrees; negating it gives 0,
    // the angle without the mirror.
    if (mirrored2D()) a = std::atan2(-m.c0.y, -m.c0.x) * kRad2Deg;
    return a;
}

bool Transform::mirrored2D() const {
    const Affine& m = LocalToWorld();
    // The sign of the 2D cross product of the x and y axes: negative when y lies clockwise from x.
    // Axes flattened onto one line give 0, which counts as not mirrored.
    return m.c0.x * m.c1.y - m.c0.y * m.c1.x < 0;
}

Vec3 Transform::lossyScale() const {
    const Affine& m = LocalToWorld();
    // Lengths carry no sign, so a scale of -2 comes back as 2.
    return {m.c0.Length(), m.c1.Length(), m.c2.Length()};
}

}  // namespace eng
