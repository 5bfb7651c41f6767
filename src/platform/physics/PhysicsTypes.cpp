#include "platform/physics/PhysicsTypes.h"

#include <algorithm>
#include <cmath>

namespace eng::phys {

float Pose2::angle() const {
    return mirrored() ? std::atan2(-ay, -ax) : std::atan2(ay, ax);
}

Vec2 Pose2::direction() const {
    Vec2 d = mirrored() ? Vec2{-ax, -ay} : Vec2{ax, ay};
    float l = d.Length();
    return l > 1e-12f ? d / l : Vec2{1, 0};
}

bool Rel2::Near(const Rel2& o) const {
    auto close = [](float a, float b, float tol) {
        return std::fabs(a - b) <= tol * std::max(1.0f, std::fabs(a));
    };
    return close(m00, o.m00, 1e-4f) && close(m01, o.m01, 1e-4f) && close(m10, o.m10, 1e-4f) &&
           close(m11, o.m11, 1e-4f) && close(tx, o.tx, 1e-4f) && close(ty, o.ty, 1e-4f);
}

float Rel2::MaxScale() const {
    return std::max(std::sqrt(m00 * m00 + m10 * m10), std::sqrt(m01 * m01 + m11 * m11));
}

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

}  // namespace eng::phys
