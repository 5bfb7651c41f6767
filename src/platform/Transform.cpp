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
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    localEuler_ = q.ToEuler();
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
    localScale_ = s;
    Invalidate();
}

const Affine& Transform::LocalToWorld() const {
    if (dirty_) {
        Affine local = Affine::TRS(localPosition_, localRotation_, localScale_);
        if (const Transform* p = ParentTransform()) {
            world_ = p->LocalToWorld() * local;
            worldRotation_ = p->rotation() * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Quat Transform::rotation() const {
    LocalToWorld();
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
