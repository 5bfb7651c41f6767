#pragma once
// The spawner: ambient enemies in the menu, the run's enemy stream, a noble's reinforcements,
// the health packs, the arena queries the enemies ask, area blasts, the sweep at a run's end.
//
// It keeps no list of live enemies: whatever needs them asks the world at that moment.
#include <string>
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Template.h"

class EnemyController;
class GameController;
class PourerPoint;
class SpawnPoint;

class SpawnController : public eng::Component {
public:
    /// What an enemy made without a spawner (tests) takes for the arena's geometry and the
    /// speed a blast throws bodies at.
    static constexpr float kDefaultSecondFloorHeight = 69;
    static constexpr float kDefaultSecondFloorMargin = 10;
    static constexpr float kDefaultLevelBoundary = 270;
    static constexpr float kDefaultShockWaveSpeed = 100;

    // ---- scene settings ----
    eng::TemplateRef healthPack;
    std::vector<eng::TemplateRef> enemies;
    int maxSpawnAmountTime = 240;
    float secondFloorHeight = kDefaultSecondFloorHeight;
    /// Above secondFloorHeight minus this counts as on the second floor.
    float secondFloorMargin = kDefaultSecondFloorMargin;
    /// Half width of the playable strip: enemies chase targets clamped to it.
    float levelBoundary = kDefaultLevelBoundary;
    /// Speed a blast throws bodies and weapons at.
    float shockWaveSpeed = kDefaultShockWaveSpeed;
    /// Pause between two enemies at the run's start and how much of it the ramp takes away.
    float startInterval = 2.0f;
    float intervalDrop = 1.5f;
    float firstEnemyDelay = 0.1f;
    /// Pause between two ambient enemies of the menu: whole seconds, the maximum excluded.
    int ambientMinWait = 1;
    int ambientMaxWait = 10;
    /// Pause between two health packs: whole seconds, the maximum excluded, plus packGrowth for
    /// every maxSpawnAmountTime seconds of run clock.
    int packMinWait = 65;
    int packMaxWait = 85;
    float packGrowth = 10;
    /// Where health packs fall from: whole x from packMinX up to, not including, packMaxX.
    float healthPackHeight = 250;
    int packMinX = -250;
    int packMaxX = 250;
    /// Between two of a noble's reinforcements.
    float nobleSpacing = 0.2f;
    /// The whole game-over sweep tells every enemy within this much game time; the arena is
    /// cleared this long after it.
    float sweepTime = 0.5f;
    float clearDelay = 5.2f;
    /// Index in `enemies` of the pourer; -1: the stream has none.
    int pourerIndex = -1;
    bool isTest = false;
    bool createOnlyOne = false;
    bool maxTimeFactor = false;
    int testEnemyIndex = 0;
    std::vector<eng::TemplateRef> nobleEnemies;

    // ---- run-time state ----
    eng::Ref<GameController> gameCont;
    std::vector<eng::Ref<PourerPoint>> pourerPoints;
    std::vector<eng::Ref<SpawnPoint>> spawnPoints;  // every point that is not on a tower
    std::vector<eng::Ref<SpawnPoint>> spawnTowers;
    std::vector<eng::Ref<SpawnPoint>> spawnSecondFloor;
    std::vector<eng::Ref<SpawnPoint>> spawnFirstFloor;
    std::vector<eng::Ref<SpawnPoint>> spawnOutOfScreen;
    eng::Ref<eng::Object> player;
    bool isCreating = false;
    bool isCreatingAmbient = false;
    bool isIlluminating = false;
    float illuminationTime = 0;
    float startTime = 0;  // real clock at creation, reset when a run starts

    /// The equipped ability index handed to every enemy made during the run; -1 for none.
    int abilityIndex = -1;

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    // ---- routines and operations the game controller calls ----
    /// The scene's opening illumination, `waitTime` seconds (6 at launch).
    virtual eng::Routine Illuminate(float waitTime);
    /// The run's enemy stream.
    virtual eng::Routine Create();
    /// The menu's ambient enemies.
    virtual eng::Routine CreateAmbient();
    /// Enemies leave, the arena is swept; the same for quitting and dying.
    virtual eng::Routine GameOver(bool isQuit);
    /// Area blast: every enemy but `triggerEnemy` closer than `radius` to `position` is hit by
    /// the shock wave.
    virtual void Explosion(eng::Vec3 position, float radius, EnemyController* triggerEnemy);

    // ---- the rest ----
    /// A health pack about every minute and a quarter while the run lasts; started by Create.
    eng::Routine CreateHealthPack();
    /// A noble's call for help: 2 to 4 reinforcements at the spawn point nearest the player. The
    /// noble starts it under itself, so it ends with the noble.
    eng::Routine NobleCall();
    /// Makes one enemy of the stream (or an ambient one). Returns it, or nullptr if none was made.
    eng::Object* CreateOne(bool isAmbient);

    /// x of the exit nearest the enemy on its own floor (towers for tower enemies).
    float GetNearestExit(EnemyController* enemy);
    /// x of the "Ladder" object nearest `currentPosX`.
    float GetClosestLadder(float currentPosX);
    float GetSecondFloorHeight() const { return secondFloorHeight; }
    float GetSecondFloorMargin() const { return secondFloorMargin; }
    float GetLevelBoundary() const { return levelBoundary; }
    float GetShockWaveSpeed() const { return shockWaveSpeed; }
    bool IsFreePourerPoint() const;
    /// The nearest free pourer point, or nullptr.
    PourerPoint* GetFreePourerPoint(eng::Vec3 position);
    /// One live enemy's topmost object, drawn at random; nullptr if there is none.
    eng::Object* GetRandomEnemy();
    /// Every enemy now present; the pointers are good for this frame only.
    std::vector<EnemyController*> GetCurrentEnemies();
    void SetAbilityIndex(int ability) { abilityIndex = ability; }

    /// The difficulty ramp 0..1 for a run clock reading (a paused reading of -1 counts as 0).
    float Ramp(float runClock) const;
    /// Run clock of the game controller; 0 without one.
    float RunClock() const;

    // ---- for the dump and tests ----
    float lastInterval = 0;    // the pause the stream waited after its latest enemy
    float lastTimeFactor = 0;  // the timeFactor of the latest enemy of the stream
    int streamCount = 0;       // enemies the run's stream has made since the run started

private:
    void SortSpawnPoints();
    float RealNow() const;
    const eng::Template* ChooseTemplate();
    std::vector<eng::Ref<SpawnPoint>>* ChooseList(const eng::Template& t, bool isAmbient);
    void LogSpawn(float clock, float interval);

    // Each start of a stream bumps its counter, so an older loop still asleep ends when it wakes.
    int runGeneration_ = 0;
    int ambientGeneration_ = 0;
    std::string lastTemplate_;
};
