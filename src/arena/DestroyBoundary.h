#pragma once
// The arena's outer area: whatever leaves it is removed whole, from its topmost object down.
// The player's body and objects tagged "BoundaryPasser" may leave and come back.
#include "platform/Component.h"

class DestroyBoundary : public eng::Component {
public:
    void OnTriggerExit(eng::Collider& other) override;
};
