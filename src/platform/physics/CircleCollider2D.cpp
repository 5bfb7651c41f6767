/*
 * Builds one circle from the radius and the inherited offset, and reports radius changes to the
 * base class.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/Settings.h"

namespace eng {

static const bool kRegistered = RegisterComponent<CircleCollider2D>("CircleCollider2D");

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    GeometryChanged();
}

void CircleCollider2D::Settings(SettingsVisitor& s) {
    Collider::Settings(s);
    s("radius", radius_);
}

void CircleCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
    LocalShape c;
    c.kind = LocalShape::Kind::Circle;
    c.center = offset();
    // A negative radius counts as its absolute value: -0.5 builds the same circle as 0.5.
    c.radius = std::fabs(radius_);
    out.push_back(std::move(c));
}

}  // namespace eng
