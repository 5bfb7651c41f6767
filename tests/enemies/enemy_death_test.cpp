// When a touch counts as a hit, the ground drag of a hit body, the one kill report of a death
// whatever touches the body afterwards, the ragdoll, the layers of a dying body, and its
// removal once it has settled and faded.
#include "enemy_test_world.h"

using namespace enemy_test;

namespace {

class EnemyDeath : public EnemyArena {
protected:
    // Counts root objects only, each match adding 0 or 1, so an effect parented to another object
    // would not show up here.
    int HitEffects() {
        int n = 0;
        for (eng::Object* o : w.Roots()) n += o->name() == "HitEffect";
        return n;
    }
};

// One row of the table. A speed of 0 puts the body at rest against the enemy, and hit is the
// single expectation behind the flags, the kill count and the effect count.
struct Touch {
    const char* name;
    const char* tag;
    float speed;
    float minPushingForce;
    bool immortal;
    bool hit;
};

class EnemyHitRule : public EnemyDeath, public ::testing::WithParamInterface<Touch> {};

// The touch goes through real physics instead of a direct PlayerCollision call, so tag, speed and
// immortality are all judged by the enemy itself.
TEST_P(EnemyHitRule, MovingPlayerSmashesUnlessTooSlowOrTheEnemyIsImmortal) {
    const Touch c = GetParam();
    TestEnemy* e = MakeEnemy(0);
    e->minPushingForce = c.minPushingForce;
    e->SetIsImmortal(c.immortal);
    player->SetTag(c.tag);
    // A resting body is put against the enemy; a moving one comes from the left.
    PlacePlayer(c.speed > 0 ? -12.f : -8.f, 10);
    playerBody->SetVelocity({c.speed, 0});
    // The result is ignored on purpose: rows that expect no hit run the full 1.5 s, which gives a
    // wrong hit time to appear before the checks.
    Until([&] { return e->isHit; }, 1.5);
    EXPECT_EQ(e->isHit, c.hit);
    EXPECT_EQ(e->isDead, c.hit);
    EXPECT_EQ(game->killSum, c.hit ? 1 : 0);
    EXPECT_EQ(HitEffects(), c.hit ? 1 : 0);
}

// The two threshold rows lie on either side of a minimum of 10: speed 5 must leave the enemy alive
// and speed 15 must kill it. With a minimum of 0 even speed 5 counts, but rest does not.
INSTANTIATE_TEST_SUITE_P(Table, EnemyHitRule,
                         ::testing::Values(Touch{"AnySpeedCounts", "Player", 5, 0, false, true},
                                           Touch{"FastSmash", "Player", 300, 0, false, true},
                                           Touch{"AtRestNothing", "Player", 0, 0, false, false},
                                           Touch{"NotAboveMinPushingForce", "Player", 5, 10, false, false},
                                           Touch{"AboveMinPushingForce", "Player", 15, 10, false, true},
                                           Touch{"ImmortalIgnoresIt", "Player", 300, 0, true, false},
                                           Touch{"OnlyThePlayerSmashes", "Rock", 300, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls PlayerCollision directly, twice within the same frame, so nothing but the enemy's own
// state can hold back the second effect and the second kill.
TEST_F(EnemyDeath, HitEffectSitsInFrontAtTheEnemyAndASecondHitDoesNothing) {
    TestEnemy* e = MakeEnemy(30);
    Frames(1);
    e->PlayerCollision({1, 0, 0});
    e->PlayerCollision({1, 0, 0});
    ASSERT_EQ(HitEffects(), 1);
    for (eng::Object* o : w.Roots())
        if (o->name() == "HitEffect") {
            EXPECT_NEAR(o->transform().position().x, e->transform().position().x, 1e-3);
            EXPECT_EQ(o->transform().position().z, -50);
        }
    EXPECT_EQ(game->killSum, 1);
    // The effect removes itself.
    Seconds(1);
    EXPECT_EQ(HitEffects(), 0);
}

// Sets isHit by hand rather than killing the enemy, so the drag is measured on a body that has not
// been turned into a ragdoll. The enemy starts at height 40 and must fall before the drag appears.
TEST_F(EnemyDeath, HitBodyDragsOnTheGroundAndLetsGoWhenLifted) {
    TestEnemy* e = MakeEnemy(0, 40);
    Frames(1);
    e->isHit = true;
    ASSERT_GE(Until([&] { return e->rig->linearDrag() == 10; }, 2), 0) << "no drag on landing";
    // Lifting the body off the ground must bring the drag back to 0; the three frames give the
    // physics time to notice the lost contact.
    e->transform().SetPosition({0, 80, 0});
    Frames(3);
    EXPECT_EQ(e->rig->linearDrag(), 0);

    // The control case: the same drop from height 40, with 1.5 s to land, but without isHit.
    TestEnemy* alive = MakeEnemy(100, 40);
    Seconds(1.5);
    EXPECT_EQ(alive->rig->linearDrag(), 0) << "only a hit body drags";
}

// byPlayer picks which call strikes first, and that call alone decides who gets the kill. escaping
// is written straight to the enemy's flag before the blow.
struct Killer {
    const char* name;
    bool byPlayer;
    bool escaping;
};

class EnemyKillReport : public EnemyDeath, public ::testing::WithParamInterface<Killer> {};

// ID 6 makes the per-type counters land at index 6. The first blow fixes the flags of the report,
// so a player's kill must stay out of the enemies' sums although TriggerDie follows it.
TEST_P(EnemyKillReport, OneReportWithTheRightFlagsWhateverTouchesTheBodyAfter) {
    const Killer c = GetParam();
    TestEnemy* e = MakeEnemy(0, 10, {.ID = 6});
    Frames(1);
    e->isEscaping = c.escaping;
    if (c.byPlayer)
        e->PlayerCollision({0, 1, 0});
    else
        e->TriggerDie();
    // Everything that may reach a body lying in the arena.
    e->TriggerDie();
    e->HitByShockWave({10, 0, 0});
    e->PlayerCollision({1, 0, 0});
    e->ElectricDeath();
    // The pause lets work that was started by the earlier calls run before the last TriggerDie
    // tries once more to add a report.
    Seconds(0.3);
    e->TriggerDie();

    EXPECT_EQ(game->killSum, 1);
    EXPECT_EQ(game->currentEnemiesKilled[6], 1);
    EXPECT_EQ(game->killSumByEnemies, c.byPlayer ? 0 : 1);
    EXPECT_EQ(game->currentEnemiesKilledByEnemies[6], c.byPlayer ? 0 : 1);
    EXPECT_EQ(game->escapingEnemiesKilled, c.escaping ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, EnemyKillReport,
                         ::testing::Values(Killer{"ByPlayer", true, false}, Killer{"ByEnemies", false, false},
                                           Killer{"ByPlayerWhileFleeing", true, true},
                                           Killer{"ByEnemiesWhileFleeing", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sword is looked up before the death because its path leads through the arm; once it has been
// dropped, that path no longer finds it. The first frame must run too, since start-up fills the
// rigs and joints checked here.
TEST_F(EnemyDeath, RagdollGoesLimpAndDropsWhatItCarries) {
    TestEnemy* e = MakeEnemy(0, 10, {.withGadget = true});
    eng::Object* sword = e->object().Find("TestBody_Body/ArmL_Upper/ArmL_Lower/Sword");
    Frames(1);
    e->TriggerDie();
    EXPECT_TRUE(e->isHit);
    EXPECT_FALSE(e->anim->enabled());
    EXPECT_FALSE(e->rig->fixedRotation());
    EXPECT_FALSE(e->bodyCol->isTrigger());
    for (auto& r : e->rigs) EXPECT_FALSE(r->isKinematic()) << r->object().name();
    for (auto& j : e->joints) EXPECT_TRUE(j->enabled()) << j->object().name();
    for (eng::SpriteRenderer* s : e->Sprites()) EXPECT_EQ(s->sortingOrder, 10) << "falls in front";
    EXPECT_FALSE(e->object().IsAncestorOf(sword));
    // The hit sounds are Punch01 to Punch03, so the count uses the beginning they share and does
    // not depend on which one was played.
    EXPECT_EQ(sounds->Count("Punch0"), 1);
    // The joints are enabled at once, but whether they are active is checked only after the
    // physics has had two frames with them.
    Frames(2);
    for (auto& j : e->joints) EXPECT_TRUE(j->isActive()) << j->object().name();
}

TEST_F(EnemyDeath, DyingPartsAreOnTenThenOnThirteenAfterHalfASecond) {
    TestEnemy* e = MakeEnemy(0);
    Frames(1);
    std::vector<eng::Object*> parts;
    for (const char* p : {"TestBody_Body", "TestBody_Body/ArmL_Upper", "TestBody_Body/ArmL_Upper/ArmL_Lower"})
        parts.push_back(e->object().Find(p));
    e->TriggerDie();
    for (eng::Object* p : parts) EXPECT_EQ(p->layer(), 10) << p->name();
    Seconds(0.46);
    for (eng::Object* p : parts) EXPECT_EQ(p->layer(), 10) << p->name();
    Seconds(0.06);
    for (eng::Object* p : parts) EXPECT_EQ(p->layer(), 13) << p->name();
    EXPECT_EQ(e->object().layer(), 11) << "the root keeps its layer";
}

// Checks the order of removal: movement holds it off, then the body settles, fades and goes.
TEST_F(EnemyDeath, BodyStaysWhileItMovesThenFadesForASecondAndGoes) {
    TestEnemy* e = MakeEnemy(0);
    Frames(1);
    e->TriggerDie();
    // The reference turns empty when the object is destroyed, which is how the removal is detected
    // below. The raw sprite pointer may be read only while this one still holds.
    eng::Ref<eng::Object> root(&e->object());
    auto* sprite = e->object().Find("TestBody_Body")->GetComponent<eng::SpriteRenderer>();
    for (int i = 0; i < 150; ++i) {  // kept sliding for 3 s
        // The velocity is set again in every frame because ground drag would otherwise bring the
        // body to rest. 150 frames of 0.02 s make the 3 s.
        e->rig->SetVelocity({20, 0});
        Frames(1);
    }
    ASSERT_TRUE(root);
    EXPECT_EQ(sprite->materialColor.a, 1);
    // The time counts from the last push. At least 1 s must pass for the fade, and the upper limit
    // of 3 s leaves up to 2 s for settling.
    const double gone = Until([&] { return !root; }, 5);
    ASSERT_GE(gone, 0) << "never removed";
    EXPECT_GE(gone, 1.0) << "a fade of one second comes first";
    EXPECT_LE(gone, 3.0);
}

}  // namespace
