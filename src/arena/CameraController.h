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
};
