// The enemy side of the abilities and blasts: the electric chain, the fire burst and its
// burning fragments, the freeze, the shock wave, and the illumination of enemies made while
// the arena lights up.
#include "effects/FireAbilityDebrisController.h"
#include "effects/RotateTowards.h"
#include "enemy_test_world.h"

using namespace enemy_test;

namespace {

// Adds evenly spaced, motionless enemies to the arena, for tests in which the exact distance
// decides who dies.
class EnemyAbilities : public EnemyArena {
protected:
    /// Enemies in a row on the ground, `gap` apart, started.
    std::vector<TestEnemy*> Row(int n, float gap, RigOptions o = {}) {
        std::vector<TestEnemy*> out;
        // The first stands at x = -60: a gap of 20 gives -60, -40 and -20.
        auto x = [&](int i) { return -60 + gap * static_cast<float>(i); };
        for (int i = 0; i < n; ++i) out.push_back(MakeEnemy(x(i), 10, o));
        // Lets the enemies start up. They may move in that frame, so they are stopped and put back
        // afterwards; gaps of 49 and 50 must come out differently, which leaves no room for drift.
        Frames(1);
        for (int i = 0; i < n; ++i) {  // stand still exactly where they were put
            out[static_cast<std::size_t>(i)]->Stop();
            out[static_cast<std::size_t>(i)]->transform().SetPosition({x(i), 10, 0});
        }
        return out;
    }
};

// The count of dead includes the enemy the player hits.
struct Chain {
    const char* name;
    float gap;
    int dead;
};

class EnemyElectricChain : public EnemyAbilities, public ::testing::WithParamInterface<Chain> {};

// With gaps of 49 the third enemy is 98 from the first, so it can only die because the second
// passes the shock on. At exactly 50 the chain does not start, and the one kill is the player's.
TEST_P(EnemyElectricChain, GapsUnderFiftyCarryTheShockAndOnlyTheFirstCountsForThePlayer) {
    const Chain c = GetParam();
    PlacePlayer(-200, 200);
    std::vector<TestEnemy*> row = Row(3, c.gap, {.abilityIndex = 10});
    row[0]->PlayerCollision({1, 0, 0});

    int dead = 0;
    for (TestEnemy* e : row) dead += e->isDead;
    EXPECT_EQ(dead, c.dead);
    EXPECT_EQ(game->killSum, c.dead);
    EXPECT_EQ(game->killSumByEnemies, c.dead - 1) << "the rest of the chain are kills by enemies";
    // Colour and arcs are asked only of the dead; survivors are skipped.
    for (TestEnemy* e : row) {
        if (!e->isDead) continue;
        EXPECT_EQ(e->Sprites().front()->color, (eng::Color{0, 1, 1, 1}));
        eng::Object* torso = e->object().Find("TestBody_Body");
        EXPECT_NE(torso->FindChild("Electricity"), nullptr) << "arcs on the body";
    }
    // A lower bound: at least one shock sound for each dead enemy, more are allowed.
    EXPECT_GE(sounds->Count("ElectricShock"), c.dead);
}

INSTANTIATE_TEST_SUITE_P(Gaps, EnemyElectricChain,
                         ::testing::Values(Chain{"FortyNine", 49, 3}, Chain{"Fifty", 50, 1},
                                           Chain{"Sixty", 60, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Measured in three dimensions the two would be about 58 apart, the root of 30 * 30 + 50 * 50, and
// out of reach. The chain must leave depth out of the distance.
TEST_F(EnemyAbilities, ChainReachesAcrossDepthLikeOnTheGround) {
    std::vector<TestEnemy*> row = Row(2, 30, {.abilityIndex = 10});
    // One has turned (depth 50), the other not: still 30 apart on the ground.
    row[1]->Turn(true);
    row[0]->PlayerCollision({1, 0, 0});
    EXPECT_TRUE(row[1]->isDead);
}

TEST_F(EnemyAbilities, NoChainWithoutTheAbility) {
    // Ten apart is well within the chain's reach, so only the missing ability can explain why the
    // second one lives.
    std::vector<TestEnemy*> row = Row(2, 10);
    row[0]->PlayerCollision({1, 0, 0});
    EXPECT_FALSE(row[1]->isDead);
    EXPECT_EQ(sounds->Count("ElectricShock"), 0);
}

TEST_F(EnemyAbilities, FireMarkedEnemyBurstsIntoBurningFragmentsAndBlastsItsNeighbours) {
    PlacePlayer(-200, 200);
    std::vector<TestEnemy*> row = Row(3, 20);  // 20 apart: the second is in the blast
    TestEnemy* far = MakeEnemy(200);
    Frames(1);
    row[0]->FireAbility();
    // Tracked references, because both objects are removed during the test and plain pointers
    // could not be asked afterwards whether they still exist.
    eng::Ref<eng::Object> burst(&row[0]->object());
    eng::Ref<eng::Object> marker(row[0]->fireAbilityMarker);

    row[0]->PlayerCollision({0, 1, 0});
    EXPECT_EQ(game->killSum, 2) << "the burst enemy and its neighbour at 20";
    EXPECT_EQ(game->killSumByEnemies, 1);
    EXPECT_TRUE(row[1]->isDead);
    EXPECT_FALSE(row[2]->isDead) << "40 away is out of the blast";
    EXPECT_EQ(sounds->Count("FireBall"), 1);
    const int fragments = CountOf<FireAbilityDebrisController>();
    EXPECT_GE(fragments, 10);
    EXPECT_LE(fragments, 14);
    ASSERT_TRUE(burst) << "removed at the end of the frame, not at once";
    Frames(1);
    EXPECT_FALSE(burst);
    EXPECT_FALSE(marker);
    EXPECT_FALSE(far->isDead);
}

// The counts 10 to 14 index straight into the tally of 15, so the two range assertions must come
// before the increment. The ends are checked in pairs: if the five counts are equally likely, 30
// bursts miss a given pair with a chance of 0.6 to the 30th, about two in ten million.
TEST_F(EnemyAbilities, FragmentCountIsTenToFourteen) {
    std::vector<int> seen(15, 0);
    for (int i = 0; i < 30; ++i) {
        TestEnemy* e = MakeEnemy(0);
        Frames(1);
        e->FireAbility();
        const int before = CountOf<FireAbilityDebrisController>();
        e->PlayerCollision({0, 1, 0});
        const int n = CountOf<FireAbilityDebrisController>() - before;
        ASSERT_GE(n, 10);
        ASSERT_LE(n, 14);
        ++seen[static_cast<std::size_t>(n)];
        // Clears the pieces before the next round, so that old ones neither pile up nor touch the
        // next enemy. The frame that follows lets the removal take effect.
        for (auto* d : w.FindObjectsOfType<FireAbilityDebrisController>()) w.Destroy(&d->object());
        Frames(1);
    }
    EXPECT_GT(seen[10] + seen[11], 0);
    EXPECT_GT(seen[13] + seen[14], 0);
}

TEST_F(EnemyAbilities, FragmentKillsEveryEnemyItTouchesAndBurnsOut) {
    PlacePlayer(-200, 200);
    TestEnemy* a = MakeEnemy(20);
    TestEnemy* b = MakeEnemy(40);
    Frames(1);
    a->Stop();
    b->Stop();
    const eng::Template* t = w.resources().Get<eng::Template>("FireAbilityDebris");
    ASSERT_NE(t, nullptr);
    // Taken before the fragment is made, so the life measured at the end covers its whole
    // existence, both kills included.
    const double made = w.clock().time();
    eng::Object* debris = w.Instantiate(*t, {0, 12, 0}, eng::Quat{});
    ASSERT_NE(debris, nullptr);
    eng::Ref<eng::Object> piece(debris);
    auto* body = debris->GetComponent<eng::RigidBody2D>();
    // Without gravity the fragment flies level at y = 12 and meets the enemies at a known height.
    body->SetGravityScale(0);
    body->SetVelocity({150, 0});
    ASSERT_GE(Until([&] { return a->isDead; }, 1), 0);
    EXPECT_FALSE(b->isDead);
    // It bounces off; sent on at the second enemy it takes that one too.
    debris->transform().SetPosition({60, 12, 0});
    body->SetVelocity({-150, 0});
    ASSERT_GE(Until([&] { return b->isDead; }, 1), 0) << "one fragment, two kills";
    EXPECT_EQ(game->killSumByEnemies, 2);
    ASSERT_TRUE(piece) << "a kill does not put the fragment out";
    ASSERT_GE(Until([&] { return !piece; }, 5), 0);
    const double life = w.clock().time() - made;
    EXPECT_GE(life, 2.95);
    EXPECT_LE(life, 4.1);
}

TEST_F(EnemyAbilities, FreezeHoldsTheEnemyTwoSecondsThenItRunsAgain) {
    PlacePlayer(150, 40);
    TestEnemy* e = MakeEnemy(0, 10, {.withGadget = true, .weapon = true});
    auto* sword =
        e->object().Find("TestBody_Body/ArmL_Upper/ArmL_Lower/Sword")->GetComponent<WeaponController>();
    ASSERT_NE(sword, nullptr);
    auto* pivot = e->object().Find("TestBody_Body/RotateHelper")->AddComponent<RotateTowards>();
    // Time enough for the enemy to be running and allowed to attack; the freeze is then seen to
    // take both away. The sword's flag is set by hand for the same reason.
    Seconds(1.2);
    sword->canAttack = true;
    ASSERT_TRUE(e->canAttack);
    const float x0 = e->transform().position().x;
    e->Freeze();
    EXPECT_FALSE(e->isRunning);
    EXPECT_EQ(e->rig->velocity(), (eng::Vec2{0, 0}));
    EXPECT_FALSE(e->canAttack);
    EXPECT_EQ(e->anim->speed, 0);
    EXPECT_EQ(e->Sprites().front()->color, (eng::Color{0, 0, 0.5f, 1}));
    EXPECT_FALSE(sword->canAttack);
    EXPECT_FALSE(pivot->isRotating) << "the aiming pivot stops too";
    int snow = 0;
    for (eng::Object* o : w.Roots()) snow += o->name() == "SnowEffect";
    EXPECT_EQ(snow, 1);
    // Still frozen after 1.9 s and free at most 0.3 s later, which puts the thaw between 1.9 and
    // 2.2 s.
    Seconds(1.9);
    EXPECT_NEAR(e->transform().position().x, x0, 0.5) << "stands frozen";
    EXPECT_GT(e->freezeTime, 0);
    ASSERT_GE(Until([&] { return e->freezeTime == 0; }, 0.3), 0);
    EXPECT_TRUE(e->canAttack);
    EXPECT_EQ(e->anim->speed, 1);
    EXPECT_EQ(e->Sprites().front()->color, eng::Color::White());
    EXPECT_TRUE(sword->canAttack);
    EXPECT_TRUE(pivot->isRotating);
    Seconds(0.5);
    // The player stands to the right at x = 150, so running on means a growing x.
    EXPECT_GT(e->transform().position().x, x0 + 5) << "runs on after the thaw";
}

TEST_F(EnemyAbilities, SecondFreezeRenewsTheTwoSeconds) {
    TestEnemy* e = MakeEnemy(0);
    Seconds(1.2);
    e->Freeze();
    auto snow = [&] {
        int n = 0;
        for (eng::Object* o : w.Roots()) n += o->name() == "SnowEffect";
        return n;
    };
    Seconds(1);
    const int before = snow();
    e->Freeze();
    EXPECT_EQ(snow(), before) << "an enemy already frozen only gets its time back";
    // 2.9 s after the first freeze and 1.9 s after the second. Without the renewal the enemy would
    // have thawed at 2 s.
    Seconds(1.9);
    EXPECT_GT(e->freezeTime, 0) << "still frozen 2.9 s after the first freeze";
    EXPECT_GE(Until([&] { return e->freezeTime == 0; }, 0.3), 0);
}

TEST_F(EnemyAbilities, ShockWaveKillsAndFlingsEveryLimbAwayFromTheCentre) {
    TestEnemy* e = MakeEnemy(0);
    Frames(1);
    // The argument points away from the centre and only its direction counts. (3, 4) has length 5,
    // so at speed 100 it becomes (60, 80), the same for every limb.
    e->HitByShockWave({3, 4, 0});
    EXPECT_TRUE(e->isDead);
    EXPECT_EQ(game->killSumByEnemies, 1);
    for (auto& r : e->rigs) {
        EXPECT_NEAR(r->velocity().x, 60, 1e-3) << r->object().name();
        EXPECT_NEAR(r->velocity().y, 80, 1e-3) << r->object().name();
    }
    // Flung again, reported once.
    e->HitByShockWave({-1, 0, 0});
    EXPECT_NEAR(e->rig->velocity().x, -100, 1e-3);
    EXPECT_EQ(game->killSum, 1);
    // Right at the centre there is no direction away: straight up.
    e->HitByShockWave({0, 0, 0});
    EXPECT_NEAR(e->rig->velocity().y, 100, 1e-3);
    EXPECT_NEAR(e->rig->velocity().x, 0, 1e-3);
}

// ---- the illumination ----

/// Stands in for the spawn point that owns the routine.
struct Owner : eng::Component {};

// The arguments are the full duration and the time already gone, and brightness is their ratio: 3
// / 6 halves the tint's red 1 to 0.5 and its green 0.5 to 0.25, while alpha stays 1. The tint must
// be set before the routine starts, since that is what it scales and restores.
TEST_F(EnemyAbilities, IlluminationBrightensFromDarkAndRestoresTheTint) {
    eng::Object* point = w.CreateObject("Point");
    Owner* owner = point->AddComponent<Owner>();
    TestEnemy* e = MakeEnemy(0);
    auto* sprite = e->object().Find("TestBody_Body")->GetComponent<eng::SpriteRenderer>();
    sprite->color = {1, 0.5f, 0.5f, 1};
    owner->StartRoutine(e->Illuminate(6, 3));
    // No frame has run yet: starting the routine already applies the first shade, so the enemy is
    // never seen at full brightness.
    EXPECT_NEAR(sprite->color.r, 0.5f, 1e-3) << "3 s into 6";
    EXPECT_NEAR(sprite->color.g, 0.25f, 1e-3);
    EXPECT_EQ(sprite->color.a, 1);
    Seconds(1.5);
    EXPECT_NEAR(sprite->color.r, 4.5f / 6, 0.02);
    // 3 + 1.5 + 1.6 = 6.1 s, just past the end, where the tint must be back exactly and not just
    // nearly.
    Seconds(1.6);
    EXPECT_EQ(sprite->color, (eng::Color{1, 0.5f, 0.5f, 1}));
}

TEST_F(EnemyAbilities, EarlyIlluminationHoldsTheFirstShadeForASecond) {
    Owner* owner = w.CreateObject("Point")->AddComponent<Owner>();
    TestEnemy* e = MakeEnemy(0);
    auto* sprite = e->object().Find("TestBody_Body")->GetComponent<eng::SpriteRenderer>();
    owner->StartRoutine(e->Illuminate(6, 0.6f));
    // 0.6 / 6 = 0.1, and the same value still holds 0.9 s later.
    EXPECT_NEAR(sprite->color.r, 0.1f, 1e-3);
    Seconds(0.9);
    EXPECT_NEAR(sprite->color.r, 0.1f, 1e-3);
    Seconds(2.1);  // a second's hold, then 2 of the remaining 5.4 s
    // Three seconds in, one went to the hold and two to the ramp: (0.6 + 2) / 6, about 0.43.
    // Without the hold it would be 0.6.
    EXPECT_NEAR(sprite->color.r, 2.6f / 6, 0.03);
}

TEST_F(EnemyAbilities, IlluminationOutlivesItsEnemySafely) {
    Owner* owner = w.CreateObject("Point")->AddComponent<Owner>();
    TestEnemy* e = MakeEnemy(0);
    // The routine belongs to the spawn point, so destroying the enemy does not stop it; it has to
    // notice by itself that its enemy is gone. The id lets the test ask whether it ended.
    const eng::RoutineId id = owner->StartRoutine(e->Illuminate(6, 2));
    Seconds(0.5);
    w.Destroy(&e->object());
    Frames(2);  // the routine wakes up with its enemy gone
    EXPECT_FALSE(owner->IsRoutineRunning(id)) << "and ends";
}

}  // namespace
