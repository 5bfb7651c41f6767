#pragma once
// The challenge board: the three active challenges (one per difficulty, the slot is the
// difficulty), the pools they are drawn from, the trackers that watch them during a run, the
// next set built at each run's end and the replacement after a rewarded video. It also keeps
// four run counters that the enemies and the arrows feed, and the challenge texts.
//
// Trackers are routines of the class whose state they watch (game controller, player body,
// camera, this board); all of them run under the board and report back through
// ChallengeCompleted and SetChallengeData. The operations other controllers call stay virtual so
// their tests can stand a double in.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Challenge.h"
#include "core/SerializableData.h"
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "progression/ChallengeCatalogue.h"

namespace eng {
struct AudioClip;
struct TextAsset;
}  // namespace eng

class AudioController;
class CameraController;
class ChallengeTextController;
class GameController;
class PlayerController;
class UIController;

class ChallengeController : public eng::Component {
public:
    static constexpr int kSlots = 3;

    // ---- scene settings ----
    /// One challenge text per line in catalogue order: easy, medium, hard.
    eng::Asset<eng::TextAsset> challengeLines;
    eng::Asset<eng::AudioClip> challengeCompleted;
    /// The catalogue by difficulty; row n describes challenge number n.
    ChallengeCatalogue easyCatalogue = DefaultChallengeCatalogue()[0];
    ChallengeCatalogue mediumCatalogue = DefaultChallengeCatalogue()[1];
    ChallengeCatalogue hardCatalogue = DefaultChallengeCatalogue()[2];
    /// What {enemies} becomes in a text, by enemy type ID (plural).
    std::vector<std::string> enemyNames;
    /// s of game time between the game controller's end of run and the next set: its, the body's
    /// and the camera's trackers report first.
    float gameOverWait = 0.1f;

    // ---- state ----
    std::vector<Challenge> currentChallenges = std::vector<Challenge>(kSlots);
    std::vector<Challenge> newChallenges = std::vector<Challenge>(kSlots);
    std::vector<std::string> lines;
    /// The pools: the save record's own lists once SetInitialData has run.
    IntList* easyChallenges = &ownPools_[0];
    IntList* meduiumChallenges = &ownPools_[1];
    IntList* hardChallenges = &ownPools_[2];
    std::int32_t missedArrows = 0;
    std::int32_t nobleChallengeKill = 0;
    std::int32_t ninjaChallengeKill = 0;
    std::int32_t knightsKilled = 0;
    bool gameOver = false;
    bool isPaused = false;
    bool readComplete = false;
    /// Latest replacement video: 0 none, 1 watched to its end, 2 not.
    std::int32_t adCompleted = 0;

    // ---- collaborators ----
    std::vector<eng::Ref<ChallengeTextController>> challengeTexts;
    eng::Ref<GameController> gameCont;
    eng::Ref<UIController> UICont;
    eng::Ref<AudioController> audioCont;
    eng::Ref<CameraController> cameraCont;
    eng::Ref<PlayerController> playerCont;  // the body of the latest run start

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    // ---- operations ----
    /// Launch hand-out. The pools are the save record's own lists: the board draws from them in
    /// place, so every change to a pool is part of the record (they outlive the board: the game
    /// controller holds the record for the whole life of the scene).
    virtual void SetInitialData(const std::vector<Challenge>& challenges, IntList& easyChallenges,
                                IntList& meduiumChallenges, IntList& hardChallenges);
    virtual void StartGame();
    virtual void PauseGame();
    virtual void ResumeGame();
    /// Builds the next set; hands it back through GameController::SaveChallenges(.., -1, ..).
    virtual void GameOver(bool isQuit);
    /// After every stars save: the waiting next set is now in the record.
    virtual void ChallengesSaved();
    /// Result of a replace-challenge video.
    virtual void AdCompleted(bool completed);
    /// The active challenges.
    virtual std::vector<Challenge> GetChallenges();
    /// The next set, as it stands now (trackers may still add to carried-over challenges).
    virtual std::vector<Challenge> GetNewChallengeText();
    /// A tracker saw the challenge in slot `challengeIndex` met.
    virtual void ChallengeCompleted(int challengeIndex);
    /// A cumulative tracker stopped short: `data` more progress for the slot.
    virtual void SetChallengeData(int challengeIndex, int data);
    /// The board's run counters, fed by the enemies and the arrows.
    virtual void KnightKilledPlus();
    virtual void NobleKilledPlus();
    virtual void NinjaKilledPlus();
    virtual void MissedArrowPlus();

    /// Starts the trackers of the active challenges; `restart` (a resume) starts only the
    /// cumulative ones, the one-run trackers having run on through the pause.
    void StartChallenges(bool restart);
    /// Draws the next challenge of `difficulty`; the one in its slot leaves the pool.
    Challenge NewChallenge(int difficulty);
    /// Waits for AdCompleted, then replaces slot `index` (or not); runs under the replace button.
    eng::Routine NewChallengeWithAd(int index);

    // ---- the board's trackers ----
    eng::Routine ChallengeMissedArrow(int challengeIndex, int amount);
    eng::Routine ChallengeNobleKill(int challengeIndex, int amount);
    eng::Routine ChallengeNinjaKill(int challengeIndex, int amount);
    eng::Routine ChallengeKillKnights(int challengeIndex, int amount);

    // ---- routines ----
    eng::Routine SetInitialDataEnumerator(std::vector<Challenge> challenges);
    eng::Routine GameOverEnumerator(bool isQuit);

    // ---- queries ----
    /// The catalogue row of (difficulty, number), or nullptr when there is none.
    const ChallengeRow* Row(int difficulty, int number) const;
    /// The text of (difficulty, number) with its numbers filled in; empty when the lines lack it.
    std::string TextOf(int difficulty, int number) const;
    /// The pool of a difficulty (0..2).
    IntList& Pool(int difficulty);
    /// Trackers running now: slot and tracker name.
    std::vector<std::pair<int, std::string>> RunningTrackers() const;

private:
    struct Running {
        int slot;
        ChallengeTracker tracker;
        eng::RoutineId id;
    };
    eng::Routine CountBoard(int challengeIndex, int amount, const std::int32_t& counter);
    void StartTracker(int slot, ChallengeTracker tracker, eng::Routine routine);
    void RefreshTexts(int index, bool isCompleted);
    void ReadLines();
    void AddDump();

    // Draws have their own generator, seeded from the world's seed: a draw never shifts the
    // arena's stream, and a seeded run still draws the same challenges.
    eng::Random draws_;
    IntList ownPools_[kSlots];  // until the record's are handed over (a board without a game)
    std::vector<Running> running_;
    bool nextSetBuilt_ = false;               // a next set waits for ChallengesSaved
    std::array<bool, kSlots> carriedOver_{};  // newChallenges[i] is currentChallenges[i] going on
};
