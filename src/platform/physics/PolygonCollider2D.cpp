/*
 * Cuts the outline in points_, shifted by the offset, into convex pieces of few enough corners for
 * Box2D, and falls back to the outline's convex hull when it cannot be cut.
 */
#include "platform/physics/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/physics/ShapeGeometry.h"

namespace eng {

static const bool kRegistered = RegisterComponent<PolygonCollider2D>("PolygonCollider2D");

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    GeometryChanged();
}

void PolygonCollider2D::Settings(SettingsVisitor& s) {
    Collider::Settings(s);
    s("points", points_);
}

void PolygonCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
    std::vector<Vec2> shifted;
    shifted.reserve(points_.size());
    for (Vec2 p : points_) shifted.push_back(p + offset());
    // A NaN would break the sorting below; handed on as they are, the physics world refuses
    // them and keeps the shapes it has.
    for (Vec2 p : shifted)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            LocalShape s;
            // This empties the list that the loop is walking, so the function has to return before
            // the loop goes on.
            s.points = std::move(shifted);
            out.push_back(std::move(s));
            return;
        }
    std::vector<std::vector<Vec2>> pieces;
    if (!geometry::Decompose(shifted, b2_maxPolygonVertices, pieces)) {
        if (shifted.size() >= 3)
            Log::Once(LogLevel::Warning, "polygon:" + object().Path(), "PolygonCollider2D on '",
                      object().Path(), "': the outline crosses itself; using its convex hull");
        // Clears what the failed attempt may have left, so that none of it mixes with the hull's
        // pieces. When the hull has fewer than three corners, pieces stays empty and out gets no
        // shape.
        pieces.clear();
        std::vector<Vec2> hull = geometry::ConvexHull(shifted, 0);
        if (hull.size() >= 3) geometry::Decompose(hull, b2_maxPolygonVertices, pieces);
    }
    for (auto& piece : pieces) {
        LocalShape s;
        s.points = std::move(piece);
        out.push_back(std::move(s));
    }
}

}  // namespace eng
