#pragma once
// The collision matrix of the game's own layers (8..19), set once when the scene loads: every
// pair not listed in `collidingLayers` stops colliding. Pairs are written smaller layer first;
// a pair written the other way round matches nothing. Layers below 8 are left alone.
#include <array>
#include <vector>

#include "platform/Component.h"

class IgnoreLayer : public eng::Component {
public:
    std::vector<std::array<int, 2>> collidingLayers;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
};
