#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng::geometry {

namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Strictly inside triangle abc (counter-clockwise), with a little tolerance at the edges.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float eps = 1e-7f;
    return Cross(a, b, p) > eps && Cross(b, c, p) > eps && Cross(c, a, p) > eps;
}

// Merges two convex pieces sharing the edge (u, v) if the union stays convex and small enough.
bool TryMerge(const std::vector<Vec2>& a, const std::vector<Vec2>& b, int maxCorners,
              std::vector<Vec2>& out) {
    const std::size_t na = a.size(), nb = b.size();
    if (static_cast<int>(na + nb) - 2 > maxCorners) return false;
    for (std::size_t i = 0; i < na; ++i) {
        Vec2 u = a[i], v = a[(i + 1) % na];
        for (std::size_t j = 0; j < nb; ++j) {
            if (!(b[j] == v && b[(j + 1) % nb] == u)) continue;
            // a from v round to u, then b's corners strictly between u and v.
            out.clear();
            for (std::size_t k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]);
            for (std::size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);
            if (!IsConvex(out)) return false;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Vec2> ConvexHull(std::vector<Vec2> p, float weld) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> unique;
    const float weld2 = weld * weld;
    for (Vec2 v : p) {
        bool dup = false;
        for (Vec2 u : unique)
            if ((u - v).SqrLength() < weld2) {
                dup = true;
                break;
            }
        if (!dup) unique.push_back(v);
    }
    if (unique.size() < 3) return unique;
    std::vector<Vec2> hull(2 * unique.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < unique.size(); ++i) {  // lower hull
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    for (std::size_t i = unique.size() - 1, t = k + 1; i-- > 0;) {  // upper hull
        while (k >= t && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    hull.resize(k - 1);
    return hull;
}

float SignedArea2(const std::vector<Vec2>& poly) {
    // Measured from the first corner, as Box2D measures it: far from the origin, products of
    // whole coordinates round away more than a small shape's area.
    if (poly.empty()) return 0;
    const Vec2 o = poly[0];
    float a = 0;
    for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
        Vec2 p = poly[i] - o, q = poly[(i + 1) % n] - o;
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

bool IsConvex(const std::vector<Vec2>& poly) {
    const std::size_t n = poly.size();
    if (n < 3) return false;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float c = Cross(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]);
        if (std::fabs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    // A star shape turns one way at every corner but winds twice: the angles must add to one turn.
    float total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 d0 = poly[(i + 1) % n] - poly[i], d1 = poly[(i + 2) % n] - poly[(i + 1) % n];
        total += std::atan2(d0.x * d1.y - d0.y * d1.x, d0.x * d1.x + d0.y * d1.y);
    }
    return sign != 0 && std::fabs(std::fabs(total) - 2 * kPi) < 1e-2f;
}

bool Decompose(const std::vector<Vec2>& polygon, int maxCorners, std::vector<std::vector<Vec2>>& out) {
    out.clear();
    std::vector<Vec2> poly = polygon;
    if (poly.size() < 3) return false;
    if (SignedArea2(poly) < 0) std::reverse(poly.begin(), poly.end());
    if (IsConvex(poly)) {
        // Fan from the first corner into pieces of at most maxCorners corners.
        std::size_t start = 1;
        while (start + 1 < poly.size()) {
            std::size_t end = std::min(poly.size() - 1, start + static_cast<std::size_t>(maxCorners) - 2);
            std::vector<Vec2> piece{poly[0]};
            for (std::size_t i = start; i <= end; ++i) piece.push_back(poly[i]);
            out.push_back(std::move(piece));
            start = end;
        }
        return true;
    }
    // Ear clipping.
    std::vector<std::vector<Vec2>> tris;
    std::vector<Vec2> rest = poly;
    std::size_t guard = 0;
    while (rest.size() > 3) {
        const std::size_t n = rest.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            Vec2 a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
            if (Cross(a, b, c) <= 1e-9f) continue;  // reflex or flat corner
            bool empty = true;
            for (std::size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (InTriangle(rest[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped || ++guard > polygon.size() * 2) return false;  // self-intersecting
    }
    if (Cross(rest[0], rest[1], rest[2]) > 1e-9f) tris.push_back(rest);
    // Merge neighbours back into larger convex pieces (fewer fixtures, fewer contacts).
    bool merged = true;
    std::vector<Vec2> joined;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < tris.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < tris.size() && !merged; ++j)
                if (TryMerge(tris[i], tris[j], maxCorners, joined)) {
                    tris[i] = joined;
                    tris.erase(tris.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    out = std::move(tris);
    return !out.empty();
}

}  // namespace eng::geometry
