// The body under the finger: where it is made, how it follows the finger's motion and snaps to
// it, the camera's sight at the screen's edges, phones, the look of the equipped ability, death,
// quitting and the revival, and the arrow fan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/TrailRenderer.h"
#include "player/PlayerExplosionController.h"
#include "player_fixture.h"
#include "weapons/WeaponController.h"

namespace playertest {
namespace {

// Runs the real player body in a small game scene: a test starts a run, queues pointer or touch
// input, advances frames, then reads the body's transform, velocity and flags. Requests to the
// camera, sound and screens land as text in the shared log `calls`, which several tests clear
// before counting. The death tests add the start gesture and a running body, then step game time
// around the 0.75 s between a death and the run's end. The arrow tests check two static functions
// without a scene, then the arrows made in the world.
class PlayerBody : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        Begin();
    }
};

// Compares x and y only; a test that cares about the depth checks z itself.
void ExpectAt(const eng::Object& o, eng::Vec2 p, float tolerance = 1e-3f) {
    EXPECT_NEAR(o.transform().position().x, p.x, tolerance);
    EXPECT_NEAR(o.transform().position().y, p.y, tolerance);
}

TEST_F(PlayerBody, IsMadeUnderThePointerAndFollowsTheFingersMotionNotItsPlace) {
    PlayerController* p = StartRun({0.3f, 0.6f});
    ASSERT_NE(p, nullptr);
    const eng::Vec2 a = WorldAt({0.3f, 0.6f});
    ExpectAt(p->object(), a);
    EXPECT_EQ(p->object().transform().position().z, -30);  // the snap's depth, at once
    EXPECT_EQ(p->position, a);
    Frames(1);

    // An enemy knocks the body aside; the finger moves on.
    const eng::Vec2 knock{6, -4};
    p->object().transform().SetPosition({a + knock, -30});
    Pointer({0.35f, 0.62f});
    // Three frames are 3/64 s, about 0.047 s, so the knock has not been corrected yet when the
    // next lines look.
    Frames(3);  // less than the snap's 0.1 s
    const eng::Vec2 b = WorldAt({0.35f, 0.62f});
    // The body moves by the finger's own step, b - a, from wherever it was knocked to, so it still
    // stands off the finger by the knock of (6, -4). `position` holds the finger's place instead,
    // which is why it already equals b.
    ExpectAt(p->object(), a + knock + (b - a), 0.01f);
    EXPECT_EQ(p->position, b);
    EXPECT_NEAR(p->GetComponent<eng::RigidBody2D>()->velocity().Length(), 0, 1e-3f);  // the finger rests

    // The snap puts it back under the finger.
    Play(0.1);
    ExpectAt(p->object(), b);
}

TEST_F(PlayerBody, OneStepsVelocityIsFiftyTimesTheFingersMove) {
    PlayerController* p = StartRun({0.5f, 0.5f});
    Frames(2);
    Pointer({0.52f, 0.5f});
    // The first physics step after the move sets the velocity; a probe reads it right after.
    struct Probe : eng::Component {
        eng::Ref<eng::RigidBody2D> rb;
        std::vector<eng::Vec2> seen;
        void FixedUpdate() override { seen.push_back(rb->velocity()); }
    };
    // The queued pointer move is seen from the next frame on, so a probe added now is in place
    // before the step that uses it.
    auto* probe = world.CreateObject("Probe")->AddComponent<Probe>();
    probe->rb = p->GetComponent<eng::RigidBody2D>();
    Frames(4);
    const eng::Vec2 move = WorldAt({0.52f, 0.5f}) - WorldAt({0.5f, 0.5f});
    ASSERT_GE(probe->seen.size(), 2u);
    // How the steps fall within the four frames is left open, so one step with the right speed is
    // enough. Fifty times the move is the speed that covers it in a single step of 0.02 s; the
    // last step must read 0 because the finger has stopped.
    bool seenMove = false;
    for (eng::Vec2 v : probe->seen)
        if (std::fabs(v.x - move.x * 50) < 1e-2f) seenMove = true;
    EXPECT_TRUE(seenMove) << "no step moved at " << move.x * 50;
    EXPECT_NEAR(probe->seen.back().x, 0, 1e-3f);
}

// ---------------------------------------------------------------- the camera's sight

TEST_F(PlayerBody, EveryStepNearAnEdgeAsksTheCameraToLookThatWay) {
    PlayerController* p = StartRun();
    ASSERT_NE(p, nullptr);
    int steps = 0;
    // Counts physics steps through a pointer to the test's own variable, so that each row can set
    // it back to zero.
    struct Counter : eng::Component {
        int* n;
        void FixedUpdate() override { ++*n; }
    };
    world.CreateObject("Counter")->AddComponent<Counter>()->n = &steps;
    struct Row {
        float viewportX;
        const char* asked;  // nullptr: nothing
    };
    // The rows enclose the borders of the quiet middle: 0.74 and 0.26 ask nothing, while 0.8 and
    // 0.2 already do. Sight 0 goes with the right side, 1 with the left.
    for (Row row : {Row{0.8f, "camera.MoveSight 0"}, Row{0.2f, "camera.MoveSight 1"}, Row{0.5f, nullptr},
                    Row{0.74f, nullptr}, Row{0.26f, nullptr}, Row{0.97f, "camera.MoveSight 0"},
                    Row{0.01f, "camera.MoveSight 1"}}) {
        SCOPED_TRACE(row.viewportX);
        Pointer({row.viewportX, 0.5f});
        // One frame lets the new pointer place arrive first; clearing the log before that could
        // leave requests from the previous row's place in the count.
        Frames(1);
        calls.clear();
        steps = 0;
        Play(0.5);
        ASSERT_GT(steps, 20);
        std::set<std::string> kinds(calls.begin(), calls.end());
        if (row.asked) {
            // Exactly one request per physics step, and the single entry in `kinds` shows that
            // nothing else was asked meanwhile.
            EXPECT_EQ(Count(row.asked), steps);
            EXPECT_EQ(kinds.size(), 1u);
        } else {
            // The streamed message is evaluated only when the check fails, and then the set has an
            // element, so begin() is not dereferenced on an empty set.
            EXPECT_TRUE(kinds.empty()) << *kinds.begin();
        }
    }
}

TEST_F(PlayerBody, OnAPhoneItReadsTheFirstTouchAndRestsWithoutOne) {
    world.input().SetIsPhone(true);
    eng::Input& in = world.input();
    // The touch is queued before the run starts, and its id is 3, so the body has to take the
    // first touch present rather than look for id 0. StartRun also puts the mouse at the centre,
    // so a body at (0.4, 0.4) shows that the touch was read.
    in.QueueTouch(3, eng::Touch::Phase::Began, in.ViewportToScreen({0.4f, 0.4f}));
    PlayerController* p = StartRun();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isMobileBuild);
    ExpectAt(p->object(), WorldAt({0.4f, 0.4f}));
    in.QueueTouch(3, eng::Touch::Phase::Moved, in.ViewportToScreen({0.9f, 0.45f}));
    Play(0.2);
    ExpectAt(p->object(), WorldAt({0.9f, 0.45f}));
    EXPECT_GT(Count("camera.MoveSight 0"), 0);

    // The finger leaves: the mouse means nothing here, the body stays put and asks nothing.
    in.QueueTouch(3, eng::Touch::Phase::Ended, in.ViewportToScreen({0.9f, 0.45f}));
    Frames(1);
    calls.clear();
    // The mouse goes to the far left, where a body reading it would move and ask for sight 1; both
    // checks below would then fail.
    Pointer({0.1f, 0.1f});
    Play(0.3);
    ExpectAt(p->object(), WorldAt({0.9f, 0.45f}));
    EXPECT_EQ(Count("camera.MoveSight 1"), 0);
}

// ---------------------------------------------------------------- looks

TEST_F(PlayerBody, TheEquippedIndexGivesItsLookAtTheCentreAndOutsideTheRangeNone) {
    // 0 and 10 are the ends of the valid range, -1 and 11 the first values outside it.
    for (int index : {0, 1, 5, 10, -1, 11}) {
        SCOPED_TRACE(index);
        ability->activeAbility = index;
        PlayerController* p = StartRun();
        ASSERT_NE(p, nullptr);
        int looks = 0;
        for (eng::Object* child : p->object().children()) {
            // rfind with position 0 is a prefix test: only children whose name starts with "Look"
            // are counted.
            if (child->name().rfind("Look", 0) != 0) continue;
            ++looks;
            char expected[8];
            std::snprintf(expected, sizeof expected, "Look%02d", index);
            EXPECT_EQ(child->name(), expected);
            EXPECT_NEAR(child->transform().localPosition().Length(), 0, 1e-4f);
        }
        EXPECT_EQ(looks, index >= 0 && index <= 10 ? 1 : 0);
        // Quits the run so that the next index starts with a fresh body; the game time afterwards
        // lets the end of this run play out.
        gc->PauseGame();
        p->Die(true);
        gc->ResumeGame();
        GameSeconds(0.6);
    }
}

// ---------------------------------------------------------------- death and revival

class PlayerDeath : public PlayerBody {
protected:
    // The gesture comes before the run, as in the game. Clearing the log last means the tests
    // count only what the death causes. If the assertion fails here, gtest skips the test's body,
    // so the tests can use `p` without checking it.
    void SetUp() override {
        PlayerBody::SetUp();
        Gesture();
        p = StartRun({0.6f, 0.4f});
        ASSERT_NE(p, nullptr);
        Frames(2);
        calls.clear();
    }
    PlayerController* p = nullptr;
};

TEST_F(PlayerDeath, DyingStopsTheBodyShowsTheBurstAndEndsTheRunWhereTheFingerIs) {
    // A recognisable value in one slot, followed through the death into the results screen at the
    // end of the test.
    p->damageTaken[4] = 3.5f;
    p->Die(false);
    EXPECT_FALSE(p->isFollowing);
    EXPECT_FALSE(p->hasQuit);
    EXPECT_FALSE(p->GetComponent<eng::Collider>()->enabled());
    EXPECT_FALSE(p->object().GetComponentInChildren<eng::TrailRenderer>()->emitting);
    EXPECT_EQ(p->GetComponent<eng::RigidBody2D>()->velocity(), eng::Vec2(0, 0));
    EXPECT_EQ(bar->fill(), 0);
    const eng::Vec2 finger = WorldAt({0.6f, 0.4f});
    std::ostringstream zoom;
    zoom << "camera.ZoomOnPlayer 0.8 " << finger.x << " " << finger.y << " 1";
    EXPECT_EQ(Count(zoom.str()), 1);
    eng::Object* boom = p->explosionInstance();
    ASSERT_NE(boom, nullptr);
    EXPECT_NE(boom->GetComponent<PlayerExplosionController>(), nullptr);
    EXPECT_EQ(boom->transform().position().z, -20);
    EXPECT_NEAR(boom->transform().position().x, p->transform().position().x, 1e-4f);

    // 0.75 s of game time at the death's slow motion: 3 s of real time.
    eng::Ref<PlayerController> body(p);
    // 0.7 s stops just short of the 0.75 s, so the body must still exist; the further 0.1 s passes
    // it. The Ref turns false once the body is destroyed, which a plain pointer could not tell.
    GameSeconds(0.7);
    ASSERT_TRUE(body);
    EXPECT_FALSE(p->gameOver);
    GameSeconds(0.1);
    EXPECT_FALSE(body);
    ASSERT_EQ(results->fills.size(), 1u);
    EXPECT_FLOAT_EQ(results->fills[0].damage[4], 3.5f);
}

TEST_F(PlayerDeath, AtTheFinalDeathWeaponsStuckInTheBodyFlyOffAwayFromItsCentre) {
    // A child placed 5 to the right of the centre: away from the body is then straight along +x,
    // so v.x must be positive and v.y zero.
    eng::Object* spear = world.CreateObject("Spear", &p->object());
    spear->transform().SetLocalPosition({5, 0, 0});
    spear->AddComponent<eng::RigidBody2D>()->SetBodyType(eng::BodyType2D::Kinematic);
    spear->AddComponent<WeaponController>();
    // Destroying an object takes its children along, so this Ref shows that the spear was detached
    // before the body went.
    eng::Ref<eng::Object> kept(spear);
    p->Die(false);
    GameSeconds(0.8);
    EXPECT_EQ(Player(), nullptr);
    ASSERT_TRUE(kept);
    EXPECT_EQ(spear->parent(), nullptr);
    const eng::Vec2 v = spear->GetComponent<eng::RigidBody2D>()->velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_NEAR(v.y, 0, 1e-3f);
}

TEST_F(PlayerDeath, QuittingRemovesTheBodyAtOnceAndNoVideoBringsItBack) {
    eng::Ref<PlayerController> body(p);
    gc->PauseGame();
    p->Die(true);
    EXPECT_TRUE(p->hasQuit);
    p->oneMoreChance = true;  // too late: the body is already on its way out
    gc->ResumeGame();
    // A single frame is enough after a quit, where an ordinary death would keep the body for 0.75
    // s.
    Frames(1);
    EXPECT_FALSE(body);
    EXPECT_EQ(Count("ui.GameOver 1"), 1);
}

TEST_F(PlayerDeath, ASecondDeathDuringTheFirstIsIgnored) {
    p->Die(false);
    GameSeconds(0.2);
    // The second call asks for a quit, so `hasQuit` staying false shows that it was dropped whole
    // and did not turn the death into a quit.
    p->Die(true);
    EXPECT_FALSE(p->hasQuit);
    EXPECT_EQ(Count("audio.GameOver"), 1);
}

TEST_F(PlayerDeath, AVideoWatchedDuringTheWaitRevivesWithFullLife) {
    // Die is called directly here, so the life is emptied by hand; the 40 checked later can then
    // only come from the revival.
    p->life = 0;
    p->Die(false);
    eng::Ref<eng::Object> boom(p->explosionInstance());
    // 0.3 s lies inside the 0.75 s wait, while the body can still be revived.
    GameSeconds(0.3);
    gc->ShowRewardedAd(1);
    gc->RewardedAdFinished(true, 1);
    Frames(1);
    EXPECT_EQ(p->life, 40);
    EXPECT_TRUE(p->isFollowing);
    EXPECT_FALSE(p->oneMoreChance);
    EXPECT_TRUE(p->GetComponent<eng::Collider>()->enabled());
    EXPECT_TRUE(p->object().GetComponentInChildren<eng::TrailRenderer>()->emitting);
    EXPECT_FALSE(boom);
    EXPECT_TRUE(bar->isGreen);  // the revival's refill
    EXPECT_EQ(Count("audio.PlaySound"), 1);
    EXPECT_TRUE(gc->isPaused);  // the screen flow pauses the run after the video

    // Following and snapping again once play resumes.
    gc->ResumeGame();
    Pointer({0.2f, 0.7f});
    Play(0.25);
    ExpectAt(p->object(), WorldAt({0.2f, 0.7f}));
    // Runs well past the 0.75 s of the first death, to show that its wait no longer ends the run.
    GameSeconds(2);
    EXPECT_NE(Player(), nullptr);
}

// ---------------------------------------------------------------- the arrow fan

TEST(ArrowRounding, HalvesGoToTheEvenNumber) {
    struct Row {
        float in, out;
    };
    // Halves are exact in binary floating point, so the results can be compared with EXPECT_EQ.
    // For -0.5 a result of -0 would pass too, since it compares equal to 0.
    for (Row r : {Row{0.5f, 0}, Row{1.5f, 2}, Row{2.5f, 2}, Row{-0.5f, 0}, Row{-1.5f, -2}, Row{-2.5f, -2},
                  Row{2.4f, 2}, Row{2.6f, 3}, Row{-2.6f, -3}, Row{3, 3}, Row{0, 0}}) {
        EXPECT_EQ(PlayerController::RoundHalfToEven(r.in), r.out) << r.in;
    }
}

TEST(ArrowTargets, TheBodyPlusASineWithOnlyXRounded) {
    struct Row {
        eng::Vec2 body;
        float a;
        int i;
        float x, y;
    };
    const float r2 = std::sqrt(0.5f);
    const float pi = eng::kPi;
    // Arrow i points at the angle a + i * 45 degrees; x is the body's x plus the sine, rounded,
    // and y the body's y minus the cosine, unrounded. For body (10, 20), a = 0 and i = 1, x is
    // 10.707, rounded to 11, and y is 20 - 0.707.
    for (Row r : {Row{{10, 20}, 0, 0, 10, 19}, Row{{10, 20}, 0, 1, 11, 20 - r2}, Row{{10, 20}, 0, 2, 11, 20},
                  Row{{10, 20}, 0, 4, 10, 21}, Row{{10, 20}, 0, 6, 9, 20}, Row{{10, 20}, 0, 7, 9, 20 - r2},
                  Row{{0.5f, 0}, pi / 8, 0, 1, -std::cos(pi / 8)},
                  Row{{1.5f, 0}, 0, 0, 2, -1},  // 1.5 + 0: half, up to the even 2
                  Row{{2.5f, 0}, 0, 0, 2, -1},  // 2.5: down to the even 2
                  Row{{-3, 5}, -pi / 8, 3, -2, 5 + std::sin(-pi / 8 + pi / 4)}}) {
        const eng::Vec3 t = PlayerController::ArrowTarget(r.body, r.a, r.i, 8);
        EXPECT_FLOAT_EQ(t.x, r.x) << r.i;
        EXPECT_NEAR(t.y, r.y, 1e-5f) << r.i;
        EXPECT_EQ(t.z, 0);
    }
}

TEST_F(PlayerBody, TheFanMakesEightArrowsAFortyFiveDegreeTurnApartAtTwiceTheirScale) {
    PlayerController* p = StartRun();
    eng::Template arrowTemplate(world.resources(), "TestArrow", "",
                                nlohmann::json::parse(R"({"name": "TestArrow", "scale": [0.5, 0.75, 1]})"));
    p->ArrowAbility();  // no arrow set: nothing
    p->arrow = eng::TemplateRef(&arrowTemplate, "TestArrow");
    p->ArrowAbility();
    std::set<int> turns;
    int count = 0;
    for (eng::Object* o : world.Roots()) {
        if (o->name() != "TestArrow") continue;
        ++count;
        // Rounding absorbs float noise such as 44.9999, and the remainder folds 360 onto 0. Eight
        // arrows with eight different turns then mean that no direction is used twice.
        turns.insert(static_cast<int>(std::lround(o->transform().eulerAngles().z)) % 360);
        EXPECT_EQ(o->transform().localScale(), eng::Vec3(1, 1.5f, 2));
        ExpectAt(*o, p->transform().position().xy());
    }
    EXPECT_EQ(count, 8);
    EXPECT_EQ(turns, (std::set<int>{0, 45, 90, 135, 180, 225, 270, 315}));
    // The arrows are removed, and a frame run, while the local template they were made from still
    // exists.
    for (eng::Object* o : world.Roots())
        if (o->name() == "TestArrow") world.Destroy(o);
    Frames(1);
}

}  // namespace
}  // namespace playertest
