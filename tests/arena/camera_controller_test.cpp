// The camera: pans within its bounds and mirrored upside down, the menu scan, the two zooms and
// their ends, shakes and the one-more-chance cut, and the jester's trick with its timings.
#include <gtest/gtest.h>

#include <cmath>

#include "camera_world.h"
#include "support/board_probe.h"

namespace {

using camera_test::CameraWorld;

using FlipBoard = testsupport::BoardProbe;

// ---------------------------------------------------------------- pans

TEST(CameraPan, StopsAtEachBoundAndStillTellsTheBackdrop) {
    struct Case {
        float startX;
        bool toLeft;
        float wantX;
    };
    // A pan moves 100 units a second, so one 1/64 s frame is 1.5625 units. From -169 that would
    // reach -170.5625, and the bound cuts it to -170; from 0 nothing cuts it and the camera ends
    // at 1.5625.
    for (const Case c : {Case{-170, true, -170}, Case{170, false, 170}, Case{-169, true, -170},
                         Case{0, false, 100 * static_cast<float>(CameraWorld::kFrame)}}) {
        SCOPED_TRACE(c.startX);
        CameraWorld cw;
        cw.camera->transform().SetPosition({c.startX, 55, -100});
        cw.camera->canMoveSight = true;
        // Taken after the camera is placed, so the difference below holds the layer's answer to
        // this one pan and nothing from the placing.
        const float mediumBefore = cw.medium->transform().localPosition().x;
        cw.camera->MoveSight(c.toLeft);
        EXPECT_FLOAT_EQ(cw.position().x, c.wantX);
        EXPECT_FLOAT_EQ(cw.position().y, 55);
        EXPECT_FLOAT_EQ(cw.position().z, -100);
        // The backdrop hears of every pan, also one the camera could not follow.
        const float step = 0.65f * 100 * static_cast<float>(CameraWorld::kFrame);
        // The medium layer takes 0.65 of the pan, 1.015625 units for one frame, and it takes the
        // full step even where the camera itself moved one unit or not at all.
        EXPECT_FLOAT_EQ(cw.medium->transform().localPosition().x - mediumBefore, c.toLeft ? -step : step);
    }
}

TEST(CameraPan, OnlyWhenAllowedAndMirroredWhileUpsideDown) {
    CameraWorld cw;
    cw.camera->MoveSight(false);
    EXPECT_FLOAT_EQ(cw.position().x, 0) << "no pan before the finger may move the sight";

    cw.camera->canMoveSight = true;
    // Only the flag is set and the picture is not turned, so this shows that the mirroring follows
    // isTricked and not the camera's angle.
    cw.camera->isTricked = true;
    cw.camera->MoveSight(false);  // finger in the right quarter of an upside-down picture
    EXPECT_LT(cw.position().x, 0) << "screen right is world left";
    cw.camera->MoveSight(true);
    // No frame runs between the two pans, so both have the same length and the second brings the
    // camera exactly back to 0.
    EXPECT_FLOAT_EQ(cw.position().x, 0);
}

TEST(CameraPan, InsideAPhysicsStepMovesByTheStep) {
    CameraWorld cw;
    struct Panner : eng::Component {
        CameraController* camera = nullptr;
        // Pans from inside the physics step, where the step's length has to count instead of the
        // frame's. Several steps can fall into one frame, or none, and a pan by frame length would
        // then drift from 100 units a second.
        void FixedUpdate() override { camera->MoveSight(false); }
    };
    cw.camera->canMoveSight = true;
    cw.w.CreateObject("Finger")->AddComponent<Panner>()->camera = cw.camera;
    cw.Seconds(1);
    // 100 units a second whatever the frame length: the steps add up to the game time passed.
    EXPECT_NEAR(cw.position().x, 100, 100 * 0.02 + 1e-3);
}

// ---------------------------------------------------------------- the menu scan

TEST(CameraScan, SweepsAtFiveUnitsASecondBetweenTheBoundsUntilStopped) {
    CameraWorld cw;
    // Narrow bounds keep the test short: at 5 units a second the first bound is 0.6 s away, so the
    // reading after half a second, about 2.5 units out, still comes before the turn.
    cw.camera->cameraBoundary = {-3, 3};
    cw.camera->StartRoutine(cw.camera->ScanLevel());
    EXPECT_TRUE(cw.camera->isScanning);
    cw.Frames(1);
    const float first = cw.position().x;
    ASSERT_NE(first, 0);
    // The scan may set off either way, so the test reads the direction from the first frame and
    // expects the bounds in that order.
    const bool leftFirst = first < 0;
    cw.Seconds(0.5);
    EXPECT_NEAR(std::fabs(cw.position().x), 5 * 0.5, 3 * 5 * CameraWorld::kFrame);

    // Reaches its first bound, turns and reaches the other.
    const float firstBound = leftFirst ? -3 : 3;
    EXPECT_GT(cw.Until([&] { return cw.position().x == firstBound; }), 0);
    // From bound to bound is 6 units, 1.2 s at this speed. Asking for more than 1.1 s rules out a
    // jump across. The exact comparison works only because the scan lands on the bound itself.
    EXPECT_GT(cw.Until([&] { return cw.position().x == -firstBound; }), 1.1);

    cw.camera->StopScanning();
    // The scan gets a few frames to notice the stop before the resting place is read.
    cw.Frames(3);
    const float stoppedAt = cw.position().x;
    cw.Seconds(1);
    EXPECT_FLOAT_EQ(cw.position().x, stoppedAt);
}

TEST(CameraScan, HoldsWhilePausedAndGoesOnHalfASecondAfter) {
    CameraWorld cw;
    cw.camera->StartRoutine(cw.camera->ScanLevel());
    cw.Seconds(1);
    cw.camera->SetIsPaused(true);
    // The position is read one frame after the pause, so a last step in that frame would not count
    // as movement.
    cw.Frames(1);
    const float heldAt = cw.position().x;
    cw.Seconds(2);
    EXPECT_FLOAT_EQ(cw.position().x, heldAt);
    cw.camera->SetIsPaused(false);
    cw.Seconds(0.45);
    EXPECT_FLOAT_EQ(cw.position().x, heldAt) << "still waiting out the half second";
    // Together with the 0.45 s before, this makes 0.6 s since the pause ended, past the half
    // second of waiting.
    cw.Seconds(0.15);
    EXPECT_NE(cw.position().x, heldAt);
}

TEST(CameraScan, AScanStartedAgainReplacesTheOldOneInsteadOfDoublingTheSpeed) {
    CameraWorld cw;
    cw.camera->StartRoutine(cw.camera->ScanLevel());
    cw.Seconds(0.5);
    cw.camera->StopScanning();
    cw.camera->StartRoutine(cw.camera->ScanLevel());  // in the same frame: the old one never saw it stop
    cw.Frames(2);
    const float from = cw.position().x;
    cw.Seconds(1);
    // One scan covers 5 units in this second; if the old routine had gone on beside the new one,
    // it would be 10.
    EXPECT_NEAR(std::fabs(cw.position().x - from), 5, 1e-3);
}

TEST(CameraScan, ANewScanClearsTheRunsEnd) {
    CameraWorld cw;
    cw.camera->GameOver();
    EXPECT_TRUE(cw.camera->gameOver);
    // No frame runs before the check, so the flag has to be cleared in the part of ScanLevel that
    // runs inside StartRoutine, before its first wait.
    cw.camera->StartRoutine(cw.camera->ScanLevel());
    EXPECT_FALSE(cw.camera->gameOver);
}

// ---------------------------------------------------------------- zooms

TEST(CameraZoom, TheMenuZoomShrinksTheViewThenComesBackAndLetsTheFingerPan) {
    CameraWorld cw;
    cw.camera->transform().SetPosition({30, 55, -100});
    // The view goes from 70 to 50 evenly over the 2 s given, so it stands at 60 after one second.
    // The way back takes half a second, which puts it at 60 again 0.25 s into it. The goal lies
    // far off to show that the menu zoom ignores it.
    cw.camera->StartRoutine(cw.camera->ZoomOnPlayer(2, {400, 300}, false));
    EXPECT_FALSE(cw.camera->canMoveSight);
    EXPECT_TRUE(cw.camera->isScanPaused);
    cw.Seconds(1);
    EXPECT_NEAR(cw.cam->orthographicSize, 60, 0.5);
    EXPECT_FLOAT_EQ(cw.position().x, 30) << "the menu zoom does not move";
    cw.Seconds(1);
    EXPECT_NEAR(cw.cam->orthographicSize, 50, 0.5);
    cw.Seconds(0.25);
    EXPECT_NEAR(cw.cam->orthographicSize, 60, 0.5) << "halfway back";
    cw.Seconds(0.3);
    EXPECT_FLOAT_EQ(cw.cam->orthographicSize, 70);
    EXPECT_EQ(cw.position(), eng::Vec3(30, 55, -100));
    EXPECT_TRUE(cw.camera->canMoveSight);
    EXPECT_EQ(cw.camera->zoomsRunning, 0);
}

TEST(CameraZoom, ReleasingEarlyZoomsBackFromWhereItGot) {
    CameraWorld cw;
    cw.camera->StartRoutine(cw.camera->ZoomOnPlayer(2, {0, 60}, false));
    cw.Seconds(0.5);
    // Clearing this flag is how a running menu zoom learns that the finger was lifted;
    // ZoomOnPlayer set it at its start.
    cw.camera->isScanPaused = false;  // the finger left before the start
    cw.Frames(1);
    const float reached = cw.cam->orthographicSize;
    EXPECT_NEAR(reached, 65, 0.5);
    cw.Seconds(0.25);
    // After 0.5 s of the 2 s the view is near 65. The way back still takes the full half second
    // from there, so 0.25 s later it is midway between 65 and 70, near 67.5.
    EXPECT_NEAR(cw.cam->orthographicSize, (70 + reached) / 2, 0.3);
    cw.Seconds(0.3);
    EXPECT_FLOAT_EQ(cw.cam->orthographicSize, 70);
    EXPECT_EQ(cw.position(), eng::Vec3(0, 55, -100));
}

TEST(CameraZoom, TheDeathZoomAimsWithinItsBoundsShakesAndLeavesTheSightLocked) {
    CameraWorld cw;
    // Allowed beforehand, so that the locked sight at the end can only be the zoom's doing.
    cw.camera->canMoveSight = true;
    cw.camera->StartRoutine(cw.camera->ZoomOnPlayer(0.8f, {400, 10}, true));
    // Halfway in toward (150, 40): the goal clamped to the zoom's bounds (within two frames' way).
    cw.Seconds(0.4);
    // The camera covers 150 units in 0.8 s, about 5.9 in two frames, which is where the slack of 6
    // comes from. The slacks for height and size below follow in the same way from 15 and 20
    // units.
    EXPECT_NEAR(cw.position().x, 75, 6);
    EXPECT_NEAR(cw.position().y, 47.5f, 0.7f);
    EXPECT_NEAR(cw.cam->orthographicSize, 60, 0.8);
    // The shake starts 0.575 s after the zoom and lasts 0.25 s.
    EXPECT_NEAR(cw.Until([&] { return cw.camera->shakesRunning > 0; }), 0.575 - 0.4, 2 * CameraWorld::kFrame);
    EXPECT_NEAR(cw.Until([&] { return cw.camera->shakesRunning == 0; }), 0.25, 2 * CameraWorld::kFrame);
    // 0.8 s in, 0.5 s back.
    EXPECT_NEAR(cw.Until([&] { return cw.camera->zoomsRunning == 0; }), 1.3 - 0.825, 3 * CameraWorld::kFrame);
    // The shake ends 0.825 s after the start, when the way back has already begun, yet the camera
    // must finish exactly at home with none of the shake's offset left.
    EXPECT_EQ(cw.position(), eng::Vec3(0, 55, -100));
    EXPECT_FLOAT_EQ(cw.cam->orthographicSize, 70);
    EXPECT_FALSE(cw.camera->canMoveSight) << "after death the finger pans no more";
}

TEST(CameraZoom, OneMoreChanceCutsTheZoomAndEveryShakeUntilTheNextZoom) {
    CameraWorld cw;
    cw.camera->StartRoutine(cw.camera->ZoomOnPlayer(2, {100, 60}, false));
    cw.Seconds(0.3);
    // Lets the finger pan again at once, while the zoom routine itself only ends, and puts the
    // view back, on a following frame.
    cw.camera->OneMoreChance();
    EXPECT_TRUE(cw.camera->canMoveSight);
    cw.Frames(2);
    EXPECT_EQ(cw.camera->zoomsRunning, 0);
    EXPECT_EQ(cw.position(), eng::Vec3(0, 55, -100));
    EXPECT_FLOAT_EQ(cw.cam->orthographicSize, 70);
    EXPECT_FALSE(cw.camera->oneMoreChance) << "the cut zoom clears it";
    EXPECT_TRUE(cw.camera->canMoveSight);

    // Set again before the next zoom: an explosion's shake does not move the camera.
    cw.camera->OneMoreChance();
    cw.camera->TriggerShake(0.25f, 0);
    // Twenty frames are about 0.31 s, longer than the 0.25 s shake, so its whole length is
    // covered. With no zoom running, nothing clears the flag in between.
    for (int i = 0; i < 20; ++i) {
        cw.Frames(1);
        EXPECT_EQ(cw.position(), eng::Vec3(0, 55, -100));
    }
    // The next zoom ends after its first frame and clears the flag.
    cw.camera->StartRoutine(cw.camera->ZoomOnPlayer(2, {0, 60}, false));
    // Uncut, this zoom would take 2 s and then half a second back; two frames are enough here
    // because it finds the flag still set.
    cw.Frames(2);
    EXPECT_EQ(cw.camera->zoomsRunning, 0);
    EXPECT_FALSE(cw.camera->oneMoreChance);
}

// ---------------------------------------------------------------- shakes

TEST(CameraShake, AlternatesTwoUnitsBothWaysThenPutsTheHeightBack) {
    CameraWorld cw;
    cw.camera->TriggerShake(0.25f, 0);
    EXPECT_EQ(cw.position(), eng::Vec3(2, 57, -100)) << "the first step is at once, up and right";
    cw.Frames(1);
    // The second step takes back the two units of the first, so the steps alternate between an
    // offset and none instead of adding up.
    EXPECT_EQ(cw.position(), eng::Vec3(0, 55, -100));
    cw.Frames(1);
    EXPECT_EQ(cw.position(), eng::Vec3(2, 57, -100));
    cw.Seconds(0.3);
    EXPECT_FLOAT_EQ(cw.position().y, 55);
    EXPECT_EQ(cw.camera->shakesRunning, 0);
}

// ---------------------------------------------------------------- the jester's trick

class CameraTrick : public ::testing::TestWithParam<float> {};

// Follows one trick through its three stages: half a second turning over, a hold of 5 s plus 5 s
// times the factor, and half a second turning back. Each Until measures from where the one before
// ended, so the order of the waits matters.
TEST_P(CameraTrick, TurnsOverHoldsForItsTimeAndTurnsBack) {
    const float timeFactor = GetParam();
    CameraWorld cw;
    RotateOnDirection* particle = cw.w.CreateObject("Lance")->AddComponent<RotateOnDirection>();
    // Only effects marked as particles have their offset turned, from 30 to 210 and later back;
    // the unmarked axe is there to show that other objects keep theirs.
    particle->isParticle = true;
    particle->plusRot = 30;
    RotateOnDirection* plain = cw.w.CreateObject("Axe")->AddComponent<RotateOnDirection>();
    plain->plusRot = 30;

    cw.camera->TriggerJesterTrick(timeFactor);
    EXPECT_TRUE(cw.camera->isTricked);
    cw.Seconds(0.25);
    // 180 degrees in half a second is 5.625 degrees a frame, so the slack of 6 allows for one
    // frame.
    EXPECT_NEAR(cw.angle(), 90, 6) << "a half turn in half a second";
    EXPECT_FALSE(cw.arrow->isTrickedByJester);

    // The arrow is told only once the picture is fully over, not when the trick is triggered.
    const double over = cw.Until([&] { return cw.arrow->isTrickedByJester; });
    EXPECT_NEAR(over, 0.25, 2 * CameraWorld::kFrame);
    EXPECT_FLOAT_EQ(cw.angle(), 180);
    EXPECT_FLOAT_EQ(particle->plusRot, 210) << "every particle effect's offset turned over";
    EXPECT_FLOAT_EQ(plain->plusRot, 30);

    // A second jester changes nothing.
    cw.camera->TriggerJesterTrick(1);
    // With the factor 0 the hold must stay at 5 s although the second trigger asked for a factor
    // of 1, which would mean 10. The hold counts as over when the angle first leaves 180, so up to
    // a frame of turning is included.
    const double held = cw.Until([&] { return std::fabs(cw.angle() - 180) > 0.1f; });
    EXPECT_NEAR(held, 5 + 5 * timeFactor, 2 * CameraWorld::kFrame);
    EXPECT_TRUE(cw.camera->isTricked);

    // The flag stays set through the turn back and clears only when the picture is upright, so
    // pans remain mirrored until then.
    const double back = cw.Until([&] { return !cw.camera->isTricked; });
    EXPECT_NEAR(back, 0.5, 2 * CameraWorld::kFrame);
    EXPECT_FLOAT_EQ(cw.angle(), 0);
    EXPECT_FALSE(cw.arrow->isTrickedByJester);
    EXPECT_FLOAT_EQ(particle->plusRot, 30);
}

// The two factors give holds of 5 s and 10 s.
INSTANTIATE_TEST_SUITE_P(TimeFactors, CameraTrick, ::testing::Values(0.0f, 1.0f));

TEST(CameraTrickEnd, TheRunsEndCutsTheHoldAndThePictureStillTurnsBack) {
    CameraWorld cw;
    cw.camera->TriggerJesterTrick(1);
    // Half a second of turning and 1.5 s of a hold that would last 10 s, so the end of the run
    // falls well inside it.
    cw.Seconds(2);
    ASSERT_FLOAT_EQ(cw.angle(), 180);
    cw.camera->GameOver();
    cw.Frames(1);
    EXPECT_NE(cw.angle(), 180) << "turning back at once";
    EXPECT_NEAR(cw.Until([&] { return !cw.camera->isTricked; }), 0.5, 2 * CameraWorld::kFrame);
    EXPECT_FLOAT_EQ(cw.angle(), 0);
}

TEST(CameraTrickEnd, StoppedGameTimeStopsTheTurn) {
    CameraWorld cw;
    cw.camera->TriggerJesterTrick(0);
    cw.Seconds(0.125);
    const float at = cw.angle();
    cw.w.clock().SetTimeScale(0);
    // The 64 frames would be a whole second at normal speed, more than the turn still needs, so an
    // angle that stays put shows that the turn runs on game time.
    cw.Frames(64);
    EXPECT_FLOAT_EQ(cw.angle(), at);
}

// The challenge is met when the picture has gone over at least the asked number of times before
// GameOver. The third case shows that a turn counts once the picture is over, without waiting for
// it to come back.
TEST(CameraFlipChallenge, CountsEachTurnUpsideDownOnceAndNeedsThemBeforeTheRunEnds) {
    struct Case {
        int amount, tricks;
        bool endDuringLast;  // the run ends while the last trick holds the picture over
        bool met;
    };
    for (const Case c : {Case{2, 2, false, true}, Case{2, 1, false, false}, Case{1, 1, true, true},
                         Case{3, 2, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.amount << " of " << c.tricks);
        CameraWorld cw;
        auto* board = cw.w.CreateObject("Board")->AddComponent<FlipBoard>();
        cw.camera->challengeCont = board;
        board->StartRoutine(cw.camera->ChallengeFlipWorld(1, c.amount));
        for (int i = 0; i < c.tricks; ++i) {
            cw.camera->TriggerJesterTrick(0);
            if (i + 1 == c.tricks && c.endDuringLast) {
                // Two seconds end inside the 5 s hold, so the run ends with the picture upside
                // down.
                cw.Seconds(2);
                break;
            }
            // The next trick has to wait for this, because a trigger during a running trick
            // changes nothing and the count would fall short.
            cw.Until([&] { return !cw.camera->isTricked; });
            cw.Seconds(0.5);
        }
        cw.camera->GameOver();
        // Gives the challenge routine time to see the run's end, so that a late or wrong
        // completion would show up in the list.
        cw.Seconds(1);
        // Compares the whole list: a met challenge reports its number, 1, exactly once. In the
        // second case one trick holds the picture over for hundreds of frames and must still count
        // as one of the two asked for.
        EXPECT_EQ(board->completed, c.met ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST(CameraClipping, SetsTheFarPlane) {
    CameraWorld cw;
    cw.camera->SetClipping(80);
    EXPECT_FLOAT_EQ(cw.cam->farClipPlane, 80);
    EXPECT_FLOAT_EQ(cw.cam->aspect, 2);
}

}  // namespace
