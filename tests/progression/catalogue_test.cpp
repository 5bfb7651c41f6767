// Every catalogue entry through one run that meets it and one that falls just short, with the
// shipped catalogue, the real trackers and the real board: the tracker the row names must watch
// the right state with the right numbers. Cumulative entries start 3 short of their goal.
#include <gtest/gtest.h>

#include <string>

#include "board_world.h"
#include "progression/ChallengeCatalogue.h"

namespace {

using board_test::BoardWorld;
using T = ChallengeTracker;

constexpr int kCumulativeStart = 3;  // a cumulative entry starts this far from its goal

// What the run does for an entry: `meet` does exactly what the entry asks, else it stops just
// short of it (one unit less, a quarter second less, or the one act the entry forbids).
void Play(BoardWorld& b, const ChallengeRow& row, int need, bool meet) {
    GameController& g = *b.gc;
    PlayerController& body = *b.body;
    const int units = meet ? need : need - 1;
    auto kill = [&](int id, bool byPlayer, bool escaping) {
        g.EnemyKilled(id, byPlayer, escaping, {});
        b.Frames(1);
    };
    switch (row.tracker) {
        case T::KillSum:
            for (int i = 0; i < units; ++i) kill(i % 4, i % 2 == 0, false);  // kills by enemies count too
            break;
        case T::KillEscaping:
            for (int i = 0; i < units; ++i) kill(0, true, true);
            kill(0, true, false);  // not escaping: does not count
            break;
        case T::KillSpecificEnemy:
            for (int i = 0; i < units; ++i) kill(row.enemyIndex, true, false);
            kill(row.enemyIndex, false, false);  // by another enemy: not the player's
            kill((row.enemyIndex + 1) % 11, true, false);
            break;
        case T::DontKill:
            kill(0, false, false);  // another enemy's kill never fails it
            if (meet) {
                b.Seconds(row.amount + 0.5);
            } else {
                b.Seconds(row.amount - 1);
                kill(1, true, false);
                b.Seconds(1.5);
            }
            break;
        case T::Survive:
            // The run clock goes on through the death's slow motion (3 s), which can still be undone.
            b.Seconds(meet ? row.amount + 0.5 : row.amount - 3.5);
            break;
        case T::DontKnockSpecificEnemy:
            kill(row.enemyIndex, false, false);
            kill((row.enemyIndex + 1) % 11, true, false);
            if (!meet) kill(row.enemyIndex, true, false);
            break;
        case T::KillEveryType:
            for (int id = 0; id < (meet ? 11 : 10); ++id) kill(id, id % 3 != 0, false);
            b.Frames(2);
            break;
        case T::FillLife:
            for (int i = 0; i < units; ++i) {
                g.FillLife(false);
                b.Frames(2);
            }
            break;
        case T::EarnStars:
            // kills / 5 stars, all at once so the run stays under 6 s (no stars for its length)
            for (int i = 0; i < 5 * need - (meet ? 0 : 1); ++i) g.EnemyKilled(0, true, false, {});
            break;
        case T::DontGetHurt:
            if (meet) {
                b.Seconds(row.amount + 0.5);
            } else {
                b.Seconds(row.amount - 1);
                body.LifeLoss(1, 0);
                b.Frames(1);
                body.FillLife(false);  // a refill does not undo the hit
                b.Seconds(1.5);
            }
            break;
        case T::DontBurn:
            if (!meet) {
                body.TriggerBurn(0);
                b.Frames(2);
            }
            break;
        case T::Burn:
            body.isBurning = true;
            b.Seconds(meet ? need + 0.1 : need - 0.25);
            body.isBurning = false;
            b.Frames(1);
            break;
        case T::MakeCombo:
            for (int i = 0; i < need; ++i) {
                // The last combo of a short run stops one kill below the length that counts.
                body.comboCount = (meet || i + 1 < need) ? row.comboMult + 2 : row.comboMult - 1;
                b.Frames(3);
                body.comboCount = 0;
                b.Frames(2);
            }
            break;
        case T::ComboSum:
            for (int i = 0; i < units; ++i) {
                ++body.comboSum;
                b.Frames(1);
            }
            break;
        case T::FlipWorld:
            for (int i = 0; i < units; ++i) {
                b.camera->isTricked = true;
                b.Frames(4);  // staying upside down counts once
                b.camera->isTricked = false;
                b.Frames(2);
            }
            break;
        case T::MissedArrow:
        case T::NobleKill:
        case T::NinjaKill:
        case T::KillKnights:
            for (int i = 0; i < units; ++i) {
                ChallengeController& board = *b.board;
                if (row.tracker == T::MissedArrow) board.MissedArrowPlus();
                if (row.tracker == T::NobleKill) board.NobleKilledPlus();
                if (row.tracker == T::NinjaKill) board.NinjaKilledPlus();
                if (row.tracker == T::KillKnights) board.KnightKilledPlus();
                b.Frames(1);
            }
            break;
    }
}

TEST(ChallengeCatalogue, EveryEntryIsMetByItsDeedAndMissedJustShortOfIt) {
    int entries = 0;
    for (int d = 0; d < 3; ++d) {
        for (int n = 0;; ++n) {
            BoardWorld probe;
            ASSERT_NE(probe.board, nullptr);
            const ChallengeRow* found = probe.board->Row(d, n);
            if (!found) break;
            const ChallengeRow row = *found;
            ++entries;
            const int need = row.cumulative ? kCumulativeStart : row.amount;
            const int start = row.cumulative ? row.amount - kCumulativeStart : 0;
            for (bool meet : {true, false}) {
                SCOPED_TRACE(std::to_string(d) + "/" + std::to_string(n) + " " +
                             ChallengeTrackerName(row.tracker) + (meet ? " met" : " short"));
                BoardWorld b;
                b.Put(d, n, start);
                b.StartRun();
                const Challenge& c = b.Slot(d);
                EXPECT_EQ(c.isOneRun, !row.cumulative);
                EXPECT_EQ(c.goalData, row.cumulative ? row.amount : 0);
                Play(b, row, need, meet);
                b.EndRun();
                EXPECT_EQ(c.isCompleted, meet);
                // Completion adds no progress; stopping short stores what was done.
                if (row.cumulative) {
                    EXPECT_EQ(c.challengeData, meet ? start : start + need - 1);
                }
            }
        }
    }
    EXPECT_EQ(entries, 26 + 28 + 20);
}

}  // namespace
