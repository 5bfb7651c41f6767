#pragma once
// Spins its object at a constant rate about its own axes.
#include "platform/Component.h"
#include "platform/Math.h"

class Rotator : public eng::Component {
public:
    /// Degrees per second about x, y and z.
    eng::Vec3 rotation{0, 0, 0};
    /// Real time instead of game time: spins on through pauses and slow motion.
    bool isUnscaled = false;

    void Settings(eng::SettingsVisitor& s) override;
    void Update() override;
};
