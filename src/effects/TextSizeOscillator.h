#pragma once
// Pulses its object's scale between two bounds, about a second each way (labels that call for
// the eye).
#include "platform/Component.h"
#include "platform/Math.h"

class TextSizeOscillator : public eng::Component {
public:
    eng::Vec2 sizeBoundaries{0.75f, 1};  ///< (min, max) scale
    bool isShrinking = false;

    void Settings(eng::SettingsVisitor& s) override;
    void Update() override;
};
