#pragma once
// An expanding ring: from its first frame it grows by 100 x frame step x time scale per frame
// (so slow motion slows it by the square of the scale) and removes itself at scale 50.
#include "platform/Component.h"
#include "platform/Routine.h"

class ShockwaveScript : public eng::Component {
public:
    static constexpr float kFullScale = 50;
    static constexpr float kGrowth = 100;

    void Start() override;
    eng::Routine Shock();
};
