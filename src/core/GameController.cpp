#include "core/GameController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ads/AdController.h"
#include "arena/CameraController.h"
#include "arena/SpawnController.h"
#include "audio/AudioController.h"
#include "core/SaveAndLoad.h"
#include "core/SaveRecordJson.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "player/AbilityController.h"
#include "player/PlayerController.h"
#include "progression/ChallengeController.h"
#include "progression/ShopController.h"
#include "progression/StatController.h"
#include "ui/UIController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<GameController>("GameController");

bool IsEnemyType(int id) {
    return id >= 0 && id < GameController::kEnemyTypes;
}

// Whole seconds of a time in the record; safe for any float the record may hold.
int WholeSeconds(float seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(seconds);
}

nlohmann::json ChallengeNumbers(const std::vector<Challenge>& set) {
    nlohmann::json a = nlohmann::json::array();
    for (const Challenge& c : set) a.push_back(c.challengeNumber);
    return a;
}

}  // namespace

void GameController::Settings(eng::SettingsVisitor& s) {
    s("isSerialized", isSerialized);
    s("player", player);
    s("dataCont", dataCont);
    s("statData", statData);
    s("deathTimeScale", deathTimeScale);
    s("deathWait", deathWait);
    s("slowDownScale", slowDownScale);
    s("comboExpCap", comboExpCap);
    s("healthKillStep", healthKillStep);
    s("adMinRuns", adMinRuns);
    s("adMaxRuns", adMaxRuns);
    s("adRunsAfterReward", adRunsAfterReward);
    s("adQuitDelay", adQuitDelay);
    s("adDeathDelay", adDeathDelay);
}

float GameController::Now() const {
    return static_cast<float>(world().clock().realtimeSinceStartup());
}

// ---------------------------------------------------------------- creation and launch

void GameController::Awake() {
    eng::World& w = world();
    // The ad bridge and the ability selector live on this object; elsewhere in the scene they still count.
    adCont = GetComponent<AdController>();
    if (!adCont) adCont = w.FindObjectOfType<AdController>();
    shopCont = w.FindObjectOfType<ShopController>();
    challengeCont = w.FindObjectOfType<ChallengeController>();
    abilityCont = GetComponent<AbilityController>();
    if (!abilityCont) abilityCont = w.FindObjectOfType<AbilityController>();
    audioCont = w.FindObjectOfType<AudioController>();
    cameraCont = w.FindObjectOfType<CameraController>();
    UICont = w.FindObjectOfType<UIController>();
    spawnCont = w.FindObjectOfType<SpawnController>();
    adCounter = 0;
    adLimit = w.random().Range(adMinRuns, adMaxRuns);
    startTime = 0;

    currentEnemiesKilled.assign(kEnemyTypes, 0);
    currentEnemiesKilledByEnemies.assign(kEnemyTypes, 0);
    ResetRunCounters();

    saveFile_.emplace(w.storage());
    data = saveFile_->LoadData(isSerialized);
    maxExp = shopCont ? shopCont->GetMaxExp() : 0;

    w.AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json g;
        g["screen"] = ScreenState();
        g["timeScale"] = world().clock().timeScale();
        g["runClock"] = GetCurrentTime();
        g["killSum"] = killSum;
        g["killSumByEnemies"] = killSumByEnemies;
        g["escapingEnemiesKilled"] = escapingEnemiesKilled;
        g["currentEnemiesKilled"] = currentEnemiesKilled;
        g["currentEnemiesKilledByEnemies"] = currentEnemiesKilledByEnemies;
        g["comboSum"] = comboSum;
        g["starReward"] = starReward;
        g["startTime"] = startTime;
        g["pauseTime"] = pauseTime;
        g["currentGameTime"] = currentGameTime;
        g["isPaused"] = isPaused;
        g["gameOver"] = gameOver;
        g["hasQuit"] = hasQuit;
        g["healthAbilityOn"] = healthAbilityOn;
        g["lifeFilled"] = lifeFilled;
        g["oneMoreChance"] = oneMoreChance;
        g["waitingExp"] = waitingExp;
        g["waitingNewChallenges"] =
            waitingNewChallenges ? ChallengeNumbers(*waitingNewChallenges) : nlohmann::json();
        g["adCounter"] = adCounter;
        g["adLimit"] = adLimit;
        g["maxExp"] = maxExp;
        g["hasPlayer"] = static_cast<bool>(playerCont);
        g["saves"] = saveCount_;
        g["savedRecord"] = lastSaved_
                               ? nlohmann::json::parse(SaveRecordJson::Write(*lastSaved_), nullptr, false)
                               : nlohmann::json();
        out["gameController"] = std::move(g);
    });
    AddDriverHooks();
}

void GameController::Start() {
    TasksBeforeStart();
    PrepareToStart();
}

void GameController::TasksBeforeStart() {
    if (data.isFirstPlay) data.isFirstPlay = false;  // reaches the file with the next save
    world().input().SetMultiTouchEnabled(false);
    if (spawnCont) StartRoutine(spawnCont->Illuminate(6));
    if (UICont) StartRoutine(UICont->Illuminate(5));
    if (UICont) StartRoutine(UICont->SetExpBar(data.exp, data.level, true));
    if (audioCont) audioCont->SetInitialMute((data.isMusicMuted ? 0 : 1) + (data.isSoundMuted ? 0 : 2));
    if (challengeCont) {
        challengeCont->SetInitialData(data.challenges, data.remainingEasyChallenges,
                                      data.remainingMediumChallenges, data.remainingHardChallenges);
        // The slots it filled are the record's from now on, so the launch's save keeps them.
        std::vector<Challenge> drawn = challengeCont->GetChallenges();
        if (drawn.size() == 3) data.challenges = std::move(drawn);
    }
    if (abilityCont) abilityCont->activeAbility = data.activeAbility;
    // The shop restores the equipped ability through SetAbility: the launch's one write.
    if (shopCont) shopCont->SetData(data.stars, data.ownedAbilities, data.activeAbility, data.exp);
}

void GameController::PrepareToStart() {
    if (cameraCont) StartRoutine(cameraCont->ScanLevel());
    if (spawnCont) StartRoutine(spawnCont->CreateAmbient());
}

// ---------------------------------------------------------------- a run

void GameController::ResetRunCounters() {
    gameOver = false;
    hasQuit = false;
    // A refill left over from an earlier run must not count for this run's fill-life challenges.
    lifeFilled = false;
    escapingEnemiesKilled = 0;
    killSumByEnemies = 0;
    starReward = 0;
    comboSum = 0;
    killSum = 0;
    currentGameTime = 0;
    std::fill(currentEnemiesKilled.begin(), currentEnemiesKilled.end(), 0);
    std::fill(currentEnemiesKilledByEnemies.begin(), currentEnemiesKilledByEnemies.end(), 0);
}

void GameController::StartGame() {
    ResetRunCounters();
    startTime = Now();
    playerCont.Reset();
    if (player)
        if (eng::Object* body = world().Instantiate(*player))
            playerCont = body->GetComponentInChildren<PlayerController>();
    phase_ = Phase::Running;

    if (UICont) UICont->StartGame();
    if (abilityCont) abilityCont->StartGame();
    if (spawnCont) StartRoutine(spawnCont->Create());
    if (audioCont) audioCont->SetMusic(true);
    if (challengeCont) challengeCont->StartGame();
    if (shopCont) shopCont->StartGame();
}

float GameController::GetCurrentTime() const {
    return isPaused ? -1.0f : Now() - startTime;
}

void GameController::PauseGame() {
    // A second pause keeps the first reading, so the whole pause stays off the run clock.
    if (!isPaused) pauseTime = Now();
    isPaused = true;
    if (challengeCont) challengeCont->PauseGame();
    if (audioCont) audioCont->SetVolume(true);
    if (playerCont) playerCont->isPaused = true;
    world().clock().SetTimeScale(0);
}

void GameController::ResumeGame() {
    // Only a real pause moves the clock: a repeated resume must not take run time away.
    if (isPaused) startTime += Now() - pauseTime;
    isPaused = false;
    world().clock().SetTimeScale(1);
    if (audioCont) audioCont->SetVolume(false);
    if (UICont) UICont->ResumeGame();
    if (playerCont) playerCont->isPaused = false;
    if (challengeCont) challengeCont->ResumeGame();
}

void GameController::EnemyKilled(int ID, bool byPlayer, bool isEscaping, eng::Vec3 position) {
    // An ID outside the enemy types still counts as a kill; it has no per-type slot.
    const bool typed = IsEnemyType(ID);
    if (!byPlayer) {
        ++killSumByEnemies;
        if (typed) ++currentEnemiesKilledByEnemies[static_cast<std::size_t>(ID)];
    }
    if (isEscaping) ++escapingEnemiesKilled;
    ++killSum;
    if (healthAbilityOn && healthKillStep > 0 && killSum % healthKillStep == 0) FillLife(true);
    if (typed) ++currentEnemiesKilled[static_cast<std::size_t>(ID)];
    if (playerCont) playerCont->StartRoutine(playerCont->StartCombo(position));
    if (UICont) UICont->EnumerateKills();
}

void GameController::FillLife(bool isAbility) {
    if (playerCont) playerCont->FillLife(isAbility);
    lifeFilled = true;
}

void GameController::ComboMade(int comboMult) {
    if (comboMult > data.biggestCombo) data.biggestCombo = comboMult;
    ++comboSum;
}

void GameController::SetHealthAbility() {
    healthAbilityOn = true;
}

void GameController::TriggerSlowDown(float waitTime) {
    StartRoutine(SlowDown(waitTime));
}

eng::Routine GameController::SlowDown(float waitTime) {
    eng::Clock& clock = world().clock();
    clock.SetTimeScale(slowDownScale);
    co_await eng::RealSeconds(waitTime);
    // A pause or the death slow motion that began meanwhile keeps its own scale.
    if (clock.timeScale() == slowDownScale) clock.SetTimeScale(1);
}

// ---------------------------------------------------------------- the end of a run

void GameController::GameOver(std::vector<float> damageTaken, eng::Vec2 cameraPos, bool isQuit) {
    damageTaken.resize(kEnemyTypes, 0.0f);
    if (isQuit) {
        // The run is paused when the player quits, so this is its length with the fraction.
        currentGameTime = (isPaused ? pauseTime : Now()) - startTime;
    } else {
        currentGameTime = std::trunc(Now() - startTime);
        if (cameraCont) StartRoutine(cameraCont->ZoomOnPlayer(0.8f, cameraPos, true));
    }
    phase_ = isQuit ? Phase::Ending : Phase::Dying;
    StartRoutine(GameOverEnumerator(std::move(damageTaken), isQuit));
    if (audioCont) audioCont->GameOver();
    if (UICont) UICont->GameOver(isQuit);
    hasQuit = isQuit;
}

eng::Routine GameController::GameOverEnumerator(std::vector<float> damageTaken, bool isQuit) {
    eng::Clock& clock = world().clock();
    if (!isQuit) {
        clock.SetTimeScale(deathTimeScale);
        deathWaitRunning_ = true;
        double waited = 0;
        while (waited < deathWait && !oneMoreChance) {
            co_await eng::NextFrame();
            waited += clock.deltaTime();
        }
        deathWaitRunning_ = false;
    }
    if (oneMoreChance) {
        oneMoreChance = false;
        phase_ = Phase::Running;
        co_return;
    }

    phase_ = Phase::Ending;
    clock.SetTimeScale(1);
    if (cameraCont) cameraCont->GameOver();
    const int seconds = WholeSeconds(currentGameTime);
    starReward = killSum / 5 + seconds / 6;
    gameOver = true;
    if (challengeCont) challengeCont->GameOver(isQuit);
    if (spawnCont) StartRoutine(spawnCont->GameOver(isQuit));
    healthAbilityOn = false;
    if (dataCont) {
        // The time mark follows the rule that stores the best time (whole seconds), so the table
        // never claims a record that the statistics do not keep.
        const int mark =
            (killSum > data.highScoreKill ? 2 : 0) + (seconds > WholeSeconds(data.highScoreTime) ? 1 : 0);
        dataCont->SetData(seconds, killSum, currentEnemiesKilled, damageTaken, mark);
    }
    SaveCurrentGameData(damageTaken, isQuit);

    co_await eng::Seconds(0.5f);
    // Without a shop no wallet count ends in the stars save that takes over the board's next
    // set: this save takes it over instead.
    const bool takeOver = !shopCont && waitingNewChallenges;
    if (takeOver) TakeWaitingChallenges();
    Save();
    if (takeOver && challengeCont) challengeCont->ChallengesSaved();
    if (phase_ == Phase::Ending) phase_ = Phase::Menu;
}

void GameController::SaveCurrentGameData(const std::vector<float>& damageTaken, bool isQuit) {
    data.killSum += killSum;
    if (killSum > data.highScoreKill) data.highScoreKill = killSum;
    if (WholeSeconds(currentGameTime) > WholeSeconds(data.highScoreTime))
        data.highScoreTime = currentGameTime;
    data.sumTime += currentGameTime;
    ++data.gameNumber;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kEnemyTypes); ++i) {
        if (i < data.killSpecificEnemies.size()) data.killSpecificEnemies[i] += currentEnemiesKilled[i];
        if (i < data.damageFromEnemies.size()) data.damageFromEnemies[i] += damageTaken[i];
    }

    ++adCounter;
    if (adCounter >= adLimit) {
        TriggerAd(isQuit, false);
        adCounter = 0;
        adLimit = world().random().Range(adMinRuns, adMaxRuns);
    }

    if (challengeCont) {
        std::vector<Challenge> current = challengeCont->GetChallenges();
        if (current.size() == 3) data.challenges = std::move(current);
    }
    data.comboSum += comboSum;
    waitingExp = starReward + std::min(comboSum, comboExpCap);
    if (UICont) StartRoutine(UICont->SetExpBar(std::min(data.exp + waitingExp, maxExp), data.level, false));

    if (shopCont) {
        const int newLevel = shopCont->GetLevelWithExp(data.exp + waitingExp);
        for (int level = data.level + 1; level <= newLevel; ++level) {
            // A level past the ability list has nothing to unlock; an ability already for sale or
            // bought never goes back to a lower state.
            if (level < 0 || level >= static_cast<int>(data.ownedAbilities.size())) continue;
            auto& state = data.ownedAbilities[static_cast<std::size_t>(level)];
            if (state != 0) continue;
            state = 1;
            shopCont->UnlockAbility(level);
        }
        data.level = newLevel;
        shopCont->rewardStars += starReward;
        StartRoutine(shopCont->StartRewardStars());
    }
}

// ---------------------------------------------------------------- save points

void GameController::Save() {
    ++saveCount_;
    if (saveFile_ && saveFile_->SaveData(data)) lastSaved_ = data;  // a failed write is logged there
}

void GameController::SaveStars(int stars) {
    if (stars > data.stars) data.totalStars += stars - data.stars;
    data.stars = stars;
    data.exp = std::min(data.exp + waitingExp, maxExp);
    TakeWaitingChallenges();
    Save();
    waitingExp = 0;
    if (challengeCont) challengeCont->ChallengesSaved();
}

void GameController::TakeWaitingChallenges() {
    if (!waitingNewChallenges) return;
    // The board's next set as it stands now: its trackers may have added to carried-over
    // challenges since it was handed over.
    std::vector<Challenge> next = *waitingNewChallenges;
    if (challengeCont) {
        std::vector<Challenge> live = challengeCont->GetNewChallengeText();
        if (live.size() == 3) next = std::move(live);
    }
    if (next.size() == 3) data.challenges = std::move(next);
    waitingNewChallenges.reset();
}

void GameController::SaveChallenges(const std::vector<Challenge>& challenges, int completedChallenge,
                                    const IntList* easyChallenges, const IntList* meduiumChallenges,
                                    const IntList* hardChallenges, bool withAd) {
    if (completedChallenge == -1) {
        // The end-of-run replacement: pools now, the new set at the next stars save.
        if (easyChallenges && easyChallenges != &data.remainingEasyChallenges)
            data.remainingEasyChallenges = *easyChallenges;
        if (meduiumChallenges && meduiumChallenges != &data.remainingMediumChallenges)
            data.remainingMediumChallenges = *meduiumChallenges;
        if (hardChallenges && hardChallenges != &data.remainingHardChallenges)
            data.remainingHardChallenges = *hardChallenges;
        waitingNewChallenges = challenges;
        return;
    }
    const auto slot = static_cast<std::size_t>(completedChallenge);
    if (completedChallenge < 0 || slot >= challenges.size() || slot >= data.challenges.size()) return;
    if (!withAd) ++data.completedChallengesSum;
    data.challenges[slot] = challenges[slot];
    Save();
}

void GameController::SetAbility(int newAbility) {
    data.activeAbility = newAbility;
    if (abilityCont) abilityCont->activeAbility = newAbility;
    Save();
}

void GameController::BuyAbility(int abilityIndex) {
    if (abilityIndex < 0 || abilityIndex >= static_cast<int>(data.ownedAbilities.size())) return;
    data.ownedAbilities[static_cast<std::size_t>(abilityIndex)] = 2;
    Save();
}

void GameController::Mute(bool isMusic) {
    if (audioCont) audioCont->Mute(isMusic);
    if (isMusic)
        data.isMusicMuted = !data.isMusicMuted;
    else
        data.isSoundMuted = !data.isSoundMuted;
    Save();
}

void GameController::SetStats() {
    if (!statData) return;
    statData->SetData(WholeSeconds(data.sumTime), data.killSum, data.killSpecificEnemies,
                      data.damageFromEnemies, -1);
    statData->SetExtraData(data.highScoreKill, WholeSeconds(data.highScoreTime), data.gameNumber,
                           data.completedChallengesSum, data.biggestCombo, data.comboSum, data.totalStars);
}

// ---------------------------------------------------------------- videos

void GameController::ShowRewardedAd(int type) {
    // Without the bridge no result would ever come back to start game time again.
    if (!adCont) return;
    // Time stops only while the death can still be undone; a video started after that is shown
    // over the running game-over screen.
    if (type == 1 && deathWaitRunning_) {
        world().clock().SetTimeScale(0);
        pauseTime = Now();
    }
    adCont->ShowAd(true, type);
}

void GameController::RewardedAdFinished(bool hasFinished, int type) {
    if (type == 2) {
        if (challengeCont) challengeCont->AdCompleted(hasFinished);
    } else if (type == 1 && !hasFinished) {
        world().clock().SetTimeScale(1);  // the death goes on
    } else if (type == 1 && deathWaitRunning_) {
        startTime += Now() - pauseTime;
        if (playerCont) playerCont->oneMoreChance = true;
        if (cameraCont) cameraCont->OneMoreChance();
        if (UICont) UICont->OneMoreChance();
        if (audioCont) audioCont->OneMoreChance();
        oneMoreChance = true;
    } else if (type == 3 && hasFinished) {
        if (shopCont) shopCont->StartRoutine(shopCont->EnumerateRewardStars());
    }
    if (hasFinished) {
        adCounter = 0;
        adLimit = adRunsAfterReward;
    }
}

void GameController::TriggerAd(bool isQuit, bool isRewarded) {
    // One interstitial wait at a time: waits piled up while the service is not ready would all
    // show their video in the same frame once it is.
    if (adWait_ && IsRoutineRunning(adWait_)) StopRoutine(adWait_);
    adWait_ = StartRoutine(WaitForAd(isQuit, isRewarded));
}

eng::Routine GameController::WaitForAd(bool isQuit, bool isRewarded) {
    co_await eng::Seconds(isQuit ? adQuitDelay : adDeathDelay);
    while (adCont && !adCont->IsReady(isRewarded)) co_await eng::NextFrame();
    if (adCont) adCont->ShowAd(isRewarded, -1);
}

// ---------------------------------------------------------------- dump and driver

const char* GameController::ScreenState() const {
    if (isPaused) return "paused";
    switch (phase_) {
        case Phase::Running:
            return "running";
        case Phase::Dying:
            return "dying";
        case Phase::Ending:
            return "ending";
        default:
            return "menu";
    }
}

// `set game.call OPERATION ARGS...` lets scripts drive a run the way the screen flow and the
// player body will ("StartGame", "PauseGame", "ResumeGame", "EnemyKilled ID BYPLAYER ESCAPING",
// "ComboMade N", "GameOver ISQUIT", "Mute ISMUSIC"; flags as 0 or 1).
void GameController::AddDriverHooks() {
    eng::Ref<GameController> self(this);
    world().AddTestSetting("game.call", [self](const std::string& value) {
        GameController* gc = self.get();
        if (!gc) return false;
        std::istringstream in(value);
        std::string op;
        in >> op;
        std::vector<int> a;
        for (int v; in >> v;) a.push_back(v);
        if (!in.eof()) return false;
        const std::size_t n = a.size();
        if (op == "StartGame" && n == 0) {
            gc->StartGame();
        } else if (op == "PauseGame" && n == 0) {
            gc->PauseGame();
        } else if (op == "ResumeGame" && n == 0) {
            gc->ResumeGame();
        } else if (op == "EnemyKilled" && n == 3) {
            gc->EnemyKilled(a[0], a[1] != 0, a[2] != 0, {});
        } else if (op == "ComboMade" && n == 1) {
            gc->ComboMade(a[0]);
        } else if (op == "GameOver" && n == 1) {
            gc->GameOver({}, {}, a[0] != 0);
        } else if (op == "SetAbility" && n == 1) {
            // The shop's equip, until its buttons can be pressed.
            gc->SetAbility(a[0]);
        } else if (op == "Mute" && n == 1) {
            gc->Mute(a[0] != 0);
        } else {
            return false;
        }
        return true;
    });
}
