// The shield: worn down by the player's hits in proportion to his speed, immune while told so,
// broken with a sound and a burst once its life is gone.
#include <gtest/gtest.h>

#include "support/param_names.h"
#include "weapon_world.h"
#include "weapons/ShieldController.h"

using namespace eng;
using namespace weapon_test;

namespace {

// A shield of 8 by 12 at the origin, in the hand of a bearer that is a plain object and no enemy,
// with the player waiting out of reach at x = 60. `w` has to be declared before `sounds`, which is
// initialised from it.
struct ShieldWorld : ::testing::Test {
    World w;
    SoundLog* sounds = MakeSoundHub(w);
    PlayerProbe* player = nullptr;
    ShieldController* shield = nullptr;
    Object* bearer = nullptr;

    void SetUp() override {
        PhysicsWorld::Of(w).SetGravity({0, 0});
        player = MakePlayer(w, {60, 0});
        bearer = w.CreateObject("Bearer");
        Object* hand = w.CreateObject("HandL", bearer);
        shield = MakeItem<ShieldController>(w, {0, 0}, hand, {8, 12});
        // The item is built in code and not from a template, so its sounds and particle templates
        // are assigned by hand; the tests count them by these names.
        shield->hitSound = Asset<AudioClip>(w.resources().Get<AudioClip>("ShieldHit"), "ShieldHit");
        shield->breakSound = Asset<AudioClip>(w.resources().Get<AudioClip>("ShieldBreak"), "ShieldBreak");
        shield->hitParticles = TemplateRef(w.resources().Get<Template>("ShieldHitSparks"), "ShieldHitSparks");
        shield->particles = TemplateRef(w.resources().Get<Template>("ShieldBreakBurst"), "ShieldBreakBurst");
        ASSERT_TRUE(shield->hitParticles);
        ASSERT_TRUE(shield->particles);
        Steps(w, 1);
    }
    /// The player comes in at `speed` and goes back out of reach.
    void Hit(float speed) {
        auto* rb = player->object().GetComponent<RigidBody2D>();
        // The speed is set before the move, as the damage depends on the speed at contact. At x =
        // 2 the player overlaps the shield, which reaches to x = 4. Leaving afterwards ends the
        // contact, so the next call is a new hit.
        rb->SetVelocity({-speed, 0});
        player->transform().SetPosition({2, 0, 0});
        Steps(w, 1);
        rb->SetVelocity({0, 0});
        player->transform().SetPosition({60, 0, 0});
        Steps(w, 1);
    }
    int Count(const char* name) {
        int n = 0;
        // Looks at root objects only, as the sparks and bursts are spawned without a parent.
        for (Object* o : w.Roots()) n += o->name() == name;
        return n;
    }
};

TEST_F(ShieldWorld, StartsWhole) {
    EXPECT_EQ(shield->life, 100);
    EXPECT_EQ(shield->maxDamage, 50);
    EXPECT_EQ(shield->maxCollisionPower, 0);  // no knight to copy from
    EXPECT_FALSE(shield->knight);
}

struct WearCase {
    float maxDamage;
    float speed;
    int hitsToBreak;  // 0: does not break within `hits`
    int hits;
    // Compared only in rows where the shield survives.
    float lifeLeft;
};

// WithParamInterface adds just the parameter; ShieldWorld already derives from Test, which
// TestWithParam would bring in a second time.
class ShieldWear : public ShieldWorld, public ::testing::WithParamInterface<WearCase> {};

// A hit costs speed x maxDamage, but no more than maxDamage. With 50, a speed of 0.5 takes 25 and
// leaves 75, a speed of 1 takes 50, and so does 200, so the second such hit breaks it. With 25 it
// takes four.
TEST_P(ShieldWear, LosesSpeedTimesMaxDamageCappedAtAFullHit) {
    const WearCase c = GetParam();
    shield->maxDamage = c.maxDamage;
    Ref<Object> item = &shield->object();
    for (int i = 1; i <= c.hits; ++i) {
        Hit(c.speed);
        if (i == c.hitsToBreak) {
            EXPECT_FALSE(item) << "broke on hit " << i;
            EXPECT_EQ(sounds->Count("ShieldBreak"), 1);
            EXPECT_EQ(Count("ShieldBreakBurst"), 1);
            break;
        }
        ASSERT_TRUE(item) << "broke early, on hit " << i;
        EXPECT_EQ(sounds->Count("ShieldBreak"), 0);
    }
    // A broken shield is destroyed, so `shield` may be read only when no break was expected.
    if (c.hitsToBreak == 0) {
        EXPECT_NEAR(shield->life, c.lifeLeft, 1e-3);
    }
    // The hit that breaks the shield counts as well: it makes the hit sound and sparks in addition
    // to those of the break.
    const int landed = c.hitsToBreak ? c.hitsToBreak : c.hits;
    EXPECT_EQ(sounds->Count("ShieldHit"), landed);
    EXPECT_EQ(Count("ShieldHitSparks"), landed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShieldWear,
                         ::testing::Values(WearCase{50, 200, 2, 3, 0},  // a fresh knight's shield
                                           WearCase{25, 200, 4, 5, 0},  // one spawned at full difficulty
                                           WearCase{50, 0.5f, 0, 1, 75}, WearCase{50, 1, 0, 1, 50}),
                         [](const auto& i) {
                             return testsupport::Name("MaxDamage", i.param.maxDamage, "Speed", i.param.speed);
                         });

// Three full hits would be more than enough to break it. The fourth, after the flag is cleared,
// takes the usual 50, so immunity neither stores up damage nor lasts.
TEST_F(ShieldWorld, ImmuneShieldIgnoresHits) {
    shield->isImmortal = true;
    Hit(200);
    Hit(200);
    Hit(200);
    EXPECT_EQ(shield->life, 100);
    EXPECT_TRUE(sounds->played.empty());
    shield->isImmortal = false;
    Hit(200);
    EXPECT_EQ(shield->life, 50);
}

TEST_F(ShieldWorld, OnlyThePlayerWearsItDown) {
    Object* rock = w.CreateObject("Rock");
    rock->transform().SetPosition({0, 0, 0});
    auto* rb = rock->AddComponent<RigidBody2D>();
    rb->SetGravityScale(0);
    // As fast as a player's full hit and overlapping the shield from the start, so that only who
    // touches it makes the difference.
    rb->SetVelocity({-200, 0});
    rock->AddComponent<CircleCollider2D>()->SetRadius(3);
    Steps(w, 3);
    EXPECT_EQ(shield->life, 100);
}

TEST_F(ShieldWorld, BreakBurstStandsInFrontWithTheShieldsTurn) {
    shield->transform().SetEulerAngles({0, 0, 30});
    // Two full hits of 50 use up the life of 100; the burst must then have taken over the turn of
    // 30 degrees from the shield it replaces.
    Hit(200);
    Hit(200);
    Object* burst = nullptr;
    for (Object* o : w.Roots())
        if (o->name() == "ShieldBreakBurst") burst = o;
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(burst->transform().position().z, -50, 1e-4);
    EXPECT_NEAR(burst->transform().position().x, 0, 1e-3);
    EXPECT_NEAR(burst->transform().eulerAngles().z, 30, 1e-2);
}

}  // namespace
