#pragma once
// A circle of `radius` (local units) around the collider's offset. A non-uniform scale makes it
// no ellipse: the radius grows with the larger of the two scales. Settings: radius.
#include "platform/physics/Collider.h"

namespace eng {

class CircleCollider2D : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    void Settings(SettingsVisitor& s) override;
    void BuildShapes(std::vector<LocalShape>& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace eng
