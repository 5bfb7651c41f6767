#pragma once
// The driver's `dump` section for arrows and boomerangs: every one still in play with its state,
// and the arrows that have left the level armed so far (the board counts them too, when there
// is one). One per world, made by the first arrow or boomerang.
#include "platform/Component.h"

namespace eng {
class World;
}

class ProjectileDump : public eng::Component {
public:
    /// Arrows that missed, in this world's life.
    int missedArrows = 0;

    static void EnsureIn(eng::World& world);
    void Awake() override;
};
