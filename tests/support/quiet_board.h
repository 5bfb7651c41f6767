#pragma once
// A challenge board that does nothing: tests derive from it and hear only the calls they check.
#include <vector>

#include "progression/ChallengeController.h"

struct QuietBoard : ChallengeController {
    void SetInitialData(const std::vector<Challenge>&, IntList&, IntList&, IntList&) override {}
    void StartGame() override {}
    void PauseGame() override {}
    void ResumeGame() override {}
    void GameOver(bool) override {}
    void ChallengesSaved() override {}
    void AdCompleted(bool) override {}
    std::vector<Challenge> GetChallenges() override { return {}; }
    std::vector<Challenge> GetNewChallengeText() override { return {}; }
    void ChallengeCompleted(int) override {}
    void KnightKilledPlus() override {}
    void NobleKilledPlus() override {}
    void NinjaKilledPlus() override {}
    void MissedArrowPlus() override {}
};
