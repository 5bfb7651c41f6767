/*
 * Keeps one active challenge per difficulty, has trackers watch them during a run and prepares the
 * set that follows. SetInitialData supplies the record and the number pools, StartGame starts the
 * trackers, and these report back through SetChallengeData and ChallengeCompleted. GameOver builds
 * the next set beside the current one and hands it over for saving; ChallengesSaved then makes it
 * current. Between those two steps both sets are alive, and a late report for an unfinished
 * challenge must reach both. Trackers that read the player, camera or game controller need those
 * found before StartChallenges runs.
 */
#include "progression/ChallengeController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "arena/CameraController.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/SaveAndLoad.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "player/PlayerController.h"
#include "progression/ChallengeTextController.h"
#include "progression/ChallengeTrackers.h"
#include "ui/UIController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<ChallengeController>("ChallengeController");

// How many numbers each difficulty's pool holds. The same sizes divide the text lines into easy,
// medium and hard blocks, in that order.
constexpr int kPoolSizes[ChallengeController::kSlots] = {
    SaveAndLoad::easyChallengeNumber, SaveAndLoad::mediumChallengeNumber, SaveAndLoad::hardChallengeNumber};
constexpr int kLinesWanted = kPoolSizes[0] + kPoolSizes[1] + kPoolSizes[2];

bool IsSlot(int i) {
    return i >= 0 && i < ChallengeController::kSlots;
}
std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// Where the texts of a difficulty start among the lines.
int LineOffset(int difficulty) {
    int offset = 0;
    for (int d = 0; d < difficulty; ++d) offset += kPoolSizes[d];
    return offset;
}

void FillPool(IntList& pool, int size) {
    pool.clear();
    for (int n = 0; n < size; ++n) pool.push_back(n);
}

nlohmann::json ChallengeJson(const ChallengeController& board, const Challenge& c) {
    nlohmann::json j{
        {"difficulty", c.challengeDifficulty}, {"number", c.challengeNumber}, {"text", c.challengeText},
        {"progress", c.challengeData},         {"goal", c.goalData},          {"isOneRun", c.isOneRun},
        {"isCompleted", c.isCompleted}};
    // A number without a catalogue row is dumped without tracker and cumulative.
    if (const ChallengeRow* row = board.Row(c.challengeDifficulty, c.challengeNumber)) {
        j["tracker"] = ChallengeTrackerName(row->tracker);
        j["cumulative"] = row->cumulative;
    }
    return j;
}

}  // namespace

void ChallengeController::Settings(eng::SettingsVisitor& s) {
    s("challengeLines", challengeLines);
    s("challengeCompleted", challengeCompleted);
    s("easyCatalogue", easyCatalogue);
    s("mediumCatalogue", mediumCatalogue);
    s("hardCatalogue", hardCatalogue);
    s("enemyNames", enemyNames);
    s("gameOverWait", gameOverWait);
}

// ---------------------------------------------------------------- creation and launch

void ChallengeController::Awake() {
    eng::World& w = world();
    newChallenges.assign(kSlots, Challenge{});
    currentChallenges.clear();
    for (int i = 0; i < kSlots; ++i) currentChallenges.push_back(Challenge::InitialChallenge(i));
    for (int i = 0; i < kSlots; ++i) FillPool(ownPools_[i], kPoolSizes[i]);
    adCompleted = 0;
    // The board has its own generator, so how often others draw from the world's does not change
    // which challenges come up for a given seed.
    draws_.Seed(w.options().seed * 2246822519u + 3266489917u);
    challengeTexts.clear();
    for (ChallengeTextController* t : w.FindObjectsOfType<ChallengeTextController>(true))
        challengeTexts.emplace_back(t);
    audioCont = w.FindObjectOfType<AudioController>(true);
    UICont = w.FindObjectOfType<UIController>(true);
    cameraCont = w.FindObjectOfType<CameraController>(true);
    gameCont = w.FindObjectOfType<GameController>(true);
    nobleChallengeKill = missedArrows = 0;
    ReadLines();
    // Releases SetInitialDataEnumerator, which waits for this flag because the texts it fills in
    // come from the lines just read.
    readComplete = true;
    AddDump();
}

void ChallengeController::ReadLines() {
    lines.clear();
    if (challengeLines) lines = challengeLines->lines;
    // An editor may have saved the file with a byte-order mark.
    if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
    if (static_cast<int>(lines.size()) < kLinesWanted)
        eng::Log::Once(eng::LogLevel::Warning, "challenge-lines", "The challenge texts have ", lines.size(),
                       " lines, ", kLinesWanted, " wanted: the challenges beyond them show no text.");
}

void ChallengeController::SetInitialData(const std::vector<Challenge>& challenges, IntList& easy,
                                         IntList& medium, IntList& hard) {
    // Only the addresses are kept: draws change the caller's lists directly, so these must live as
    // long as the board uses them.
    easyChallenges = &easy;
    meduiumChallenges = &medium;
    hardChallenges = &hard;
    StartRoutine(SetInitialDataEnumerator(challenges));
}

// Takes its list by value because the routine may still be waiting after the caller's list is
// gone.
eng::Routine ChallengeController::SetInitialDataEnumerator(std::vector<Challenge> challenges) {
    while (!readComplete) co_await eng::NextFrame();
    currentChallenges = std::move(challenges);
    // The record always has three slots; a board handed fewer still keeps one per difficulty.
    for (int i = static_cast<int>(currentChallenges.size()); i < kSlots; ++i)
        currentChallenges.push_back(Challenge::InitialChallenge(i));
    // Cuts off surplus entries, since the index is the difficulty and the rest of the board relies
    // on exactly kSlots of them.
    currentChallenges.resize(kSlots);
    // The number -1 marks a slot that has no challenge yet, so it gets its first draw here.
    for (int i = 0; i < kSlots; ++i)
        if (currentChallenges[At(i)].challengeNumber == -1) currentChallenges[At(i)] = NewChallenge(i);
    RefreshTexts(-1, false);
}

// ---------------------------------------------------------------- the catalogue and the draw

const ChallengeRow* ChallengeController::Row(int difficulty, int number) const {
    const ChallengeCatalogue* rows = difficulty == 0   ? &easyCatalogue
                                     : difficulty == 1 ? &mediumCatalogue
                                     : difficulty == 2 ? &hardCatalogue
                                                       : nullptr;
    // A catalogue set in data can be shorter than the pool that numbers are drawn from, so a drawn
    // number may have no row. Callers have to handle null.
    if (!rows || number < 0 || number >= static_cast<int>(rows->size())) return nullptr;
    return &(*rows)[At(number)];
}

std::string ChallengeController::TextOf(int difficulty, int number) const {
    // Checking against the pool size keeps a number from running on into the next difficulty's
    // lines.
    if (!IsSlot(difficulty) || number < 0 || number >= kPoolSizes[difficulty]) return {};
    const int line = LineOffset(difficulty) + number;
    if (line >= static_cast<int>(lines.size())) return {};
    const ChallengeRow* row = Row(difficulty, number);
    return FillChallengeText(lines[At(line)], row ? *row : ChallengeRow{}, enemyNames);
}

// Values other than 0 and 1 give the hard pool, so callers check the difficulty first. The three
// pointers must be set by then.
IntList& ChallengeController::Pool(int difficulty) {
    return difficulty == 0 ? *easyChallenges : difficulty == 1 ? *meduiumChallenges : *hardChallenges;
}

// Draws the successor for a slot. The number leaving the slot is struck from the pool first, so a
// number does not return until its pool has run out. With a pool of 4 and 9 and 4 leaving, 9 is
// drawn; when 9 leaves, the pool is refilled.
Challenge ChallengeController::NewChallenge(int difficulty) {
    if (!IsSlot(difficulty)) return Challenge::InitialChallenge(difficulty);
    IntList& pool = Pool(difficulty);
    const int leaving = currentChallenges[At(difficulty)].challengeNumber;
    for (auto it = pool.begin(); it != pool.end(); ++it)
        if (*it == leaving) {
            pool.erase(it);
            break;
        }
    // A refill restores the full range, including the number that just left, so that one can come
    // up again at once.
    if (pool.size() == 0) FillPool(pool, kPoolSizes[difficulty]);
    // The drawn number stays in the pool while it is active; it is struck only when the next draw
    // replaces it.
    const int number = pool[At(draws_.Range(0, static_cast<int>(pool.size())))];

    Challenge c;
    c.challengeDifficulty = difficulty;
    c.challengeNumber = number;
    c.challengeText = TextOf(difficulty, number);
    // Provisional: StartChallenges clears this once it sees that the row is cumulative.
    c.isOneRun = true;
    return c;
}

// ---------------------------------------------------------------- a run

void ChallengeController::StartGame() {
    // The counters go back to zero before the trackers start, since those count on from what they
    // find.
    missedArrows = nobleChallengeKill = ninjaChallengeKill = knightsKilled = 0;
    gameOver = false;
    // Looked up for each run because the body is made anew every time; the previous handle would
    // not lead to the new one.
    playerCont = world().FindObjectOfType<PlayerController>();
    StartChallenges(false);
    // The lines now show the remaining counts of the cumulative ones.
    RefreshTexts(-1, false);
}

// Only raises the flag. The board's own trackers read it and stop, and ResumeGame starts them
// again.
void ChallengeController::PauseGame() {
    isPaused = true;
}

void ChallengeController::ResumeGame() {
    // Must be cleared before the restart, or the board's new trackers would see the pause and stop
    // again.
    isPaused = false;
    StartChallenges(true);
}

void ChallengeController::StartTracker(int slot, ChallengeTracker tracker, eng::Routine routine) {
    const eng::RoutineId id = StartRoutine(std::move(routine));
    // A routine may already have finished when StartRoutine returns, and then there is nothing to
    // remember.
    if (IsRoutineRunning(id)) running_.push_back({slot, tracker, id});
}

// Starts a tracker for each slot that needs one. With `restart`, after a pause, one-run challenges
// are skipped, and so is a freshly drawn challenge that has not yet been through a run start,
// because its isOneRun is still true.
void ChallengeController::StartChallenges(bool restart) {
    // Ended trackers must go first, because the test below takes a remaining entry as proof that
    // its slot is still being watched.
    std::erase_if(running_, [this](const Running& r) { return !IsRoutineRunning(r.id); });
    GameController* g = gameCont.get();
    PlayerController* p = playerCont.get();
    CameraController* cam = cameraCont.get();
    for (int i = 0; i < kSlots; ++i) {
        Challenge& c = currentChallenges[At(i)];
        if (c.isCompleted || (restart && c.isOneRun)) continue;
        // A tracker that has not yet seen the pause goes on counting from its own base.
        if (std::any_of(running_.begin(), running_.end(), [i](const Running& r) { return r.slot == i; }))
            continue;
        const ChallengeRow* row = Row(c.challengeDifficulty, c.challengeNumber);
        if (!row) continue;
        int amount = row->amount;
        // The tracker gets only what is left: with a goal of 100 and 30 done it is asked for 70.
        // Clearing isOneRun also makes GameOverEnumerator keep the progress and lets a resume
        // restart the tracker.
        if (row->cumulative) {
            c.isOneRun = false;
            c.goalData = row->amount;
            amount = row->amount - c.challengeData;
        }
        const bool oneGame = !row->cumulative;
        const int enemy = row->enemyIndex;
        using T = ChallengeTracker;
        const T t = row->tracker;
        // A slot whose tracker belongs to an absent collaborator simply stays unwatched; the other
        // slots are not affected.
        switch (t) {
            case T::KillSum:
                if (g) StartTracker(i, t, g->ChallengeKillSum(i, amount, oneGame));
                break;
            case T::DontKill:
                if (g) StartTracker(i, t, g->ChallengeDontKill(i, amount));
                break;
            case T::Survive:
                if (g) StartTracker(i, t, g->ChallengeSurvive(i, amount));
                break;
            case T::DontKnockSpecificEnemy:
                if (g) StartTracker(i, t, g->ChallengeDontKnockSpecificEnemy(i, enemy));
                break;
            case T::KillEscaping:
                if (g) StartTracker(i, t, g->ChallengeKillEscaping(i, amount, oneGame));
                break;
            case T::KillEveryType:
                if (g) StartTracker(i, t, g->ChallengeKillEveryType(i));
                break;
            case T::KillSpecificEnemy:
                if (g) StartTracker(i, t, g->ChallengeKillSpecificEnemy(i, enemy, amount, oneGame));
                break;
            case T::FillLife:
                if (g) StartTracker(i, t, g->ChallengeFillLife(i, amount, oneGame));
                break;
            case T::EarnStars:
                if (g) StartTracker(i, t, g->ChallengeEarnStars(i, amount, oneGame));
                break;
            case T::DontGetHurt:
                if (p) StartTracker(i, t, p->ChallengeDontGetHurt(i, amount));
                break;
            case T::DontBurn:
                if (p) StartTracker(i, t, p->ChallengeDontBurn(i));
                break;
            case T::Burn:
                if (p) StartTracker(i, t, p->ChallengeBurn(i, amount, oneGame));
                break;
            case T::MakeCombo:
                if (p) StartTracker(i, t, p->ChallengeMakeCombo(i, amount, row->comboMult, oneGame));
                break;
            case T::ComboSum:
                if (p) StartTracker(i, t, p->ChallengeComboSum(i, amount, oneGame));
                break;
            case T::FlipWorld:
                if (cam) StartTracker(i, t, cam->ChallengeFlipWorld(i, amount));
                break;
            case T::MissedArrow:
                StartTracker(i, t, ChallengeMissedArrow(i, amount));
                break;
            case T::NobleKill:
                StartTracker(i, t, ChallengeNobleKill(i, amount));
                break;
            case T::NinjaKill:
                StartTracker(i, t, ChallengeNinjaKill(i, amount));
                break;
            case T::KillKnights:
                StartTracker(i, t, ChallengeKillKnights(i, amount));
                break;
        }
    }
}

// ---------------------------------------------------------------- reports

void ChallengeController::ChallengeCompleted(int i) {
    // Once per challenge: a second report would count it twice in the statistics.
    if (!IsSlot(i) || currentChallenges[At(i)].isCompleted) return;
    eng::Log::Debug("completed");
    // Set before the refresh and the save, so both already see the challenge as done.
    currentChallenges[At(i)].isCompleted = true;
    // ChallengesSaved will overwrite the current set with the next one, so a completion that comes
    // this late would be lost if the carried-over copy did not get it too.
    if (nextSetBuilt_ && carriedOver_[At(i)]) newChallenges[At(i)].isCompleted = true;
    RefreshTexts(i, true);
    if (audioCont && challengeCompleted) audioCont->PlaySound(challengeCompleted);
    if (gameCont) gameCont->SaveChallenges(currentChallenges, i, nullptr, nullptr, nullptr, false);
}

// `data` is an increment, not a total: progress 12 and a report of 3 make 15.
void ChallengeController::SetChallengeData(int i, int data) {
    if (!IsSlot(i)) return;
    currentChallenges[At(i)].challengeData += data;
    // A report after the end of the run lands in the challenge carried over into the next set.
    if (nextSetBuilt_ && carriedOver_[At(i)]) newChallenges[At(i)].challengeData += data;
    RefreshTexts(-1, false);
}

// `index` is the slot a completion refers to, or -1 for a plain refresh. With a UI controller the
// update goes through it alone; the board writes to the text objects itself only when there is
// none.
void ChallengeController::RefreshTexts(int index, bool isCompleted) {
    if (UICont) {
        UICont->SetChallengeTexts(currentChallenges, index, isCompleted);
        return;
    }
    for (auto& t : challengeTexts)
        if (t) t->SetText(currentChallenges);
}

void ChallengeController::KnightKilledPlus() {
    ++knightsKilled;
}
void ChallengeController::NobleKilledPlus() {
    ++nobleChallengeKill;
}
void ChallengeController::NinjaKilledPlus() {
    ++ninjaChallengeKill;
}
void ChallengeController::MissedArrowPlus() {
    ++missedArrows;
}

// ---------------------------------------------------------------- the board's trackers

eng::Routine ChallengeController::CountBoard(int challengeIndex, int amount, const std::int32_t& counter) {
    // Always cumulative: a pause stops them like the end of the run.
    return challenge::Count(
        this, challengeIndex, amount, true,
        {[&counter] { return counter; }, [this] { return gameOver; }, [this] { return isPaused; }});
}

// CountBoard keeps a reference to the counter and reads it for as long as the tracker runs, so it
// must be handed a member of the board, never a local variable.
eng::Routine ChallengeController::ChallengeMissedArrow(int challengeIndex, int amount) {
    return CountBoard(challengeIndex, amount, missedArrows);
}

eng::Routine ChallengeController::ChallengeNobleKill(int challengeIndex, int amount) {
    // Zeroed at each start of this tracker, so after a pause too, while the other three counters
    // keep their value through a pause.
    nobleChallengeKill = 0;
    return CountBoard(challengeIndex, amount, nobleChallengeKill);
}

eng::Routine ChallengeController::ChallengeNinjaKill(int challengeIndex, int amount) {
    return CountBoard(challengeIndex, amount, ninjaChallengeKill);
}

eng::Routine ChallengeController::ChallengeKillKnights(int challengeIndex, int amount) {
    return CountBoard(challengeIndex, amount, knightsKilled);
}

// ---------------------------------------------------------------- the end of a run

void ChallengeController::GameOver(bool isQuit) {
    StartRoutine(GameOverEnumerator(isQuit));
}

eng::Routine ChallengeController::GameOverEnumerator(bool isQuit) {
    // Until this wait is over, late reports still go into the current set alone and are picked up
    // by the copy below.
    co_await eng::Seconds(gameOverWait);
    // Ends the board's own trackers, which test this flag.
    gameOver = true;
    for (int i = 0; i < kSlots; ++i) {
        Challenge& c = currentChallenges[At(i)];
        // One-run progress is dropped before the copy, so an unfinished one-run challenge starts
        // the next run from zero while a cumulative one takes its progress along.
        if (c.isOneRun) c.challengeData = 0;
        carriedOver_[At(i)] = !c.isCompleted;
        // NewChallenge reads the leaving number from currentChallenges, so that set must stay as
        // it is here; the swap waits for ChallengesSaved.
        newChallenges[At(i)] = c.isCompleted ? NewChallenge(i) : c;
    }
    // Raised before the save, because ChallengesSaved does nothing while it is down.
    nextSetBuilt_ = true;
    if (gameCont)
        gameCont->SaveChallenges(newChallenges, -1, easyChallenges, meduiumChallenges, hardChallenges, false);
    // The texts get the finished set, not the next one, so they can show what was completed in
    // this run.
    for (auto& t : challengeTexts)
        if (t) t->Completed(currentChallenges, -1, isQuit);
}

void ChallengeController::ChallengesSaved() {
    // Without a pending set there is nothing to take over; a repeated call must not bring back an
    // older set.
    if (!nextSetBuilt_) return;
    currentChallenges = newChallenges;
    nextSetBuilt_ = false;
    // From here on there is one set again, and reports go to it alone.
    carriedOver_.fill(false);
}

// ---------------------------------------------------------------- replacement by video

void ChallengeController::AdCompleted(bool completed) {
    // 1 means the video was completed and 2 that it was not; 0 is kept for "no answer yet", which
    // NewChallengeWithAd waits on.
    adCompleted = completed ? 1 : 2;
}

eng::Routine ChallengeController::NewChallengeWithAd(int index) {
    // The board may be destroyed during the wait. The loop tests this handle before it touches a
    // member, and the routine leaves if the handle has become empty.
    eng::Ref<ChallengeController> self(this);
    while (self && adCompleted == 0) co_await eng::NextFrame();
    if (!self) co_return;
    if (adCompleted == 1 && IsSlot(index)) {
        // The replaced challenge's number leaves the pool just as a completed one's does.
        const Challenge fresh = NewChallenge(index);
        currentChallenges[At(index)] = fresh;
        // Between a run's end and its stars save the next set is what the record takes next.
        if (nextSetBuilt_) {
            newChallenges[At(index)] = fresh;
            // The slot no longer holds the old challenge, so reports still arriving for that one
            // must not be added to the new one in the next set.
            carriedOver_[At(index)] = false;
        }
        if (gameCont) gameCont->SaveChallenges(currentChallenges, index, nullptr, nullptr, nullptr, true);
        for (auto& t : challengeTexts)
            if (t) t->Completed(currentChallenges, index, false);
    }
    // Reset after either answer, so the next request waits for its own video. After a 2 the
    // challenge stays as it was.
    adCompleted = 0;
}

// ---------------------------------------------------------------- queries and dump

std::vector<Challenge> ChallengeController::GetChallenges() {
    return currentChallenges;
}

// Outside the time between GameOver and ChallengesSaved this is the last set built, or default
// entries if there has been none.
std::vector<Challenge> ChallengeController::GetNewChallengeText() {
    return newChallenges;
}

std::vector<std::pair<int, std::string>> ChallengeController::RunningTrackers() const {
    std::vector<std::pair<int, std::string>> out;
    // Ended trackers stay in running_ until the next StartChallenges, so they are filtered out
    // here.
    for (const Running& r : running_)
        if (IsRoutineRunning(r.id)) out.emplace_back(r.slot, ChallengeTrackerName(r.tracker));
    return out;
}

void ChallengeController::AddDump() {
    world().AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json j;
        j["active"] = nlohmann::json::array();
        for (const Challenge& c : currentChallenges) j["active"].push_back(ChallengeJson(*this, c));
        // "next" is null unless a set is waiting to be saved, which tells a dump taken in that
        // interval from others.
        if (nextSetBuilt_) {
            j["next"] = nlohmann::json::array();
            for (const Challenge& c : newChallenges) j["next"].push_back(ChallengeJson(*this, c));
        } else {
            j["next"] = nullptr;
        }
        nlohmann::json pools;
        const char* names[kSlots] = {"easy", "medium", "hard"};
        for (int d = 0; d < kSlots; ++d) {
            // Follows the pool pointers, so the dump shows the lists that draws really use,
            // including the caller's after SetInitialData.
            const IntList& pool = Pool(d);
            pools[names[d]] = {{"size", pool.size()},
                               {"numbers", std::vector<int>(pool.begin(), pool.end())}};
        }
        j["pools"] = std::move(pools);
        j["counters"] = {{"missedArrows", missedArrows},
                         {"nobleChallengeKill", nobleChallengeKill},
                         {"ninjaChallengeKill", ninjaChallengeKill},
                         {"knightsKilled", knightsKilled}};
        j["trackers"] = nlohmann::json::array();
        for (auto& [slot, name] : RunningTrackers())
            j["trackers"].push_back({{"slot", slot}, {"tracker", name}});
        j["gameOver"] = gameOver;
        j["isPaused"] = isPaused;
        j["adCompleted"] = adCompleted;
        j["lines"] = lines.size();
        j["texts"] = nlohmann::json::array();
        for (auto& t : challengeTexts)
            if (t) j["texts"].push_back(t->DumpState());
        out["challenges"] = std::move(j);
    });
}
