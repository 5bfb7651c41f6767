#pragma once
// A line through `points` (local units, shifted by the offset), solid from both sides: ground,
// walls, floors. Each segment is its own Box2D edge; zero-length segments are skipped.
// Settings: points [[x, y], ...] (at least two).
#include "platform/physics/Collider.h"

namespace eng {

class EdgeCollider2D : public Collider {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    void Settings(SettingsVisitor& s) override;
    void BuildShapes(std::vector<LocalShape>& out) const override;

private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace eng
