#pragma once
// Moves every Animator on once per frame, after the frame hooks and routines (so triggers set
// this frame take effect in it) and before the late hooks (so they see this frame's pose).
#include "platform/World.h"

namespace eng {

class AnimatorSystem : public System {
public:
    /// The world's animator system, made on first use.
    static AnimatorSystem& Of(World& world);
    void AfterUpdate(World& world) override;
};

}  // namespace eng
