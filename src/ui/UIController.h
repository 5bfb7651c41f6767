#pragma once
// The screen flow and HUD: title intro, menu, run HUD, pause menu, end of a run. Only the
// operations the game controller calls are declared so far; the screen flow itself fills them in.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

class UIController : public eng::Component {
public:
    /// Title intro over `waitTime` seconds of game time (5 at launch).
    virtual eng::Routine Illuminate(float waitTime) = 0;
    /// Run HUD on.
    virtual void StartGame() = 0;
    /// Pause menu off.
    virtual void ResumeGame() = 0;
    /// The end of a run on screen; offers one more chance unless `isQuit`.
    virtual void GameOver(bool isQuit) = 0;
    /// Back into the run after a one-more-chance video, paused.
    virtual void OneMoreChance() = 0;
    /// HUD kill counter + 1.
    virtual void EnumerateKills() = 0;
    /// A combo sign for a `combo`-kill combo at `position` (world units).
    virtual void SetCombo(int combo, eng::Vec3 position) = 0;
    /// The HUD's green flash of a refill by the health ability.
    virtual void FillLife() = 0;
    /// Hands the experience bar to the level-up display once the screen is ready for it.
    virtual eng::Routine SetExpBar(int exp, int level, bool onStart) = 0;
};
