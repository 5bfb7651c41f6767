#pragma once
// The arena camera: menu scan, zooms, pans, shakes. Only the operations the game controller calls
// are declared so far.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

class CameraController : public eng::Component {
public:
    /// The slow back-and-forth scan behind the menu; runs under whoever starts it.
    virtual eng::Routine ScanLevel() = 0;
    /// Zoom towards `position` (world units) over `zoomTime` seconds; `isMoving` also pans there.
    virtual eng::Routine ZoomOnPlayer(float zoomTime, eng::Vec2 position, bool isMoving) = 0;
    /// The run has ended.
    virtual void GameOver() = 0;
    /// A one-more-chance video was watched to its end.
    virtual void OneMoreChance() = 0;
    /// The player's finger is near a screen edge: pan at 100 units per second that way.
    virtual void MoveSight(bool toLeft) = 0;
    /// A shake of `time` seconds after `waitTime` seconds (explosions: 0.25, 0).
    virtual void TriggerShake(float time, float waitTime) = 0;
    /// Ends the menu scan (a run starts, the shop opens).
    virtual void StopScanning() = 0;
    /// Holds (true) or releases the menu scan while the start gesture is held.
    virtual void SetIsPaused(bool isPaused) = 0;
    /// The camera's far clipping distance (80 behind the statistics screen, 200 otherwise).
    virtual void SetClipping(float clipping) = 0;
};
