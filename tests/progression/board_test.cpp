// The board around the trackers: drawing from the pools, a pause storing progress, the end of a
// run building the next set and paying through the floating group, the stars save taking the
// next set over, the replacement after a video, and what the lines show.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board_world.h"
#include "core/SaveAndLoad.h"
#include "platform/Log.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/ChallengeTextController.h"

namespace {

using board_test::BoardWorld;
using board_test::ShopDouble;

// A text group with three labels, each under a line that has a check mark.
struct Group {
    ChallengeTextController* group = nullptr;
    eng::UiImage* star = nullptr;  // slot 0's, in a floating group

    Group(eng::World& w, bool floating) {
        eng::Object* root = w.CreateObject("Group");
        root->SetActive(false);
        group = root->AddComponent<ChallengeTextController>();
        group->isFloating = floating;
        for (int s = 0; s < 3; ++s) {
            eng::Object* line = w.CreateObject("Line" + std::to_string(s), root);
            eng::Text* t = w.CreateObject("Text", line)->AddComponent<eng::Text>();
            (s == 0 ? group->easyText : s == 1 ? group->mediumText : group->hardText) = t;
            eng::Object* check = w.CreateObject("Check", line);
            check->SetActive(false);
            group->checks.emplace_back(check);
            if (floating && s == 0) {
                star = w.CreateObject("Star", line)->AddComponent<eng::UiImage>();
                group->stars.emplace_back(star);
            }
        }
        root->SetActive(true);
    }
    std::string Line(int s) const { return group->Label(s)->text; }
    bool Checked(int s) const { return group->checks[static_cast<std::size_t>(s)]->activeSelf(); }
};

int Kills(GameController& g, int n) {
    for (int i = 0; i < n; ++i) g.EnemyKilled(0, true, false, {});
    return n;
}

TEST(ChallengeBoard, DrawsRunThroughAPoolWithoutRepeatsAndRefillItWhenEmpty) {
    BoardWorld b;
    ChallengeController& board = *b.board;
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        const int size = static_cast<int>(board.Pool(d).size());
        const int sizes[] = {SaveAndLoad::easyChallengeNumber, SaveAndLoad::mediumChallengeNumber,
                             SaveAndLoad::hardChallengeNumber};
        EXPECT_EQ(size, sizes[d]);
        // Replacing the active one again and again: every number once, then a full pool again.
        std::set<int> seen{board.currentChallenges[static_cast<std::size_t>(d)].challengeNumber};
        for (int k = 1; k < size; ++k) {
            board.currentChallenges[static_cast<std::size_t>(d)] = board.NewChallenge(d);
            seen.insert(board.currentChallenges[static_cast<std::size_t>(d)].challengeNumber);
            EXPECT_EQ(static_cast<int>(board.Pool(d).size()), size - k);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), size);
        const Challenge next = board.NewChallenge(d);
        EXPECT_EQ(static_cast<int>(board.Pool(d).size()), size) << "emptied, then refilled";
        EXPECT_EQ(next.challengeDifficulty, d);
        EXPECT_TRUE(next.isOneRun);
        EXPECT_EQ(next.goalData, 0);
        EXPECT_EQ(next.challengeText, board.TextOf(d, next.challengeNumber));
        EXPECT_FALSE(next.challengeText.empty());
        EXPECT_EQ(next.challengeText.find('{'), std::string::npos) << next.challengeText;
    }
}

TEST(ChallengeBoard, APauseStoresCumulativeProgressAndTheResumeCountsOnFromThere) {
    BoardWorld b;
    Group lines(b.w, false);
    b.board->challengeTexts.emplace_back(lines.group);
    b.Put(1, 0, 40);  // smash 250 enemies, 40 done
    b.Put(0, 1);      // one run: smash 50
    b.StartRun();
    EXPECT_EQ(lines.Line(1), b.board->TextOf(1, 0) + " (210\u00a0left)");
    Kills(*b.gc, 10);
    b.Frames(2);
    b.gc->PauseGame();
    b.Frames(2);
    EXPECT_EQ(b.Slot(1).challengeData, 50);
    EXPECT_EQ(lines.Line(1), b.board->TextOf(1, 0) + " (200\u00a0left)");
    EXPECT_EQ(b.Slot(0).challengeData, 0) << "a one-run challenge shows no count and stores none";
    std::set<int> running;
    for (auto& [slot, name] : b.board->RunningTrackers()) running.insert(slot);
    EXPECT_TRUE(running.count(0)) << "the one-run tracker looks on through the pause";
    EXPECT_FALSE(running.count(1));
    b.gc->ResumeGame();
    Kills(*b.gc, 5);
    b.Frames(2);
    b.EndRun();
    EXPECT_EQ(b.Slot(1).challengeData, 55);
    EXPECT_FALSE(b.Slot(0).isCompleted) << "15 of 50 in the run";
}

TEST(ChallengeBoard, AComboRunningAtAResumeDoesNotCountForACumulativeComboChallenge) {
    BoardWorld b;
    b.Put(1, 11, 9);  // 10 combos of 10, 9 done
    b.StartRun();
    b.gc->PauseGame();
    b.body->comboCount = 12;  // a combo of 12 running when the run goes on
    b.Frames(2);
    b.gc->ResumeGame();
    b.Frames(5);
    b.body->comboCount = 0;
    b.Frames(2);
    EXPECT_FALSE(b.Slot(1).isCompleted);
    b.body->comboCount = 10;
    b.Frames(2);
    EXPECT_TRUE(b.Slot(1).isCompleted) << "a new combo reaching 10 counts at once";
}

TEST(ChallengeBoard, TheRunsEndPaysEachCompletedOneAndTheStarsSaveTakesTheNextSetOver) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "death");
        BoardWorld b;
        ShopDouble* shop = b.shop;
        Group strip(b.w, true);
        strip.group->starColor = {1, 1, 0, 1};
        strip.group->checkColor = {0, 1, 0, 1};
        b.board->challengeTexts.emplace_back(strip.group);
        b.board->ChallengesSaved();  // before any end of run: nothing to take over
        b.Put(0, 15);                // earn 5 stars in one run
        b.Put(1, 1);                 // smash 100 in one run
        b.Put(2, 1);                 // smash 300 in one run
        EXPECT_EQ(b.board->GetChallenges()[0].challengeNumber, 15);
        b.StartRun();
        Kills(*b.gc, 300);
        b.Frames(2);
        for (int s = 0; s < 3; ++s) EXPECT_EQ(b.Slot(s).isCompleted, s > 0);
        b.body->Die(quit);                       // 300 kills: 60 stars
        while (!b.board->gameOver) b.Frames(1);  // the next set is built, the strip starts
        b.Frames(1);
        // All three completed; the next set waits while the floating group pays.
        for (int s = 0; s < 3; ++s) EXPECT_TRUE(b.Slot(s).isCompleted) << s;
        EXPECT_EQ(shop->given, (std::vector<int>{50, 100, 200}));
        EXPECT_EQ(shop->rewardStars, 350 + b.gc->starReward);
        const std::vector<Challenge> next = b.board->GetNewChallengeText();
        for (int s = 0; s < 3; ++s) {
            EXPECT_FALSE(next[static_cast<std::size_t>(s)].isCompleted);
            EXPECT_NE(next[static_cast<std::size_t>(s)].challengeNumber, b.Slot(s).challengeNumber);
        }
        EXPECT_EQ(b.gc->data.completedChallengesSum, 3);
        // The check shows 6 s after the end (6.5 s after a quit), in green, then the next set.
        const double wait = quit ? 6.5 : 6;
        b.Seconds(wait - 0.1);
        EXPECT_EQ(strip.star->color.r, 1) << "still the star";
        b.Seconds(0.2);
        EXPECT_EQ(strip.star->color.r, 0) << "the check, green";
        b.Seconds(3.5);
        EXPECT_EQ(strip.Line(0), next[0].challengeText) << "the strip shows the next set";
        EXPECT_EQ(strip.star->color, (eng::Color{1, 1, 0, 1}));
        EXPECT_EQ(b.Slot(0).challengeNumber, 15) << "active until the stars save";
        b.gc->SaveStars(0);
        for (int s = 0; s < 3; ++s) EXPECT_EQ(b.board->GetChallenges()[static_cast<std::size_t>(s)], next[s]);
        EXPECT_EQ(b.gc->data.challenges, next);
        b.board->ChallengesSaved();  // a second call changes nothing
        EXPECT_EQ(b.board->GetChallenges(), next);
    }
}

TEST(ChallengeBoard, AVideoReplacesAChallengeOnlyWhenWatchedToItsEnd) {
    BoardWorld b;
    Group lines(b.w, false);
    b.board->challengeTexts.emplace_back(lines.group);
    b.Put(2, 0, 120);
    const int completedBefore = b.gc->data.completedChallengesSum;
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        b.board->StartRoutine(b.board->NewChallengeWithAd(2));
        b.Frames(3);
        EXPECT_EQ(b.Slot(2).challengeNumber, 0) << "waits for the video";
        b.board->AdCompleted(watched);
        b.Frames(2);
        EXPECT_EQ(b.board->adCompleted, 0);
        if (!watched) {
            EXPECT_EQ(b.Slot(2).challengeNumber, 0);
            EXPECT_EQ(b.Slot(2).challengeData, 120);
            continue;
        }
        EXPECT_NE(b.Slot(2).challengeNumber, 0);
        EXPECT_EQ(b.Slot(2).challengeData, 0) << "the progress goes with it";
        for (int n : b.board->Pool(2)) EXPECT_NE(n, 0);
        EXPECT_EQ(b.gc->data.challenges[2], b.Slot(2)) << "saved";
        EXPECT_EQ(b.gc->data.completedChallengesSum, completedBefore) << "a replacement is no completion";
        EXPECT_EQ(lines.Line(2), b.Slot(2).challengeText);
    }
}

TEST(ChallengeBoard, TheBoardsCountersStartAtZeroAndReportAfterTheRunIntoTheNextSet) {
    BoardWorld b;
    b.Put(2, 19, 10);  // 20 knights before their first dash, 10 done
    b.StartRun();
    b.board->KnightKilledPlus();
    b.board->KnightKilledPlus();
    b.gc->GameOver({}, {}, true);
    b.Frames(1);
    b.board->KnightKilledPlus();  // a knight dying in the 0.1 s before the board's end
    b.Seconds(1);
    EXPECT_EQ(b.Slot(2).challengeData, 13);
    EXPECT_EQ(b.board->GetNewChallengeText()[2].challengeData, 13) << "carried over with its progress";
    b.StartRun();
    EXPECT_EQ(b.board->knightsKilled, 0);
}

TEST(ChallengeLines, WhatALineShowsFollowsTheChallenge) {
    struct Case {
        Challenge c;
        std::string shown;
    };
    const Case cases[] = {
        {{0, 0, 37, 100, "Smash 100 enemies", false, false}, "Smash 100 enemies (63\u00a0left)"},
        {{0, 0, 37, 100, "Smash 100 enemies", false, true}, "Smash 100 enemies"},
        {{0, 0, 0, 0, "Smash 100 enemies", true, false}, "Smash 100 enemies"},  // just drawn
        {{0, 1, 20, 0, "Smash 50 enemies in one run", false, false}, "Smash 50 enemies in one run"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ChallengeTextController::LineText(k.c, " ({left}\u00a0left)"), k.shown);
}

}  // namespace

namespace {

TEST(ChallengeBoard, WithoutItsTextsTheBoardStillDrawsFromItsCatalogueAndSaysSoOnce) {
    eng::World w;
    std::vector<std::string> log;
    eng::Log::SetSink([&](eng::LogLevel level, std::string_view line) {
        if (level >= eng::LogLevel::Warning) log.emplace_back(line);
    });
    eng::Object* o = w.CreateObject("Board");
    auto* board = o->AddComponent<ChallengeController>();  // no texts: none in this world
    eng::Log::SetSink(nullptr);
    EXPECT_TRUE(board->lines.empty());
    EXPECT_LE(log.size(), 1u);  // said once per process, whichever board says it first
    for (int d = 0; d < 3; ++d) {
        const Challenge c = board->NewChallenge(d);
        EXPECT_GE(c.challengeNumber, 0);
        EXPECT_TRUE(c.challengeText.empty());
        EXPECT_NE(board->Row(d, c.challengeNumber), nullptr) << "today's catalogue without data";
    }
}

}  // namespace
