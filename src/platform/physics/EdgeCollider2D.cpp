/*
 * Turns a list of local points into a chain of edge shapes; replacing the list reports a geometry
 * change.
 */
#include "platform/physics/EdgeCollider2D.h"

#include "platform/Settings.h"

namespace eng {

static const bool kRegistered = RegisterComponent<EdgeCollider2D>("EdgeCollider2D");

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    GeometryChanged();
}

void EdgeCollider2D::Settings(SettingsVisitor& s) {
    Collider::Settings(s);
    s("points", points_);
}

void EdgeCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
    // Comparing i + 1 keeps an empty list from wrapping below zero; three points give two edges,
    // one gives none.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        LocalShape e;
        e.kind = LocalShape::Kind::Edge;
        e.points = {points_[i] + offset(), points_[i + 1] + offset()};
        out.push_back(std::move(e));
    }
}

}  // namespace eng
