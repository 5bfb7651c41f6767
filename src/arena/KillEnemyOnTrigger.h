#pragma once
// A deadly area: any part of an enemy that enters it kills the enemy.
#include "platform/Component.h"

class KillEnemyOnTrigger : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
};
