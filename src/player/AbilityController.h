#pragma once
// Applies the equipped ability when a run starts. Lives on the game controller's object. Only what
// the game controller uses is declared so far.
#include "platform/Component.h"

class AbilityController : public eng::Component {
public:
    /// The equipped ability index (0..10); the game controller writes it directly.
    int activeAbility = 0;

    /// Hands the equipped ability to whichever part carries its effect.
    virtual void StartGame() = 0;
};
