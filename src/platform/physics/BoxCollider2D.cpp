/*
 * Builds one four-cornered shape from the size and the inherited offset, and reports size changes
 * to the base class.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/Settings.h"

namespace eng {

static const bool kRegistered = RegisterComponent<BoxCollider2D>("BoxCollider2D");

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    GeometryChanged();
}

void BoxCollider2D::Settings(SettingsVisitor& s) {
    Collider::Settings(s);
    s("size", size_);
}

void BoxCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
    // Absolute values keep the corner order for negative sizes: (-2, 4) gives half extents (1, 2).
    const Vec2 h{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    const Vec2 c = offset();
    LocalShape box;
    box.points = {
        {c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
    out.push_back(std::move(box));
}

}  // namespace eng
