#pragma once
// The player body, made from the game controller's template at every run start. Only what the
// game controller uses is declared so far.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

class PlayerController : public eng::Component {
public:
    /// Set by the game controller on pause and resume; read by the challenge trackers.
    bool isPaused = false;
    /// Set by the game controller when a one-more-chance video was watched to its end.
    bool oneMoreChance = false;

    /// Full life; `isAbility` adds the HUD's green flash.
    virtual void FillLife(bool isAbility) = 0;
    /// The combo routine for one kill at `position`; runs under the body.
    virtual eng::Routine StartCombo(eng::Vec3 position) = 0;
};
