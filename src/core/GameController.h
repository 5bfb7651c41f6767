#pragma once
// The game scene's one controller: owns the save record, wires the other controllers, hands them
// their part of the record at launch, starts, pauses, resumes and ends runs, counts a run's kills
// and combos and turns the run into statistics, experience, level-ups and stars. It is the only
// writer of the save file; every write goes through Save().
//
// Collaborators are looked up once, by type, when the controller is created. Any of them may be
// missing from the scene: its calls are skipped.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Challenge.h"
#include "core/SaveAndLoad.h"
#include "core/SerializableData.h"
#include "enemies/EnemyTypes.h"
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Template.h"

class AbilityController;
class AdController;
class AudioController;
class CameraController;
class ChallengeController;
class DataController;
class PlayerController;
class ShopController;
class SpawnController;
class StatController;
class UIController;

class GameController : public eng::Component {
public:
    static constexpr int kEnemyTypes = kEnemyTypeCount;
    /// What a body made without a game controller (tests) waits for a revival.
    static constexpr float kDefaultDeathWait = 0.75f;

    // ---- scene settings ----
    bool isSerialized = true;
    eng::TemplateRef player;
    eng::Ref<DataController> dataCont;
    eng::Ref<StatController> statData;
    /// Game-time scale of the death slow motion, and how much game time it lasts (the time a
    /// one-more-chance video may revive the body in).
    float deathTimeScale = 0.25f;
    float deathWait = kDefaultDeathWait;
    /// Game-time scale of a slow-down.
    float slowDownScale = 0.5f;
    /// Combos beyond this add no experience.
    std::int32_t comboExpCap = 150;
    /// The health ability refills life at every this many kills of a run.
    std::int32_t healthKillStep = 150;
    /// Runs between two interstitial videos: from adMinRuns up to, not including, adMaxRuns;
    /// adRunsAfterReward after a rewarded video watched to its end.
    std::int32_t adMinRuns = 2;
    std::int32_t adMaxRuns = 4;
    std::int32_t adRunsAfterReward = 5;
    /// Game seconds from a run's end to its interstitial: after a quit, after a death.
    float adQuitDelay = 4;
    float adDeathDelay = 6;

    // ---- collaborators ----
    eng::Ref<AdController> adCont;
    eng::Ref<ShopController> shopCont;
    eng::Ref<ChallengeController> challengeCont;
    eng::Ref<AbilityController> abilityCont;
    eng::Ref<AudioController> audioCont;
    eng::Ref<CameraController> cameraCont;
    eng::Ref<UIController> UICont;
    eng::Ref<SpawnController> spawnCont;
    eng::Ref<PlayerController> playerCont;  // the body made at the latest run start

    // ---- record ----
    SerializableData data;
    std::int32_t maxExp = 0;

    // ---- per run (also read by the challenge trackers) ----
    std::int32_t killSum = 0;
    std::int32_t killSumByEnemies = 0;
    std::int32_t escapingEnemiesKilled = 0;
    std::vector<std::int32_t> currentEnemiesKilled;
    std::vector<std::int32_t> currentEnemiesKilledByEnemies;
    std::int32_t comboSum = 0;
    std::int32_t starReward = 0;
    float startTime = 0;  // real-clock reading the run clock counts from; moved by every pause
    float pauseTime = 0;  // real-clock reading at the latest pause or rewarded video
    float currentGameTime = 0;
    bool isPaused = false;
    bool gameOver = false;
    bool hasQuit = false;
    bool healthAbilityOn = false;
    bool lifeFilled = false;
    bool oneMoreChance = false;

    // ---- across runs ----
    std::int32_t waitingExp = 0;
    std::optional<std::vector<Challenge>> waitingNewChallenges;
    std::int32_t adCounter = 0;
    std::int32_t adLimit = 2;

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;

    // ---- operations ----
    void StartGame();
    void PauseGame();
    void ResumeGame();
    /// `damageTaken`: the body's life lost in this run by enemy type ID; `cameraPos`: where the
    /// finger was at the death.
    void GameOver(std::vector<float> damageTaken, eng::Vec2 cameraPos, bool isQuit);
    void EnemyKilled(int ID, bool byPlayer, bool isEscaping, eng::Vec3 position);
    void FillLife(bool isAbility);
    void ComboMade(int comboMult);
    /// Seconds of the run so far (real time, pauses left out), or -1 while paused.
    float GetCurrentTime() const;
    void SetHealthAbility();
    void SetAbility(int newAbility);
    void BuyAbility(int abilityIndex);
    void SaveStars(int stars);
    /// `completedChallenge` -1 is the end-of-run replacement (pools given, nothing written); a slot
    /// 0..2 is a change during play (pools nullptr), written at once.
    void SaveChallenges(const std::vector<Challenge>& challenges, int completedChallenge,
                        const IntList* easyChallenges, const IntList* meduiumChallenges,
                        const IntList* hardChallenges, bool withAd);
    void Mute(bool isMusic);
    void SetStats();
    /// `type`: 1 one more chance, 2 replace a challenge, 3 double the star reward.
    void ShowRewardedAd(int type);
    void RewardedAdFinished(bool hasFinished, int type);
    void TriggerSlowDown(float waitTime);
    void PrepareToStart();
    void TriggerAd(bool isQuit, bool isRewarded);

    // ---- routines ----
    eng::Routine GameOverEnumerator(std::vector<float> damageTaken, bool isQuit);
    eng::Routine SlowDown(float waitTime);
    eng::Routine WaitForAd(bool isQuit, bool isRewarded);

    // ---- challenge trackers: run under the board, report to it (progression/ChallengeTrackers.cpp) ----
    eng::Routine ChallengeKillSum(int challengeIndex, int killGoal, bool isOneGame);
    eng::Routine ChallengeDontKill(int challengeIndex, int time);
    eng::Routine ChallengeSurvive(int challengeIndex, int time);
    eng::Routine ChallengeDontKnockSpecificEnemy(int challengeIndex, int enemyIndex);
    eng::Routine ChallengeKillEscaping(int challengeIndex, int goal, bool oneGame);
    eng::Routine ChallengeKillEveryType(int challengeIndex);
    eng::Routine ChallengeKillSpecificEnemy(int challengeIndex, int enemyIndex, int amount, bool oneGame);
    eng::Routine ChallengeFillLife(int challengeIndex, int amount, bool inOneGame);
    eng::Routine ChallengeEarnStars(int challengeIndex, int amount, bool inOneGame);

    // ---- for the driver's dump and tests ----
    /// The record as last written this session, and how many save points were reached (a write
    /// that failed counts, but leaves lastSaved() as it was).
    const std::optional<SerializableData>& lastSaved() const { return lastSaved_; }
    int saveCount() const { return saveCount_; }
    /// "menu", "running", "paused", "dying" or "ending", as far as this controller can tell.
    const char* ScreenState() const;

private:
    enum class Phase { Menu, Running, Dying, Ending };

    void TasksBeforeStart();
    void SaveCurrentGameData(const std::vector<float>& damageTaken, bool isQuit);
    void ResetRunCounters();
    void Save();
    /// The board's waiting next set goes into the record (at the stars save).
    void TakeWaitingChallenges();
    void AddDriverHooks();
    float Now() const;

    Phase phase_ = Phase::Menu;
    bool deathWaitRunning_ = false;  // a one-more-chance video can only revive while this holds
    eng::RoutineId adWait_;
    std::optional<SaveAndLoad> saveFile_;  // in the world's storage folder, from creation on
    std::optional<SerializableData> lastSaved_;
    int saveCount_ = 0;
};
