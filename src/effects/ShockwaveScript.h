#pragma once
// An expanding ring: from its first frame it grows by 100 x frame step x time scale per frame
// (so slow motion slows it by the square of the scale) and removes itself at scale 50.
#include "platform/Component.h"
#include "platform/Routine.h"

class ShockwaveScript : public eng::Component {
public:
    // ---- scene settings ----
    /// The horizontal scale at which the ring is removed.
    float fullScale = 50;
    /// Scale added per second of frame step, times the time scale.
    float growth = 100;

    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    eng::Routine Shock();
};
