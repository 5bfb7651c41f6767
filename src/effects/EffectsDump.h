#pragma once
// The driver's `dump` section of the ability effects: every shadow in flight, and how many fire
// fragments, blasts and shock rings are alive, and how many of each the world has made (a dump
// between two frames misses short-lived ones). One per world, added by the first effect made.
#include "platform/Component.h"

namespace eng {
class World;
}

class EffectsDump : public eng::Component {
public:
    /// The world's section, added on first use.
    static EffectsDump& In(eng::World& world);
    void Awake() override;

    // ---- made so far in this world ----
    int shadowsMade = 0;
    int shadowBlasts = 0;
    int fireDebrisMade = 0;
    int explosionsMade = 0;
};
