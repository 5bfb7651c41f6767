#pragma once
// Scene-wide physics settings, on any one object of a scene; applied when it is created.
// Settings: gravity [x, y] in world units/s² (default: Earth's, 9.81 m/s² through
// kUnitsPerMetre, pointing down).
#include "platform/Component.h"
#include "platform/physics/PhysicsUnits.h"

namespace eng {

class PhysicsSettings2D : public Component {
public:
    void Settings(SettingsVisitor& s) override;
    void Awake() override;

private:
    Vec2 gravity_ = kDefaultGravity;
};

}  // namespace eng
