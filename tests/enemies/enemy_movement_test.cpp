// Where an enemy runs and what it does there: the destination choice, the clamped chase,
// turning, the attack that waits for canAttack, ladders, fleeing and the end of a run.
#include "enemy_test_world.h"

using namespace enemy_test;

namespace {

class EnemyMovement : public EnemyArena {
protected:
    /// The balcony over the right ladder, top at 59 (a standing enemy's root at 69).
    void AddBalcony() {
        eng::Object* b = w.CreateObject("Balcony");
        b->SetTag("Platform");
        b->SetLayer(17);
        // With a width of 140 around x 165 the balcony spans 95 to 235, so it covers the ladder at
        // 105 and the places where the tests put the player and the enemies.
        b->transform().SetPosition({165, 56, 0});
        b->AddComponent<eng::BoxCollider2D>()->SetSize({140, 6});
    }
};

// expectLo and expectHi bound the resting x, both ends included. Rows that don't name a range use
// 20.
struct Destination {
    const char* name;
    float enemyX, playerX;
    bool toSomewhereElse;
    float otherDestination;
    float expectLo, expectHi;
    int attacks;
    int range = 20;
};

class EnemyDestination : public EnemyMovement, public ::testing::WithParamInterface<Destination> {};

TEST_P(EnemyDestination, RunsToTheChosenPlaceAndAttacksWhenItShould) {
    const Destination c = GetParam();
    PlacePlayer(c.playerX, 40);  // above the enemies' heads: never touches them
    TestEnemy* e = MakeEnemy(c.enemyX, 10, {.attackRange = c.range});
    e->toSomewhereElse = c.toSomewhereElse;
    e->otherDestination = c.otherDestination;
    // Long enough for the slowest enemy: the longest run in the table is about 140 units, which
    // takes a little over 9 s at speed 15.
    Seconds(14);
    // In range the enemy stops steering; it slides on a few units before friction holds it.
    const float x = e->transform().position().x;
    EXPECT_GE(x, c.expectLo);
    EXPECT_LE(x, c.expectHi);
    EXPECT_EQ(e->attacks, c.attacks);
    EXPECT_FALSE(e->isHit);
}

// With the player at 60 and a range of 20, the chase ends near 40 plus the slide. A player at 400
// is clamped to the strip's edge at 270, still 130 away, so no attack comes. The enemy at 320 is
// only 20 from its player but must first come in to 270, where 30 is within its range of 40. The
// fixed spot at 80 triggers the attack although the player is 280 away.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyDestination,
    ::testing::Values(Destination{"ChasesThePlayerIntoRange", -100, 60, false, 0, 39, 46, 1},
                      Destination{"ChasesToTheLeftToo", 100, -60, false, 0, -46, -39, 1},
                      Destination{"RunsToAFixedSpotAndAttacksThere", 0, -200, true, 80, 79, 81, 1},
                      Destination{"ChaseIsClampedToTheStrip", 200, 400, false, 0, 268, 272, 0},
                      Destination{"ComesInFromOutsideThoughThePlayerIsInRange", 320, 300, false, 0, 264,
                                  270.5f, 1, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// An enemy starts out facing left, so a player on the right forces a turn and one on the left then
// forces the turn back. The mirroring is compared with its starting value, so the test does not
// depend on which way the art is drawn.
TEST_F(EnemyMovement, TurnsTowardsWhereItRunsAndStandsAtDepthFifty) {
    PlacePlayer(100, 40);
    TestEnemy* e = MakeEnemy(0);
    EXPECT_TRUE(e->toLeft);
    const bool mirroredAtStart = e->transform().mirrored2D();
    Frames(2);
    EXPECT_FALSE(e->toLeft);
    EXPECT_NE(e->transform().mirrored2D(), mirroredAtStart);
    EXPECT_EQ(e->transform().position().z, 50);
    // Speeds are drawn from 15 to 25, so 14 lies just under the slowest enemy.
    EXPECT_GT(e->rig->velocity().x, 14);
    EXPECT_EQ(e->rig->velocity().y, 0) << "running overrides vertical speed";

    PlacePlayer(-100, 40);
    Frames(2);
    EXPECT_TRUE(e->toLeft);
    EXPECT_EQ(e->transform().mirrored2D(), mirroredAtStart);
    EXPECT_LT(e->rig->velocity().x, -14);
}

// Being in range is not enough before canAttack is set at about 1 s: nothing may happen at 0.9 s,
// and the attack must come within the next 0.3 s.
TEST_F(EnemyMovement, AttackWaitsForCanAttackThenComesAtOnceAndKeepsFacingThePlayer) {
    PlacePlayer(10, 40);  // in range from the start
    TestEnemy* e = MakeEnemy(0);
    Seconds(0.9);
    EXPECT_EQ(e->attacks, 0);
    EXPECT_FALSE(e->canAttack);
    EXPECT_GE(Until([&] { return e->attacks > 0; }, 0.3), 0);
    EXPECT_TRUE(e->canAttack);
    // More frames in range must not start a second attack.
    Frames(5);
    EXPECT_EQ(e->attacks, 1);

    // Facing the player while the blow has not landed.
    EXPECT_FALSE(e->toLeft);
    PlacePlayer(-10, 40);
    Frames(2);
    EXPECT_TRUE(e->toLeft);
    // Set by hand to stand for the landed blow. The player then changes sides again, and the enemy
    // must stay turned to where he was.
    e->hasAttacked = true;
    PlacePlayer(10, 40);
    Frames(3);
    EXPECT_TRUE(e->toLeft) << "the landed blow ends the turning";
}

// The hit comes at 0.5 s, before attacking is allowed, and the test runs on to 1.5 s, past the
// moment when the waiting attack would have started.
TEST_F(EnemyMovement, EnemyHitWhileWaitingToAttackNeverAttacks) {
    PlacePlayer(10, 40);
    TestEnemy* e = MakeEnemy(0);
    Seconds(0.5);
    e->isHit = true;
    Seconds(1);
    EXPECT_EQ(e->attacks, 0);
}

// One kind of leap. layer is where the body must be during it, and k scales the push of 1000 used
// by the test.
struct Leap {
    const char* name;
    float playerDy;  // player height over the enemy
    bool passesPlayer, differentSpeed;
    int layer;
    float k;  // the push's multiplier
};

class EnemyLeap : public EnemyMovement, public ::testing::WithParamInterface<Leap> {};

TEST_P(EnemyLeap, PushesOnceTowardsThePlayerOnItsLeapLayer) {
    const Leap c = GetParam();
    TestEnemy* e = MakeEnemy(0, 60);  // in the air: no ground friction in the measurement
    Frames(1);
    // Without gravity, the only vertical speed is the preset -7 and what the leap adds, so the
    // result can be computed exactly.
    e->rig->SetGravityScale(0);
    e->Stop();
    PlacePlayer(30, 60 + c.playerDy);
    e->rig->SetVelocity({0, -7});  // cleared first when leaping down at a different speed
    e->JumpOnPlayer(1000, c.passesPlayer, c.differentSpeed);
    EXPECT_FALSE(e->isRunning);
    EXPECT_EQ(e->object().layer(), c.layer);
    for (eng::SpriteRenderer* s : e->Sprites()) EXPECT_EQ(s->sortingOrder, 10);
    Frames(1);
    const eng::Vec2 dir = eng::Vec2{30, c.playerDy}.Normalized();
    // The old fall is dropped only for a leap downwards at a different speed; every other row
    // keeps the -7 and adds the push to it.
    const float before = c.differentSpeed && c.playerDy < 0 ? 0.f : -7.f;
    // A force over one physics step on a body of mass 1.
    const eng::Vec2 expected = dir * (c.k * 1000 * 0.02f) + eng::Vec2{0, before};
    EXPECT_NEAR(e->rig->velocity().x, expected.x, 0.5);
    EXPECT_NEAR(e->rig->velocity().y, expected.y, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Table, EnemyLeap,
                         ::testing::Values(Leap{"ThroughThePlayer", 40, true, false, 18, 4},
                                           Leap{"AtThePlayer", 40, false, false, 14, 4},
                                           Leap{"UpAtDifferentSpeed", 40, false, true, 14, 4},
                                           Leap{"DownAtDifferentSpeed", -40, false, true, 14, 1},
                                           Leap{"DownAtOneSpeed", -40, true, false, 18, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows the layers through the whole route: 14 while climbing, which lets the body pass through
// the balcony on 17, then 10 for the chase on top.
TEST_F(EnemyMovement, LadderRunSnapsClimbsOnFourteenThenChasesOnTen) {
    AddBalcony();
    PlacePlayer(200, 100);
    TestEnemy* e = MakeEnemy(60);
    // Set before the first frame, so the enemy's first run already goes to the ladder instead of
    // after the player.
    e->toLadder = true;
    Frames(1);
    ASSERT_TRUE(e->isRunning);
    ASSERT_GE(Until([&] { return e->object().layer() == 14; }, 5), 0) << "never started climbing";
    EXPECT_EQ(e->transform().position().x, 105);
    EXPECT_EQ(e->transform().position().z, 0) << "snapping to the ladder sets depth 0";

    const float y0 = e->transform().position().y;
    Seconds(1);
    const float climbed = e->transform().position().y - y0;
    EXPECT_GT(climbed, 18);  // 25 a second, less what gravity takes between frames
    EXPECT_LE(climbed, 25.5f);
    EXPECT_NEAR(e->transform().position().x, 105, 0.01);

    ASSERT_GE(Until([&] { return e->object().layer() == 10; }, 3), 0) << "never reached the top";
    EXPECT_FALSE(e->toLadder);
    EXPECT_GE(e->transform().position().y, 69);
    // From the ladder at 105 to within 20 of the player at 200 is 75 units, which takes 5 s at the
    // slowest speed of 15.
    Seconds(6);
    EXPECT_GE(e->transform().position().x, 179) << "chases along the balcony";
    EXPECT_LE(e->transform().position().x, 186);
    EXPECT_NEAR(e->transform().position().y, 69, 1);
    EXPECT_EQ(e->attacks, 1);
}

// The root at 69 already stands on the balcony, so the ladder flag has nothing to lead to: the
// enemy must neither move, change layer nor attack.
TEST_F(EnemyMovement, LadderFlagOnTheSecondFloorStartsNothing) {
    AddBalcony();
    PlacePlayer(0, 100);
    TestEnemy* e = MakeEnemy(150, 69);
    e->toLadder = true;
    Seconds(2);
    EXPECT_NEAR(e->transform().position().x, 150, 0.01);
    EXPECT_EQ(e->object().layer(), 11);
    EXPECT_EQ(e->attacks, 0);
}

// An ambient enemy is used because it starts without a player, which shows that the escape looks
// him up again. From x 200 the nearer exit is the one at 290.
TEST_F(EnemyMovement, ScaredEscapeScreamsDropsItsItemsAndVanishesAtTheNearestExit) {
    TestEnemy* e = MakeEnemy(200, 10, {.withGadget = true, .ambient = true});
    eng::Object* sword = e->object().Find("TestBody_Body/ArmL_Upper/ArmL_Lower/Sword");
    ASSERT_NE(sword, nullptr);
    Frames(1);
    EXPECT_FALSE(e->player);

    e->TriggerEscape();
    EXPECT_TRUE(e->isEscaping);
    EXPECT_EQ(e->object().layer(), 10);
    EXPECT_EQ(e->otherDestination, 290);
    EXPECT_FALSE(e->object().IsAncestorOf(sword)) << "carried items fall";
    eng::Object* helper = e->object().Find("TestBody_Body/RotateHelper");
    EXPECT_EQ(helper->transform().localPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(helper->transform().localEulerAngles().z, 0);
    EXPECT_EQ(e->player.get(), player) << "a fleeing enemy knows the player again";
    EXPECT_EQ(sounds->Count("EscapeScream_"), 0);
    // The scream's delay is random, so the wait is just over its longest value of 0.5 s.
    Seconds(0.52);
    EXPECT_EQ(sounds->Count("EscapeScream_"), 1) << "a scream 0 to 0.5 s after the scare";

    eng::Ref<eng::Object> root(&e->object());
    auto* sprite = e->object().Find("TestBody_Body")->GetComponent<eng::SpriteRenderer>();
    // isImmortal turning true is taken as the sign of arrival; from then on nothing may kill the
    // enemy while it fades.
    const double arrived = Until([&] { return e->isImmortal; }, 10);
    ASSERT_GE(arrived, 0);
    EXPECT_EQ(e->transform().position().x, 290);
    EXPECT_EQ(e->transform().position().z, 0);
    EXPECT_EQ(e->rig->gravityScale(), 0);
    EXPECT_TRUE(e->col->isTrigger());
    // At 0.6 s the sprite must be invisible while the object still exists; the removal then has
    // until 1.2 s after arrival.
    Seconds(0.6);
    ASSERT_TRUE(root);
    EXPECT_EQ(sprite->materialColor.a, 0);
    EXPECT_GE(Until([&] { return !root; }, 0.6), 0) << "gone 1 s after arriving";
    EXPECT_EQ(game->killSum, 0) << "leaving is not a kill";
    EXPECT_EQ(sounds->Count("EscapeScream_"), 1);
}

// The end of a run uses the same way out as a scare but without screams or dropped items. In 0.5 s
// the enemy covers at most 12.5 units from -200, so the left exit stays the nearest.
TEST_F(EnemyMovement, RunEndSendsEnemiesOutQuietlyWithTheirWeapons) {
    PlacePlayer(0, 40);
    TestEnemy* e = MakeEnemy(-200, 10, {.withGadget = true});
    eng::Object* sword = e->object().Find("TestBody_Body/ArmL_Upper/ArmL_Lower/Sword");
    Seconds(0.5);
    e->GameOver();
    EXPECT_TRUE(e->gameOver);
    EXPECT_TRUE(e->isEscaping);
    EXPECT_EQ(e->otherDestination, -290);
    Frames(5);
    EXPECT_TRUE(e->object().IsAncestorOf(sword)) << "a quiet exit keeps the weapons";
    eng::Ref<eng::Object> root(&e->object());
    EXPECT_GE(Until([&] { return !root; }, 10), 0);
    EXPECT_EQ(sounds->Count("EscapeScream_"), 0);
    EXPECT_EQ(game->killSum, 0);
}

// Both ways of starting an escape are tried on a dead enemy. The wait of 0.7 s outlasts the
// longest scream delay, and the target stays at -5 times its start x of 200.
TEST_F(EnemyMovement, CorpseIsNotSentAnywhere) {
    TestEnemy* e = MakeEnemy(200, 10, {.ambient = true});
    Frames(1);
    e->TriggerDie();
    e->TriggerEscape();
    e->GameOver();
    Seconds(0.7);
    EXPECT_EQ(sounds->Count("EscapeScream_"), 0) << "the dead do not scream";
    EXPECT_EQ(e->object().layer(), 11) << "a corpse is not moved to the fleeing layer";
    EXPECT_EQ(e->otherDestination, -1000) << "still the ambient stroll's target";
}

}  // namespace
