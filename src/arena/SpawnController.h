#pragma once
// The spawner: ambient enemies in the menu, the run's enemy stream, the sweep at a run's end.
// Only the operations the game controller calls are declared so far.
#include "platform/Component.h"
#include "platform/Routine.h"

class SpawnController : public eng::Component {
public:
    /// The scene's opening illumination, `waitTime` seconds (6 at launch).
    virtual eng::Routine Illuminate(float waitTime) = 0;
    /// The run's enemy stream.
    virtual eng::Routine Create() = 0;
    /// The menu's ambient enemies.
    virtual eng::Routine CreateAmbient() = 0;
    /// Enemies leave, the arena is swept; the same for quitting and dying.
    virtual eng::Routine GameOver(bool isQuit) = 0;
};
