#include "platform/Transform.h"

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

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Invalidate();
}

void Transform::SetLocalEulerAngles(Vec3 d) {
    localEuler_ = d;
    localRotation_ = Quat::Euler(d);
    rotationsStale_ = false;
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    localEuler_ = q.ToEuler();
    rotationsStale_ = false;
    Invalidate();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Invalidate();
}

void Transform::SetLocal(Vec3 p, Vec3 e, Vec3 s) {
    localPosition_ = p;
    localEuler_ = e;
    localRotation_ = Quat::Euler(e);
    rotationsStale_ = false;
    localScale_ = s;
    Invalidate();
}

void Transform::SetLocalWithWorld(Vec3 p, Vec3 e, const Affine& world) {
    localPosition_ = p;
    localEuler_ = e;
    // A dirty transform has dirty children already.
    if (!dirty_)
        for (Object* c : owner_.children()) c->transform().Invalidate();
    world_ = world;
    dirty_ = false;
    rotationsStale_ = true;
}

void Transform::MakeRotations() const {
    rotationsStale_ = false;
    localRotation_ = Quat::Euler(localEuler_);
    const Transform* p = ParentTransform();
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
    }
    return world_;
}

Quat Transform::rotation() const {
    LocalToWorld();
    if (rotationsStale_) MakeRotations();
    return worldRotation_;
}

void Transform::SetPosition(Vec3 p) {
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
    if (mirrored2D()) a = std::atan2(-m.c0.y, -m.c0.x) * kRad2Deg;
    return a;
}

bool Transform::mirrored2D() const {
    const Affine& m = LocalToWorld();
    return m.c0.x * m.c1.y - m.c0.y * m.c1.x < 0;
}

Vec3 Transform::lossyScale() const {
    const Affine& m = LocalToWorld();
    return {m.c0.Length(), m.c1.Length(), m.c2.Length()};
}

}  // namespace eng
