/*
 * Geometry helpers behind the physics sync: they read angle and direction from a world pose,
 * compare poses within tolerances, and express a child's pose in a body's frame. Between builds on
 * Pose2::direction, so the frame it uses is a pure rotation. PointVelocity converts units to
 * metres on the way in and back on the way out.
 */
#include "platform/physics/PhysicsTypes.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsUnits.h"

namespace eng::phys {

float Pose2::angle() const {
    return mirrored() ? std::atan2(-ay, -ax) : std::atan2(ay, ax);
}

// A mirrored pose has its x axis negated first, so (-1, 0) with y axis (0, 1) gives (1, 0). A
// collapsed x axis also gives (1, 0), avoiding a division by zero.
Vec2 Pose2::direction() const {
    Vec2 d = mirrored() ? Vec2{-ax, -ay} : Vec2{ax, ay};
    float l = d.Length();
    return l > 1e-12f ? d / l : Vec2{1, 0};
}

bool Pose2::SameShapeAs(const Pose2& o) const {
    // Invariants of the 2x2 part under turns: the x axis's length squared, and its dot and cross
    // products with the y axis (which fix the y axis's length and the mirroring).
    auto close = [](float a, float b, float scale) { return std::fabs(a - b) <= 2e-4f * scale; };
    const float aa = ax * ax + ay * ay, oaa = o.ax * o.ax + o.ay * o.ay;
    // Squared lengths double a relative error, hence 2e-4 for a 1e-4 scale tolerance; the floor of
    // 1 keeps tiny shapes on an absolute tolerance.
    const float scale = std::max({1.0f, aa, oaa});
    return close(aa, oaa, scale) && close(ax * bx + ay * by, o.ax * o.bx + o.ay * o.by, scale) &&
           close(ax * by - ay * bx, o.ax * o.by - o.ay * o.bx, scale);
}

bool Pose2::Near(const Pose2& o) const {
    auto close = [](float a, float b, float tol) { return std::fabs(a - b) <= tol; };
    return close(tx, o.tx, 1e-3f) && close(ty, o.ty, 1e-3f) && close(ax, o.ax, 1e-4f) &&
           close(ay, o.ay, 1e-4f) && close(bx, o.bx, 1e-4f) && close(by, o.by, 1e-4f);
}

bool Rel2::Near(const Rel2& o) const {
    auto close = [](float a, float b, float tol) {
        // Relative above 1, absolute below: an offset of 50 may differ by 0.005.
        return std::fabs(a - b) <= tol * std::max(1.0f, std::fabs(a));
    };
    return close(m00, o.m00, 1e-4f) && close(m01, o.m01, 1e-4f) && close(m10, o.m10, 1e-4f) &&
           close(m11, o.m11, 1e-4f) && close(tx, o.tx, 1e-4f) && close(ty, o.ty, 1e-4f);
}

float Rel2::MaxScale() const {
    return std::max(std::sqrt(m00 * m00 + m10 * m10), std::sqrt(m01 * m01 + m11 * m11));
}

// Only the turn and origin of `frame` are undone; its scale and mirror stay in the result. With
// the frame at (1, 0) turned 90 degrees, a child at (1, 2) gets tx = 2, ty = 0.
Rel2 Rel2::Between(const Pose2& frame, const Pose2& child) {
    const Vec2 d = frame.direction();
    const float c = d.x, s = d.y;  // R(-a) = [c s; -s c]
    Rel2 r;
    r.m00 = c * child.ax + s * child.ay;
    r.m10 = -s * child.ax + c * child.ay;
    r.m01 = c * child.bx + s * child.by;
    r.m11 = -s * child.bx + c * child.by;
    const float dx = child.tx - frame.tx, dy = child.ty - frame.ty;
    r.tx = c * dx + s * dy;
    r.ty = -s * dx + c * dy;
    return r;
}

Vec2 PointVelocity(b2Body& body, Vec2 worldPoint) {
    const b2Vec2 p{worldPoint.x * kMetresPerUnit, worldPoint.y * kMetresPerUnit};
    const auto* h = reinterpret_cast<const Body*>(body.GetUserData().pointer);
    b2Vec2 v = body.GetLinearVelocityFromWorldPoint(p);
    // For a resting body the stored follow velocity replaces Box2D's, its spin taken about the
    // centre of mass.
    if (h && h->resting)
        v = b2Vec2(h->followVX, h->followVY) + b2Cross(h->followW, p - body.GetWorldCenter());
    return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}

}  // namespace eng::phys
