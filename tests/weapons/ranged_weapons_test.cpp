// Arrows and boomerangs: an arrow hurts once, charged to its archer, and sticks; a caught
// ricochet arrow becomes the player's fan and counts against its archer; fan arrows kill enemies
// and never the player; only an armed archer's arrow leaving the level is a miss. A boomerang
// hurts once on the way out, swings back and is caught; its thrower's death drops it, or under
// the ability sends it hunting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arena/SpawnController.h"
#include "effects/Rotator.h"
#include "enemies/Enemy_Archer.h"
#include "enemies/Enemy_boomerang.h"
#include "platform/audio/AudioSource.h"
#include "support/board_probe.h"
#include "weapon_world.h"
#include "weapons/ArrowController.h"
#include "weapons/BoomerangController.h"

using namespace eng;
using namespace weapon_test;

namespace {

using Archer = enemy_access::Exposed<Enemy_Archer>;
using Thrower = enemy_access::Exposed<Enemy_boomerang>;

/// The body, counting the fans it shoots instead of shooting them.
struct FanCounter : PlayerProbe {
    // Counting in place of the real fan keeps the world free of extra arrows, so a test can tell
    // one catch from two and see that the contact made a fan call and not a hit.
    int fans = 0;
    void ArrowAbility() override { ++fans; }
};

const Template* Tmpl(World& w, const char* name) {
    return w.resources().Get<Template>(name);
}

/// An arrow as the archer makes it, from the shipped template, held at `pos` under `parent`.
ArrowController* MakeArrow(World& w, Vec2 pos, Object* parent = nullptr) {
    const Template* t = Tmpl(w, "Arrow");
    EXPECT_NE(t, nullptr);
    Object* o = w.Instantiate(*t, {pos.x, pos.y, 0}, Quat{}, parent);
    return o ? o->GetComponent<ArrowController>() : nullptr;
}

// Follows one arrow from hand to flight to body to removal. Gravity is off, so it flies level from
// x = 30 to the body at x = -60.
TEST(Arrow, HitsOnceChargedToItsArcherSticksAndStopsItsTrail) {
    World w;
    SoundLog* sounds = MakeSoundHub(w);
    PhysicsWorld::Of(w).SetGravity({0, 0});
    PlayerProbe* body = MakePlayer(w, {-60, 0});
    Archer* archer = MakeEnemy<Archer>(w, {40, 0}, 8);
    ArrowController* arrow = MakeArrow(w, {30, 0}, &archer->object());
    ASSERT_NE(arrow, nullptr);
    // Checked before any step: the archer is passed as the parent when the arrow is instantiated,
    // and that alone is enough to set the ID.
    EXPECT_EQ(arrow->ID, 8) << "charged to the archer that holds it";
    arrow->Shoot(200, false, true, {-60, 0, 0});
    // The point is down in its picture: a quarter turn clockwise leads it to the left.
    EXPECT_NEAR(arrow->transform().angle2D(), -90, 1);
    // At speed 200 and 0.02 s a step the arrow covers 4 units a step, so the 90 units to the body
    // take at most about 23 steps and 40 leave room to spare.
    Steps(w, 40);
    ASSERT_EQ(body->hits.size(), 1u);
    EXPECT_EQ(body->hits[0].ID, 8);
    EXPECT_EQ(body->hits[0].damage, arrow->damage);
    EXPECT_EQ(sounds->Count("ArrowImpact"), 1);
    EXPECT_FALSE(arrow->canAttack);
    // The parent was the archer before the shot; now it is the body, so the arrow moves with
    // whoever it hit.
    EXPECT_EQ(arrow->object().parent(), &body->object());
    std::vector<TrailRenderer*> trails;
    arrow->object().GetComponentsInChildren(trails, true);
    ASSERT_FALSE(trails.empty());
    EXPECT_FALSE(trails[0]->emitting);
    EXPECT_FALSE(arrow->rig->bullet()) << "an archer's arrow is slow enough to be an ordinary body";

    // A long life does not carry every arrow that ever hit it.
    Ref<Object> stuck(&arrow->object());
    // Turns the lifetime into physics steps of 0.02 s: 3 s, for example, would give 150. The 2
    // extra steps absorb the truncation of the cast and the step on which the removal happens. The
    // result is read through the Ref, as the raw `arrow` pointer is no longer valid by then.
    Steps(w, static_cast<int>(arrow->stuckLifetime / 0.02f) + 2);
    EXPECT_FALSE(stuck);
}

// Here the contact with the body takes the other path: no hit, but a call of ArrowAbility on the
// body and one more on the archer's count.
TEST(Arrow, ACaughtRicochetArrowBecomesTheFanCountsAgainstItsArcherAndHurtsNobody) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    FanCounter* body = MakePlayer<FanCounter>(w, {-60, 0});
    Archer* archer = MakeEnemy<Archer>(w, {40, 0}, 8);
    ArrowController* arrow = MakeArrow(w, {30, 0});
    // The arrow is made without a parent, so this call is its link to the archer whose count goes
    // up when it is caught.
    arrow->SetRicochetAbility(ArrowController::kRicochet, archer);
    Ref<Object> shot(&arrow->object());
    arrow->Shoot(200, false, true, {-60, 0, 0});
    Steps(w, 40);
    EXPECT_TRUE(body->hits.empty());
    EXPECT_EQ(body->fans, 1);
    EXPECT_EQ(archer->GetAbilityArrowCount(), 1);
    EXPECT_FALSE(shot) << "the caught arrow is gone";
}

TEST(Arrow, TheFanFliesOutOfTheBodyOnTheFanLayerAndKillsTheFirstEnemyInItsWay) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    PlayerProbe* body = MakePlayer(w, {0, 0});
    // The fan is made from the body's own arrow template. This test uses the plain PlayerProbe
    // because FanCounter would swallow the call and make no arrows.
    body->arrow = TemplateRef(Tmpl(w, "Arrow"), "Arrow");
    // Straight down from the body: the fan's first arrow flies within 22.5 degrees of it.
    ProbeEnemy* below = MakeEnemy<>(w, {0, -60}, 2);
    Steps(w, 1);
    body->ArrowAbility();
    const std::vector<ArrowController*> fan = w.FindObjectsOfType<ArrowController>();
    // Eight arrows spread evenly stand 45 degrees apart, which is why one of them must pass within
    // 22.5 degrees of straight down, where the enemy waits.
    ASSERT_EQ(fan.size(), 8u);
    for (ArrowController* a : fan) {
        EXPECT_EQ(a->ricochetAbility, ArrowController::kFan);
        EXPECT_TRUE(a->rig->bullet()) << "fast enough to jump over an enemy between two steps";
    }
    // Few steps on purpose: enough for the downward arrow to cover the 60 units, while the others
    // are still in the air to be counted.
    Steps(w, 3);
    EXPECT_TRUE(body->hits.empty()) << "the player's own arrows never hurt him";
    int armed = 0;
    // Searches the world again instead of walking `fan`, which still holds a pointer to the
    // controller that was removed when its arrow lodged in the enemy.
    for (ArrowController* a : w.FindObjectsOfType<ArrowController>()) {
        EXPECT_EQ(a->object().layer(), 8);
        armed += a->hurtsEnemies;
    }
    EXPECT_TRUE(below->isDead) << "the arrow going down meets it";
    EXPECT_LT(armed, 8) << "the one that killed is lodged in it, its controller gone";
    EXPECT_GE(armed, 5) << "the arrows flying off to the sides are still armed";
}

// One arrow shot out of the level. The flags describe its state, and `missed` is the number of
// misses the board must have counted at the end.
struct MissCase {
    const char* name;
    bool noble;
    // Handed to SetRicochetAbility as a plain number; the rows use 0 for an archer's own arrow, 1
    // for a ricochet arrow and 2 for a fan arrow.
    int ricochet;
    bool spent;         // it hit the player before
    bool kinematicNow;  // switched kinematic inside the level: its contact ends, it does not leave
    int missed;
};

class ArrowMiss : public ::testing::TestWithParam<MissCase> {};

// The arrow starts in the middle of a trigger tagged LevelBoundary and flies out to the right.
// Leaving that trigger is what may report a miss, and the board probe counts the reports.
TEST_P(ArrowMiss, OnlyAnArmedArchersArrowLeavingTheLevelIsAMiss) {
    const MissCase c = GetParam();
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    // Far above the line of flight, so that the arrow cannot end its flight in the player before
    // it reaches the edge.
    MakePlayer(w, {0, 300});
    auto* board = w.CreateObject("Board")->AddComponent<testsupport::BoardProbe>();
    Object* level = w.CreateObject("Level");
    level->SetTag("LevelBoundary");
    auto* area = level->AddComponent<BoxCollider2D>();
    // A square of 100 centred on the origin puts its right edge at x = 50. At 4 units a step the
    // arrow gets there after about 12 steps.
    area->SetSize({100, 100});
    area->SetTrigger(true);

    ArrowController* arrow = MakeArrow(w, {0, 0});
    arrow->isNoble = c.noble;
    arrow->SetRicochetAbility(c.ricochet, nullptr);
    // One step at rest inside the boundary first, so that the shot begins from an arrow that is
    // already within the level.
    Steps(w, 1);
    arrow->Shoot(200, false, true, {100, 0, 0});
    // Cleared after the shot and not before it, because Shoot arms the weapon and would undo an
    // earlier change.
    if (c.spent) arrow->canAttack = false;
    Steps(w, 2);
    // Two steps at 4 units put the arrow near x = 8, well inside the edge at 50, so the end of
    // contact caused by the switch cannot be mistaken for a real exit.
    if (c.kinematicNow) arrow->rig->SetBodyType(BodyType2D::Kinematic);
    Steps(w, 30);
    EXPECT_EQ(board->missedArrows, c.missed);
}

// Each row after the first changes a single field of it, so a failure points to the one condition
// that decides whether a miss counts.
INSTANTIATE_TEST_SUITE_P(Arrows, ArrowMiss,
                         ::testing::Values(MissCase{"ArmedArchersArrow", false, 0, false, false, 1},
                                           MissCase{"RicochetArrow", false, 1, false, false, 1},
                                           MissCase{"NoblesArrow", true, 0, false, false, 0},
                                           MissCase{"FanArrow", false, 2, false, false, 0},
                                           MissCase{"SpentArrow", false, 0, true, false, 0},
                                           MissCase{"StoppedInside", false, 0, false, true, 0}),
                         [](const ::testing::TestParamInfo<MissCase>& i) {
                             return std::string(i.param.name);
                         });

// Needs no world, since HasPassed works on two offsets alone and compares the sign of each axis.
// From (50, 10) to (-1, 5) x changes sign, so it has passed; from (50, 0) to (30, -0.5) the 0
// counts as positive and y changes; from (-50, -5) to (-40, 0) y changes while x does not.
TEST(Boomerang, TurnsBackOnceEitherSignOfTheWayToThePlayerChangesZeroCountingAsPositive) {
    struct Case {
        Vec2 start, now;
        bool passed;
    } cases[] = {
        {{50, 10}, {30, 5}, false},    // still on its way
        {{50, 10}, {-1, 5}, true},     // past him sideways
        {{50, 10}, {30, -1}, true},    // dropped below him
        {{50, 0}, {30, 0}, false},     // thrown from his height: 0 is positive
        {{50, 0}, {30, -0.5f}, true},  // ... and it turns once it rises above him
        {{-50, -5}, {-40, 0}, true},   // up to his height from below
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoomerangController::HasPassed(c.start, c.now), c.passed)
            << c.start.x << "," << c.start.y << " -> " << c.now.x << "," << c.now.y;
}

/// A thrower facing a body on its left with its boomerang in the hand, from the shipped template.
struct ThrowerRig {
    World w;
    SoundLog* sounds = nullptr;
    PlayerProbe* body = nullptr;
    Thrower* thrower = nullptr;
    BoomerangController* boom = nullptr;
    Object* hand = nullptr;

    /// `withSpawner`: the arena's spawner, which a hunt asks for its targets.
    explicit ThrowerRig(int abilityIndex = -1, bool withSpawner = false) {
        // Left out by default: without it a hunt has no targets and ends in a drop, which is what
        // the test with no enemy left relies on.
        if (withSpawner) {
            Object* spawner = w.CreateObject("Spawner");
            spawner->SetActive(false);
            spawner->AddComponent<SpawnController>();
            spawner->SetActive(true);
        }
        sounds = MakeSoundHub(w);
        PhysicsWorld::Of(w).SetGravity({0, 0});
        body = MakePlayer(w, {-40, 0});
        thrower = MakeEnemy<Thrower>(w, {30, 0}, 9);
        // The body stands only 70 units away, so a range of 1000 already covers it and the thrower
        // has no reason to walk, which would shift the hand during a flight.
        thrower->attackRange = 1000;  // stands where it is
        thrower->SetAbilityIndex(abilityIndex);
        // The hand hangs under the thrower, and the boomerang under the hand, so the item has to
        // find its thrower further up the chain of parents.
        hand = w.CreateObject("Hand", &thrower->object());
        hand->transform().SetLocalPosition({-2, 4, 0});
        const Template* t = w.resources().Get<Template>("Boomerang");
        EXPECT_NE(t, nullptr);
        Object* o = w.Instantiate(*t, hand);
        boom = o ? o->GetComponent<BoomerangController>() : nullptr;
        // After this step the thrower must hold the boomerang in `boomCont`; the flight test
        // asserts that before it throws.
        Steps(w, 1);
    }
    // Runs the throw as a routine of the thrower. Its first part takes effect at once: the flight
    // test sees `isConnected` false right after this call, with no step in between.
    void Throw() { thrower->StartRoutine(thrower->ShootBoomerang()); }
};

TEST(Boomerang, HurtsOnceOnTheWayOutSwingsBackAndIsCaughtInTheHand) {
    ThrowerRig r;
    ASSERT_NE(r.boom, nullptr);
    ASSERT_EQ(r.thrower->boomCont.get(), r.boom);
    // Where the boomerang sits in the hand before the throw; the catch must put it back at this
    // same local place.
    const Vec3 held = r.boom->transform().localPosition();
    r.Throw();
    EXPECT_FALSE(r.thrower->isConnected);
    EXPECT_EQ(r.boom->object().layer(), 0);
    bool caught = false;
    // Gives the flight at most 400 steps, 8 s, and stops on the step of the catch, so that the
    // checks below see the boomerang as the catch left it.
    for (int i = 0; i < 400 && !caught; ++i) {
        Steps(r.w, 1);
        caught = r.thrower->isConnected;
    }
    ASSERT_TRUE(caught) << "it came back and was caught";
    // One hit for the whole flight, the way back included.
    ASSERT_EQ(r.body->hits.size(), 1u);
    EXPECT_EQ(r.body->hits[0].ID, 9);
    EXPECT_EQ(r.sounds->Count("BoomerangImpact"), 1);
    EXPECT_TRUE(r.boom->isConnected);
    EXPECT_FALSE(r.boom->canConnect);
    EXPECT_EQ(r.boom->object().parent(), r.hand);
    EXPECT_NEAR((r.boom->transform().localPosition() - held).xy().Length(), 0, 1e-4);
    // Layer 9 in the hand, layer 0 in the air: the catch has to restore the layer that the throw
    // changed.
    EXPECT_EQ(r.boom->object().layer(), 9);
    EXPECT_TRUE(r.boom->rig->isKinematic()) << "held, it rides the hand";
    EXPECT_FALSE(r.boom->rotator->enabled());
    EXPECT_FALSE(r.boom->audioSource->isPlaying()) << "the whirr ends with the flight";
    EXPECT_EQ(r.boom->catches, 1);
}

TEST(Boomerang, ItsThrowersDeathDropsItTossedFromTheHandAsItFliesWhenAway) {
    for (bool inFlight : {false, true}) {
        SCOPED_TRACE(inFlight ? "in flight" : "in the hand");
        // Built inside the loop, so each case has a world and a living thrower of its own.
        ThrowerRig r;
        if (inFlight) {
            r.Throw();
            Steps(r.w, 10);
        }
        // Holds the object and not the controller: the drop removes the controller on the next
        // step, while the object stays on as debris.
        Ref<Object> item(&r.boom->object());
        const Vec2 before = r.boom->rig->velocity();
        // The velocity is compared before any step runs, so the drop must happen within this call.
        // In flight the boomerang keeps its velocity exactly; from the hand it is given a new one
        // of more than 20.
        r.thrower->TriggerDie();
        EXPECT_FALSE(r.thrower->canConnect);
        ASSERT_TRUE(item);
        auto* rig = item->GetComponent<RigidBody2D>();
        if (inFlight)
            EXPECT_EQ(rig->velocity(), before);
        else
            EXPECT_GT(rig->velocity().Length(), 20);
        Steps(r.w, 1);
        EXPECT_EQ(item->GetComponent<BoomerangController>(), nullptr) << "inert debris";
        EXPECT_EQ(item->layer(), 15);
    }
}

TEST(Boomerang, AHuntWithNoEnemyLeftEndsAtOnceWithADrop) {
    // Under the ability but without a spawner or other enemies, so the hunt finds nobody to fly
    // at.
    ThrowerRig r(7);
    r.Throw();
    Steps(r.w, 10);
    Ref<Object> item(&r.boom->object());
    r.thrower->PlayerCollision({1, 0, 0});
    EXPECT_TRUE(r.thrower->abilityStarted);
    Steps(r.w, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetComponent<BoomerangController>(), nullptr);
}

// With targets available, the swipe that kills the thrower turns the boomerang into a hunter: it
// stays under the ability and unarmed towards the player until its last kill, then becomes debris.
TEST(Boomerang, ItsThrowerSwipedInMidFlightUnderTheAbilityItHuntsSevenOfTheOthersThenDrops) {
    ThrowerRig r(7, true);
    std::vector<ProbeEnemy*> others;
    // Nine enemies in a row at y = 60, from x = -100 to x = 100 in steps of 25. That is two more
    // than the hunt may take, so the limit shows as two survivors.
    for (int i = 0; i < 9; ++i)
        others.push_back(MakeEnemy<>(r.w, {-100.0f + 25.0f * static_cast<float>(i), 60}, 2));
    Steps(r.w, 1);
    r.Throw();
    Steps(r.w, 10);
    Ref<Object> item(&r.boom->object());
    r.thrower->PlayerCollision({1, 0, 0});
    EXPECT_TRUE(r.thrower->isDead);
    // At most 250 steps, 5 s. The order of the conditions matters: the object is checked before
    // its controller is looked up, and `boom` is read only while that controller still exists.
    for (int i = 0; i < 5 * 50 && item && item->GetComponent<BoomerangController>(); ++i) {
        EXPECT_TRUE(r.boom->isAbilityActive);
        EXPECT_FALSE(r.boom->canAttack);
        Steps(r.w, 1);
    }
    int dead = 0;
    for (ProbeEnemy* e : others) dead += e->isDead;
    EXPECT_EQ(dead, 7) << "seven at the most, then it drops";
    EXPECT_TRUE(r.body->hits.empty()) << "it spares the body";
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetComponent<BoomerangController>(), nullptr);
}

// An archer's setup and the mark its arrow must carry once shot.
struct ShotCase {
    const char* name;
    bool isNoble;
    int abilityIndex;
    int ricochet;
};

class ArcherShot : public ::testing::TestWithParam<ShotCase> {};

// Shoots one arrow through the archer's own CreateArrow and ShootArrow, then reads the mark, the
// link back to the archer, the speed and the fall.
TEST_P(ArcherShot, MarksRicochetArrowsOnlyForAnOrdinaryArcherUnderTheAbilityAndANoblesArrowsFall) {
    const ShotCase c = GetParam();
    World w;
    PhysicsWorld::Of(w).SetGravity({0, -196});
    PlayerProbe* body = MakePlayer(w, {-60, 0});
    // Body and archer are made kinematic because gravity is on in this test and would otherwise
    // pull them down.
    body->object().GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
    Archer* archer = MakeEnemy<Archer>(w, {40, 0}, 8);
    archer->object().GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
    archer->arrow = TemplateRef(Tmpl(w, "Arrow"), "Arrow");
    archer->isNoble = c.isNoble;
    archer->attackRange = 1000;
    archer->SetAbilityIndex(c.abilityIndex);
    // Nobility, range and ability are set before this first step. After it a noble's range is
    // `nobleAttackRange`, whatever was set, while an ordinary archer keeps its 1000.
    Steps(w, 1);
    EXPECT_EQ(archer->attackRange, c.isNoble ? archer->nobleAttackRange : 1000);
    archer->CreateArrow();
    ASSERT_TRUE(archer->arrowInstance);
    // Taken before the shot, because ShootArrow clears `arrowInstance` and the arrow could not be
    // reached through the archer afterwards.
    ArrowController* arrow = archer->arrowInstance.get();
    EXPECT_EQ(arrow->object().parent(), &archer->object()) << "no hand in this rig: the root holds it";
    archer->ShootArrow();
    EXPECT_FALSE(archer->arrowInstance);
    EXPECT_EQ(arrow->ricochetAbility, c.ricochet);
    EXPECT_EQ(arrow->parentEnemy.get(), c.ricochet ? archer : nullptr);
    const Vec2 v = arrow->rig->velocity();
    EXPECT_NEAR(v.Length(), archer->ShootPower(0), 1);
    // With a gravity scale of 1, five steps take 5 x 196 x 0.02 = 19.6 off the upward speed, far
    // more than the margin of 1 below; an arrow without gravity keeps its y velocity.
    Steps(w, 5);
    EXPECT_EQ(arrow->rig->velocity().y < v.y - 1, c.isNoble) << "only a noble's arrow falls";
}

INSTANTIATE_TEST_SUITE_P(
    Archers, ArcherShot,
    ::testing::Values(ShotCase{"UnderTheAbility", false, 4, ArrowController::kRicochet},
                      ShotCase{"NobleUnderTheAbility", true, 4, ArrowController::kOrdinary},
                      ShotCase{"WithoutIt", false, -1, ArrowController::kOrdinary}),
    [](const ::testing::TestParamInfo<ShotCase>& i) { return std::string(i.param.name); });

TEST(Archer, DiesOnTheFifthCaughtRicochetArrowNotBefore) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    MakePlayer(w, {-60, 0});
    Archer* archer = MakeEnemy<Archer>(w, {40, 0}, 8);
    Steps(w, 1);
    // A step after each of the four counts, so that a death that came late would show here too.
    for (int i = 1; i <= 4; ++i) {
        archer->AbilityArrowPlus();
        Steps(w, 1);
        EXPECT_FALSE(archer->isDead) << i << " caught";
    }
    // No step follows the fifth: the archer must be dead by the time the call returns.
    archer->AbilityArrowPlus();
    EXPECT_TRUE(archer->isDead);
}

}  // namespace
