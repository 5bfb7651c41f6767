#pragma once
// A challenge board that only notes what the game tells it: the challenges met and the run
// counters fed by the enemies and the arrows.
#include <vector>

#include "progression/ChallengeController.h"

namespace testsupport {

struct BoardProbe : ChallengeController {
    std::vector<int> completed;
    int knightsKilled = 0, noblesKilled = 0, ninjasKilled = 0, missedArrows = 0;

    void SetInitialData(const std::vector<Challenge>&, IntList&, IntList&, IntList&) override {}
    void StartGame() override {}
    void PauseGame() override {}
    void ResumeGame() override {}
    void GameOver(bool) override {}
    void ChallengesSaved() override {}
    void AdCompleted(bool) override {}
    std::vector<Challenge> GetChallenges() override { return {}; }
    std::vector<Challenge> GetNewChallengeText() override { return {}; }
    void ChallengeCompleted(int challengeIndex) override { completed.push_back(challengeIndex); }
    void KnightKilledPlus() override { ++knightsKilled; }
    void NobleKilledPlus() override { ++noblesKilled; }
    void NinjaKilledPlus() override { ++ninjasKilled; }
    void MissedArrowPlus() override { ++missedArrows; }
};

}  // namespace testsupport
