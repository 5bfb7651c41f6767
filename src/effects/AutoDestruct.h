#pragma once
// Removes the whole hierarchy its object belongs to (from the topmost object down) after a delay
// of game time, counted from the object's creation.
#include "platform/Component.h"
#include "platform/Routine.h"

class AutoDestruct : public eng::Component {
public:
    /// Seconds of game time.
    float waitTime = 5;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    eng::Routine Destruct();
};
