#include "platform/Math.h"

namespace eng {

Quat Quat::AxisAngle(Vec3 axis, float degrees) {
    float h = degrees * kDeg2Rad * 0.5f;
    // sin(±0) is ±0 and cos(±0) is 1 exactly: a flat object's x and y angles cost nothing.
    float s = h == 0 ? h : std::sin(h);
    float c = h == 0 ? 1.0f : std::cos(h);
    return {axis.x * s, axis.y * s, axis.z * s, c};
}

Quat Quat::Euler(Vec3 d) {
    // z first, then x, then y: q = qy * qx * qz.
    return AxisAngle({0, 1, 0}, d.y) * AxisAngle({1, 0, 0}, d.x) * AxisAngle({0, 0, 1}, d.z);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9995f) a = 0;  // keep -0.0001 from printing as 360
    return a;
}

Vec3 Quat::ToEuler() const {
    // Inverse of Euler() for the z-x-y order: R = Ry Rx Rz.
    float sinX = 2 * (w * x - y * z);
    sinX = Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.9999f) {
        // Gimbal lock: fold z into y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2 * (w * y - x * z), 1 - 2 * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kRad2Deg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Affine Affine::Inverse() const {
    // Rows of the inverse are the cross products of the columns over the determinant.
    Vec3 r0 = Vec3::Cross(c1, c2), r1 = Vec3::Cross(c2, c0), r2 = Vec3::Cross(c0, c1);
    float det = c0.x * r0.x + c0.y * r0.y + c0.z * r0.z;
    Affine inv;
    if (std::fabs(det) < 1e-12f) {
        inv.t = -t;  // degenerate (scale 0): undo the translation only
        return inv;
    }
    float id = 1.0f / det;
    r0 = r0 * id;
    r1 = r1 * id;
    r2 = r2 * id;
    inv.c0 = {r0.x, r1.x, r2.x};
    inv.c1 = {r0.y, r1.y, r2.y};
    inv.c2 = {r0.z, r1.z, r2.z};
    inv.t = -inv.Direction(t);
    return inv;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace eng
