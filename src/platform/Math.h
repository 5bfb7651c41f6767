/*
 * Supplies the value types for positions, rotations, transforms and colours, with the scalar
 * helpers around them. A pose goes from Euler angles to a Quat, then with position and scale
 * through Affine::TRS into a matrix. Both Quat and Affine products apply the right-hand operand
 * first, so a parent stands to the left of its child. The hot operations are inline here; the
 * trigonometry and the matrix inverse are in Math.cpp.
 */
#pragma once
// Small vector, quaternion and colour types in world units. Angles are degrees unless a name says
// otherwise, as in the scene files.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of each component, with no tolerance.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    // A vector of length 1e-6 or less gives zero instead of a division by almost nothing, so the
    // result is not always of length 1.
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Returns `to` itself once it is within reach, so the last step lands exactly: from 0 to 10 on
    // x with maxStep 4 gives 4, 8, 10. The second test keeps d / l from dividing by zero when
    // maxStep is negative.
    static Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
        Vec2 d = to - from;
        float l = d.Length();
        return (l <= maxStep || l < 1e-6f) ? to : from + d / l * maxStep;
    }
};
constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and gets z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
};

/// Unit quaternion. Euler angles follow the scene files: degrees, applied about z, then x, then y.
struct Quat {
    // The defaults are the identity rotation.
    float x = 0, y = 0, z = 0, w = 1;
    static Quat AxisAngle(Vec3 axis, float degrees);
    static Quat Euler(Vec3 degrees);
    Vec3 ToEuler() const;  ///< Each angle in [0, 360).
    Quat operator*(const Quat& o) const;
    Vec3 Rotate(Vec3 v) const;
    // Negating x, y and z is the inverse only for a quaternion of unit length; nothing here
    // normalizes.
    Quat Inverse() const { return {-x, -y, -z, w}; }
};

/// Affine 3D transform: 3x3 linear part (columns) and a translation.
struct Affine {
    // The defaults are the identity transform.
    Vec3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1}, t{};
    static Affine TRS(Vec3 position, const Quat& rotation, Vec3 scale);
    Vec3 Point(Vec3 p) const { return c0 * p.x + c1 * p.y + c2 * p.z + t; }
    // Leaves out the translation, unlike Point: use it for offsets and axes, which must not shift
    // with the object.
    Vec3 Direction(Vec3 d) const { return c0 * d.x + c1 * d.y + c2 * d.z; }
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
};

// Inline: every world matrix is made of these, for every object that moves.
inline Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// The product q * v * inverse(q) written as two cross products; it needs a unit quaternion. For 90
// degrees about z, q is (0, 0, 0.707) and w is 0.707. With v = (1, 0, 0), t is (0, 1.414, 0), v +
// t * w is (1, 1, 0), and the last cross product (-1, 0, 0) leaves (0, 1, 0).
inline Vec3 Quat::Rotate(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = Vec3::Cross(q, v) * 2.0f;
    return v + t * w + Vec3::Cross(q, t);
}

// Each column is where a unit axis ends up, so a point is scaled first, then rotated, then moved.
inline Affine Affine::TRS(Vec3 p, const Quat& r, Vec3 s) {
    Affine a;
    a.c0 = r.Rotate({1, 0, 0}) * s.x;
    a.c1 = r.Rotate({0, 1, 0}) * s.y;
    a.c2 = r.Rotate({0, 0, 1}) * s.z;
    a.t = p;
    return a;
}

inline Affine Affine::operator*(const Affine& o) const {
    Affine r;
    // The columns of `o` are directions and must not pick up this translation; its origin is a
    // point and must.
    r.c0 = Direction(o.c0);
    r.c1 = Direction(o.c1);
    r.c2 = Direction(o.c2);
    r.t = Point(o.t);
    return r;
}

// A default colour is opaque white, not transparent black.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    // Does not clamp t, and neither do the Lerps of Vec2 and Vec3; t outside 0..1 goes past the
    // end colours.
    static constexpr Color Lerp(Color p, Color q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// NaN fails both comparisons and comes back unchanged. The lower bound is tested first.
template <class T>
constexpr T Clamp(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// Clamps t, unlike the Lerps of the vector and colour types: Lerp(0, 10, 1.5) is 10, LerpUnclamped
// gives 15.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float MoveTowards(float current, float target, float maxDelta);
/// Angle difference in (-180, 180].
float DeltaAngle(float current, float target);

}  // namespace eng
