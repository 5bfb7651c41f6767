#pragma once
// Position, rotation and scale of a scene object relative to its parent. World values are
// derived from the hierarchy and cached until something above changes.
#include "platform/Math.h"

namespace eng {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    /// Degrees about x, y and z, as last set (or derived from a rotation that was set).
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    /// Sets the three local values at once (one invalidation).
    void SetLocal(Vec3 position, Vec3 eulerDegrees, Vec3 scale);

    Vec3 position() const { return LocalToWorld().t; }
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    /// Angle of the local x axis in the world's xy plane, in degrees (what 2D systems use). For a
    /// mirrored transform: the angle of the frame once the mirror across its y axis is undone.
    float angle2D() const;
    /// True when the world transform mirrors the xy plane (a half turn about y, or a negative scale).
    bool mirrored2D() const;
    Vec3 lossyScale() const;

    const Affine& LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 p) const { return LocalToWorld().Point(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocal().Point(p); }
    Vec3 TransformDirection(Vec3 d) const { return rotation().Rotate(d); }
    Vec3 right() const { return TransformDirection({1, 0, 0}); }
    Vec3 up() const { return TransformDirection({0, 1, 0}); }

    /// Moves by `delta` in world space.
    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    /// Turns by `degrees` about the object's own axes.
    void Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * Quat::Euler(degrees)); }

private:
    friend class Object;
    friend class World;
    void Invalidate();
    const Transform* ParentTransform() const;

    Object& owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Affine world_{};
    mutable Quat worldRotation_{};
    mutable bool dirty_ = true;
};

}  // namespace eng
