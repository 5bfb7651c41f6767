#pragma once
// A simple polygon (local units, either winding, convex or not), shifted by the offset. Concave
// or many-cornered outlines are split into convex pieces; a self-crossing one falls back to its
// convex hull, with one warning. Settings: points [[x, y], ...].
#include "platform/physics/Collider.h"

namespace eng {

class PolygonCollider2D : public Collider {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    void Settings(SettingsVisitor& s) override;
    void BuildShapes(std::vector<LocalShape>& out) const override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace eng
