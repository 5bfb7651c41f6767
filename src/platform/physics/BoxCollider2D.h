#pragma once
// A box of `size` (local units) centred on the collider's offset. Settings: size [w, h].
#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider2D : public Collider {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    void Settings(SettingsVisitor& s) override;
    void BuildShapes(std::vector<LocalShape>& out) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace eng
