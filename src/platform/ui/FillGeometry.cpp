#include "platform/ui/FillGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct Mapper {
    UiRect rect;
    Vec2 uv0, uv1;
    // f: 0..1 across the rectangle from its bottom left corner.
    DrawVertex At(Vec2 f) const {
        return {{rect.x + rect.width * f.x, rect.y + rect.height * f.y},
                {uv0.x + (uv1.x - uv0.x) * f.x, uv0.y + (uv1.y - uv0.y) * f.y},
                Color::White()};
    }
};

void Quad(const Mapper& m, Vec2 f0, Vec2 f1, std::vector<DrawVertex>& out) {
    const DrawVertex bl = m.At(f0), br = m.At({f1.x, f0.y}), tr = m.At(f1), tl = m.At({f0.x, f1.y});
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

// The point where a ray from the centre at `degrees` (counter-clockwise from +x) leaves the
// rectangle, as a fraction of it. Angles are taken on the rectangle stretched to a square, so
// a quarter of the amount always reaches the next edge midpoint and an eighth a corner.
Vec2 EdgePoint(double degrees) {
    const double a = degrees * (kPi / 180.0);
    double dx = std::cos(a), dy = std::sin(a);
    const double t = 1.0 / std::max(std::fabs(dx), std::fabs(dy));
    dx = std::clamp(dx * t, -1.0, 1.0);
    dy = std::clamp(dy * t, -1.0, 1.0);
    return {static_cast<float>(0.5 + 0.5 * dx), static_cast<float>(0.5 + 0.5 * dy)};
}

void Radial(const Mapper& m, int origin, bool clockwise, float amount, std::vector<DrawVertex>& out) {
    static constexpr double kStart[4] = {270, 0, 90, 180};  // bottom, right, top, left
    const double start = kStart[std::clamp(origin, 0, 3)];
    const double sweep = 360.0 * amount;
    const double dir = clockwise ? -1.0 : 1.0;
    // Break the sweep at the corners it passes, so each piece lies against one edge.
    std::vector<double> cuts{0.0, sweep};
    for (double corner : {45.0, 135.0, 225.0, 315.0}) {
        double s = std::fmod(dir * (corner - start) + 720.0, 360.0);
        if (s > 1e-9 && s < sweep - 1e-9) cuts.push_back(s);
    }
    std::sort(cuts.begin(), cuts.end());
    const DrawVertex centre = m.At({0.5f, 0.5f});
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const DrawVertex a = m.At(EdgePoint(start + dir * cuts[i]));
        const DrawVertex b = m.At(EdgePoint(start + dir * cuts[i + 1]));
        if (clockwise)
            out.insert(out.end(), {centre, b, a});
        else
            out.insert(out.end(), {centre, a, b});
    }
}

}  // namespace

void BuildFill(const UiRect& rect, Vec2 uvBottomLeft, Vec2 uvTopRight, const FillShape& fill,
               std::vector<DrawVertex>& out) {
    const Mapper m{rect, uvBottomLeft, uvTopRight};
    const float amount = std::isnan(fill.amount) ? 0.0f : Clamp01(fill.amount);
    if (fill.method == FillMethod::None || amount >= 1) {
        Quad(m, {0, 0}, {1, 1}, out);
        return;
    }
    if (amount <= 0) return;
    switch (fill.method) {
        case FillMethod::Horizontal:
            if (fill.origin == 1)
                Quad(m, {1 - amount, 0}, {1, 1}, out);
            else
                Quad(m, {0, 0}, {amount, 1}, out);
            break;
        case FillMethod::Vertical:
            if (fill.origin == 1)
                Quad(m, {0, 1 - amount}, {1, 1}, out);
            else
                Quad(m, {0, 0}, {1, amount}, out);
            break;
        case FillMethod::Radial360:
            Radial(m, fill.origin, fill.clockwise, amount, out);
            break;
        case FillMethod::None:
            break;
    }
}

}  // namespace eng
