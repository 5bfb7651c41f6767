// The trackers of the game controller and of the player body, and the counting loop they share
// with the board's own. They run under the board (it starts them), read their owner's state once
// a frame and report to the board. Kept together here because they follow one frame: look,
// then complete, report progress, end silently or wait for the next frame.
#include "progression/ChallengeTrackers.h"

#include <algorithm>
#include <memory>

#include "core/GameController.h"
#include "platform/Handle.h"
#include "platform/World.h"
#include "player/PlayerController.h"
#include "progression/ChallengeController.h"

namespace challenge {

// Counts growth from the value found when the routine starts, not the counter's total. With the
// counter at 7 and amount 3 it completes at 10; a cumulative tracker stopped at 9 reports 2. A
// one-run tracker that falls short ends without a report.
eng::Routine Count(ChallengeController* boardPtr, int challengeIndex, int amount, bool cumulative,
                   CountWatch watch) {
    eng::Ref<ChallengeController> board(boardPtr);
    const int base = watch.value();
    for (;;) {
        const int n = watch.value() - base;
        // Tested before the stop conditions, so a goal reached in the same frame as the run's end
        // or a pause still completes.
        if (n >= amount) {
            if (board) board->ChallengeCompleted(challengeIndex);
            co_return;
        }
        // A pause ends only a cumulative tracker. It hands over its share here, and the one
        // started at the resume takes a new base, so nothing is counted twice.
        if (watch.over() || (cumulative && watch.paused())) {
            if (cumulative && board) board->SetChallengeData(challengeIndex, n);
            co_return;
        }
        co_await eng::NextFrame();
    }
}

}  // namespace challenge

namespace {

int PlayerKills(const GameController& g) {
    return g.killSum - g.killSumByEnemies;
}

// An id outside either list counts as no kills, so the lists may be shorter than the range of ids
// asked for.
int PlayerKillsOf(const GameController& g, int id) {
    const auto i = static_cast<std::size_t>(id);
    if (id < 0 || i >= g.currentEnemiesKilled.size() || i >= g.currentEnemiesKilledByEnemies.size()) return 0;
    return g.currentEnemiesKilled[i] - g.currentEnemiesKilledByEnemies[i];
}

// The game controller lives as long as the scene; still, a tracker never reads a gone one, and
// one made without a board or a game watches nothing.

challenge::CountWatch GameWatch(GameController* g, std::function<int(GameController&)> value) {
    eng::Ref<GameController> ref(g);
    // Shared by the copies of the watch, so once the game controller is gone the count stays at
    // the last value seen while the other two functions report a stop. The first reading needs a
    // live g.
    auto last = std::make_shared<int>(value(*g));
    return {[ref, value, last] {
                if (ref) *last = value(*ref.get());
                return *last;
            },
            [ref] { return !ref || ref->gameOver; }, [ref] { return !ref || ref->isPaused; }};
}

}  // namespace

// ---------------------------------------------------------------- the game controller's

eng::Routine GameController::ChallengeKillSum(int challengeIndex, int killGoal, bool isOneGame) {
    // Takes killSum whole, without the subtraction PlayerKills makes, so kills made by enemies
    // count towards this goal.
    return challenge::Count(challengeCont.get(), challengeIndex, killGoal, !isOneGame,
                            GameWatch(this, [](GameController& g) { return g.killSum; }));
}

eng::Routine GameController::ChallengeKillEscaping(int challengeIndex, int goal, bool oneGame) {
    return challenge::Count(challengeCont.get(), challengeIndex, goal, !oneGame,
                            GameWatch(this, [](GameController& g) { return g.escapingEnemiesKilled; }));
}

eng::Routine GameController::ChallengeKillSpecificEnemy(int challengeIndex, int enemyIndex, int amount,
                                                        bool oneGame) {
    // Kills made by enemies are taken off here, through PlayerKillsOf.
    return challenge::Count(
        challengeCont.get(), challengeIndex, amount, !oneGame,
        GameWatch(this, [enemyIndex](GameController& g) { return PlayerKillsOf(g, enemyIndex); }));
}

// Met by reaching the time without a player kill, or by a run that ends earlier other than by
// quitting. With time 30, a run lost at 20 s completes it and one quit at 20 s does not.
eng::Routine GameController::ChallengeDontKill(int challengeIndex, int time) {
    // The routine runs under the board and can outlast this object, so self is tested before
    // members are read after a wait. The board is copied to a local for the same reason.
    eng::Ref<GameController> self(this);
    eng::Ref<ChallengeController> board = challengeCont;
    while (self && PlayerKills(*this) == 0 && GetCurrentTime() < static_cast<float>(time) && !gameOver)
        co_await eng::NextFrame();
    // Checked before the time, so a kill seen in the very frame the clock reaches the goal still
    // fails the challenge.
    if (!self || PlayerKills(*this) != 0) co_return;
    const bool met = GetCurrentTime() >= static_cast<float>(time) || (gameOver && !hasQuit);
    if (met && board) board->ChallengeCompleted(challengeIndex);
}

eng::Routine GameController::ChallengeSurvive(int challengeIndex, int time) {
    eng::Ref<GameController> self(this);
    eng::Ref<ChallengeController> board = challengeCont;
    while (self && GetCurrentTime() < static_cast<float>(time) && !gameOver) co_await eng::NextFrame();
    // Unlike ChallengeDontKill, an early end of the run never counts, and neither does one seen in
    // the same frame as the goal time.
    if (self && GetCurrentTime() >= static_cast<float>(time) && !gameOver && board)
        board->ChallengeCompleted(challengeIndex);
}

// Can be met only at the end of a run that was not quit. A kill of this type by another enemy does
// not spoil it, because PlayerKillsOf leaves those out.
eng::Routine GameController::ChallengeDontKnockSpecificEnemy(int challengeIndex, int enemyIndex) {
    eng::Ref<GameController> self(this);
    eng::Ref<ChallengeController> board = challengeCont;
    for (;;) {
        if (!self) co_return;
        if (gameOver) {
            if (!hasQuit && board) board->ChallengeCompleted(challengeIndex);
            co_return;
        }
        if (PlayerKillsOf(*this, enemyIndex) > 0) co_return;
        co_await eng::NextFrame();
    }
}

eng::Routine GameController::ChallengeKillEveryType(int challengeIndex) {
    eng::Ref<GameController> self(this);
    eng::Ref<ChallengeController> board = challengeCont;
    bool allSeen = false;
    for (;;) {
        if (!self) co_return;
        // Acts on the previous frame's look, so completion is reported one frame after the last
        // missing type was seen.
        if (gameOver || allSeen) {
            if (allSeen && board) board->ChallengeCompleted(challengeIndex);
            co_return;
        }
        // The size test must come first: it keeps begin() + kEnemyTypes inside the list, and a
        // shorter list simply counts as not met.
        allSeen = currentEnemiesKilled.size() >= static_cast<std::size_t>(kEnemyTypes) &&
                  std::all_of(currentEnemiesKilled.begin(), currentEnemiesKilled.begin() + kEnemyTypes,
                              [](std::int32_t k) { return k > 0; });
        co_await eng::NextFrame();
    }
}

eng::Routine GameController::ChallengeFillLife(int challengeIndex, int amount, bool inOneGame) {
    eng::Ref<GameController> self(this);
    eng::Ref<ChallengeController> board = challengeCont;
    int count = 0;
    while (self && !gameOver && count < amount && (inOneGame || !isPaused)) {
        if (lifeFilled) {
            // Clearing the flag makes one refill count once. The loop then tests again without a
            // wait, so the refill that reaches the amount completes in the same frame.
            ++count;
            lifeFilled = false;
        } else {
            co_await eng::NextFrame();
        }
    }
    if (!self) co_return;
    // A refill seen at the stop (the run's end, or a pause for a cumulative one) is not counted.
    if (count < amount) lifeFilled = false;
    if (count >= amount) {
        if (board) board->ChallengeCompleted(challengeIndex);
    } else if (!inOneGame && board) {
        board->SetChallengeData(challengeIndex, count);
    }
}

// Looks at the reward once, after the wait: an amount passed in mid-run is not reported until the
// run ends or, for a cumulative challenge, is paused.
eng::Routine GameController::ChallengeEarnStars(int challengeIndex, int amount, bool inOneGame) {
    eng::Ref<GameController> self(this);
    eng::Ref<ChallengeController> board = challengeCont;
    while (self && !gameOver && (inOneGame || !isPaused)) co_await eng::NextFrame();
    if (!self || !board) co_return;
    if (starReward >= amount)
        board->ChallengeCompleted(challengeIndex);
    else if (!inOneGame)
        board->SetChallengeData(challengeIndex, starReward);
}

// ---------------------------------------------------------------- the player body's

namespace {

// The body is removed at the end of its run while its trackers may still look: they read what
// they saw last, with the run over.
struct BodyLook {
    eng::Ref<PlayerController> body;
    eng::Ref<GameController> game;
    float life = 0, fullLife = 0;
    bool isBurning = false, gameOver = false, hasQuit = false, isPaused = false;
    int comboCount = 0, comboSum = 0;

    // Takes the first look at once, so the trackers can test their conditions before their first
    // wait. It reads through p, which must be a live body.
    explicit BodyLook(PlayerController* p) : body(p), game(p->gameCont) { Look(); }
    void Look() {
        const PlayerController* p = body.get();
        // Only gameOver changes when the body is gone; life, hasQuit and the rest keep their last
        // values, and the trackers decide on those.
        if (!p) {
            gameOver = true;
            return;
        }
        life = p->life;
        fullLife = p->defaultLife;
        isBurning = p->isBurning;
        gameOver = p->gameOver;
        hasQuit = p->hasQuit;
        isPaused = p->isPaused;
        comboCount = p->comboCount;
        comboSum = p->comboSum;
    }
    bool FullLife() const { return life >= fullLife; }
    // Without a game the clock reads -1, below any goal of 0 or more, so ChallengeDontGetHurt
    // cannot complete by time and ends on a hurt or the end of the run.
    float RunClock() const { return game ? game->GetCurrentTime() : -1.0f; }
    // A one-run tracker goes on through a pause; a cumulative one stops.
    bool Stops(bool oneGame) const { return gameOver || (!oneGame && isPaused); }
};

}  // namespace

// Any frame seen below full life ends it for good, even if the life is refilled later; starting
// the run below full life ends it at once.
eng::Routine PlayerController::ChallengeDontGetHurt(int challengeIndex, int time) {
    BodyLook b(this);
    eng::Ref<ChallengeController> board = challengeCont;
    while (b.RunClock() < static_cast<float>(time) && b.FullLife() && !b.gameOver) {
        co_await eng::NextFrame();
        b.Look();
    }
    if (b.FullLife() && !b.gameOver && board) board->ChallengeCompleted(challengeIndex);
}

// Needs the whole run: the first frame seen burning ends it silently, and so does a quit.
eng::Routine PlayerController::ChallengeDontBurn(int challengeIndex) {
    BodyLook b(this);
    eng::Ref<ChallengeController> board = challengeCont;
    for (;;) {
        if (b.gameOver) {
            if (!b.hasQuit && board) board->ChallengeCompleted(challengeIndex);
            co_return;
        }
        if (b.isBurning) co_return;
        co_await eng::NextFrame();
        b.Look();
    }
}

eng::Routine PlayerController::ChallengeBurn(int challengeIndex, int time, bool oneGame) {
    BodyLook b(this);
    eng::Ref<ChallengeController> board = challengeCont;
    // Fetched while the body surely exists; after a wait the body may be gone, and calling world()
    // on it would then be invalid.
    eng::World& w = world();
    float t = 0;
    while (!b.Stops(oneGame) && t < static_cast<float>(time)) {
        // Adds up the frames seen burning, so separate burns count together and need not be one
        // unbroken stretch.
        if (b.isBurning) t += w.clock().deltaTime();
        co_await eng::NextFrame();
        b.Look();
    }
    if (!board) co_return;
    if (t >= static_cast<float>(time))
        board->ChallengeCompleted(challengeIndex);
    else if (!oneGame)
        board->SetChallengeData(challengeIndex, static_cast<int>(t));
}

// Counts combos that reach comboMult, each once however far it climbs. With comboMult 5, a combo
// count going 3, 5, 6, 0, 5 gives two.
eng::Routine PlayerController::ChallengeMakeCombo(int challengeIndex, int number, int comboMult,
                                                  bool inOneGame) {
    BodyLook b(this);
    eng::Ref<ChallengeController> board = challengeCont;
    int count = 0;
    // A combo already running at a resume does not count.
    if (!inOneGame)
        while (b.comboCount >= comboMult && !b.Stops(false)) {
            co_await eng::NextFrame();
            b.Look();
        }
    while (!b.Stops(inOneGame) && count < number) {
        if (b.comboCount >= comboMult) {
            // Leaves at once when the goal is reached, without waiting for the combo to end.
            if (++count >= number) break;
            // Holds until the count falls below comboMult; without this, the same combo would be
            // counted again on every frame.
            while (b.comboCount >= comboMult && !b.Stops(inOneGame)) {
                co_await eng::NextFrame();
                b.Look();
            }
        }
        co_await eng::NextFrame();
        b.Look();
    }
    if (!board) co_return;
    if (count >= number)
        board->ChallengeCompleted(challengeIndex);
    else if (!inOneGame)
        board->SetChallengeData(challengeIndex, count);
}

eng::Routine PlayerController::ChallengeComboSum(int challengeIndex, int amount, bool inOneGame) {
    auto b = std::make_shared<BodyLook>(this);
    return challenge::Count(challengeCont.get(), challengeIndex, amount, !inOneGame,
                            {[b] {
                                 // Only this function refreshes the shared look. Count calls it
                                 // before asking about the end or a pause, so all three answers in
                                 // a frame come from the same look.
                                 b->Look();
                                 return b->comboSum;
                             },
                             [b] { return b->gameOver; }, [b] { return b->isPaused; }});
}
