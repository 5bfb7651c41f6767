#pragma once
// The challenge board: the three active challenges, their pools and the next set built at each
// run's end. Only the operations the game controller calls are declared so far.
#include <vector>

#include "core/Challenge.h"
#include "core/SerializableData.h"
#include "platform/Component.h"

class ChallengeController : public eng::Component {
public:
    /// Launch hand-out. The pools are the save record's own lists: the board draws from them in
    /// place, so every change to a pool is part of the record (they outlive the board: the game
    /// controller holds the record for the whole life of the scene).
    virtual void SetInitialData(const std::vector<Challenge>& challenges, IntList& easyChallenges,
                                IntList& meduiumChallenges, IntList& hardChallenges) = 0;
    virtual void StartGame() = 0;
    virtual void PauseGame() = 0;
    virtual void ResumeGame() = 0;
    /// Builds the next set; hands it back through GameController::SaveChallenges(.., -1, ..).
    virtual void GameOver(bool isQuit) = 0;
    /// After every stars save: the waiting next set is now in the record.
    virtual void ChallengesSaved() = 0;
    /// Result of a replace-challenge video.
    virtual void AdCompleted(bool completed) = 0;
    /// The active challenges.
    virtual std::vector<Challenge> GetChallenges() = 0;
    /// The next set, as it stands now (trackers may still add to carried-over challenges).
    virtual std::vector<Challenge> GetNewChallengeText() = 0;
    /// A tracker saw the challenge in slot `challengeIndex` met.
    virtual void ChallengeCompleted(int challengeIndex) = 0;
    /// The board's run counters, fed by the enemies and the arrows.
    virtual void KnightKilledPlus() = 0;
    virtual void NobleKilledPlus() = 0;
    virtual void NinjaKilledPlus() = 0;
    virtual void MissedArrowPlus() = 0;
};
