#pragma once
// The driver's `dump` section that lists every enemy. One per world: the first enemy made adds
// it on a small object of its own, so the section does not come and go with single enemies.
#include "platform/Component.h"

namespace eng {
class World;
}

class EnemyDump : public eng::Component {
public:
    /// Adds the section to `world` unless it is there already.
    static void EnsureIn(eng::World& world);
    void Awake() override;
};
