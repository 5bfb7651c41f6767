#pragma once
// A challenge board that only notes what the game tells it: the challenges met and the run
// counters fed by the enemies and the arrows.
#include <vector>

#include "support/quiet_board.h"

namespace testsupport {

struct BoardProbe : QuietBoard {
    std::vector<int> completed;
    int knightsKilled = 0, noblesKilled = 0, ninjasKilled = 0, missedArrows = 0;

    void ChallengeCompleted(int challengeIndex) override { completed.push_back(challengeIndex); }
    void KnightKilledPlus() override { ++knightsKilled; }
    void NobleKilledPlus() override { ++noblesKilled; }
    void NinjaKilledPlus() override { ++ninjasKilled; }
    void MissedArrowPlus() override { ++missedArrows; }
};

}  // namespace testsupport
