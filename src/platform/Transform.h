#pragma once
// Position, rotation and scale of a scene object relative to its parent. World values are
// derived from the hierarchy and cached until something above changes.
#include "platform/Math.h"

namespace eng {

class Object;

// On a cache line of its own: physics writes the local and world values of every moving
// object in every step.
class alignas(64) Transform {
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
    Quat localRotation() const { return LocalRotation(); }
    void SetLocalRotation(const Quat& q);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    /// Sets the three local values at once (one invalidation).
    void SetLocal(Vec3 position, Vec3 eulerDegrees, Vec3 scale);
    /// Sets the local position and angles and takes `world` as the world matrix they give, for
    /// a caller that knows the world pose and worked the local one out from it (physics writing
    /// a body's pose back): it is kept as it is, though working it out from the parent's matrix
    /// and the local values could differ in the last bits. Children are invalidated.
    void SetLocalWithWorld(Vec3 position, Vec3 eulerDegrees, const Affine& world);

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
    void Rotate(Vec3 degrees) { SetLocalRotation(LocalRotation() * Quat::Euler(degrees)); }

private:
    friend class Object;
    friend class World;
    void Invalidate();
    const Transform* ParentTransform() const;
    /// The local rotation, made from the Euler angles first if SetLocalWithWorld left it.
    const Quat& LocalRotation() const {
        if (rotationsStale_) MakeRotations();
        return localRotation_;
    }
    void MakeRotations() const;

    Object& owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    mutable Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Affine world_{};
    mutable Quat worldRotation_{};
    mutable bool dirty_ = true;
    // SetLocalWithWorld leaves both quaternions to be made when asked for (physics writes
    // poses every step; few of them are ever asked for a quaternion).
    mutable bool rotationsStale_ = false;
    // The world matrix is the one SetLocalWithWorld gave, not worked out from the local values.
    mutable bool worldGiven_ = false;
    // The local rotation is (or will be made) exactly Quat::Euler(localEuler_).
    bool rotationFromEuler_ = true;
    /// True when setting a local value bit for bit equal to the one it has would change nothing:
    /// the world matrix is dirty anyway or worked out from these very values. (Animation sets
    /// every channel every frame, most of them to what they were; the world matrices below
    /// then stay as they are.)
    bool SameIsNoChange() const { return dirty_ || !worldGiven_; }
};

}  // namespace eng
