// The knight's attack: the wind-up on its own channel, the dash's arming, force and end when it
// passes the player, and the landing that sends it running again.
#include <gtest/gtest.h>

#include <cmath>

#include "knight_rig.h"
#include "support/param_names.h"

using namespace eng;
using namespace knight_test;

namespace {

struct KnightWorld : ::testing::Test {
    World w;
    SoundLog* sounds = MakeSoundHub(w);
    PlayerProbe* player = nullptr;
    KnightRig k;

    void Build(Vec2 knightAt, Vec2 playerAt, float timeFactor = 0, int attackRange = 100) {
        // The arena's rule that matters here: a leap passes through the player.
        PhysicsWorld::Of(w).IgnoreLayerCollision(12, 18);
        MakeFloor(w, 0);
        player = MakePlayer(w, playerAt);
        k = MakeKnight(w, knightAt, attackRange);
        k.knight->timeFactor = timeFactor;
    }
    /// Runs frames until the knight may attack (1 s after start-up), then winds up as its attack
    /// animation would.
    void UntilWindUp() {
        for (int i = 0; i < 80 && !k.knight->canAttack; ++i) Steps(w, 1);
        ASSERT_TRUE(k.knight->canAttack);
        k.knight->OnAnimationEvent("PreparetoAttack");
        ASSERT_TRUE(k.knight->canKnightAttack);
    }
    Vec2 KnightPos() const { return k.root().transform().position().xy(); }
};

// ---- the wind-up ----

class KnightWindUp : public KnightWorld, public ::testing::WithParamInterface<float> {};

TEST_P(KnightWindUp, SpeedsAnimationAndItsOwnSoundWithTheDifficulty) {
    const float tf = GetParam();
    // A channel made earlier elsewhere in the scene, which a scene-wide search would find first.
    auto* music = w.CreateObject("Music")->AddComponent<AudioSource>();
    Build({0, 10}, {20, 10}, tf, 30);
    Steps(w, 1);
    EXPECT_FLOAT_EQ(k.shield->maxDamage, 50 - 25 * tf);
    EXPECT_EQ(k.shield->maxCollisionPower, 0);  // copied before the knight set its own
    EXPECT_EQ(k.knight->maxCollisionPower, 300);

    UntilWindUp();
    auto* channel = k.root().GetComponent<AudioSource>();
    EXPECT_EQ(k.knight->audioSource.get(), channel);
    EXPECT_FLOAT_EQ(k.root().GetComponent<Animator>()->speed, 4 * tf + 1);
    EXPECT_FLOAT_EQ(channel->pitch, 4 * tf + 1);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(channel->clip.name, "KnightWindUp");
    EXPECT_FLOAT_EQ(music->pitch, 1);
    EXPECT_FALSE(music->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(TimeFactors, KnightWindUp, ::testing::Values(0.0f, 0.5f, 1.0f),
                         [](const auto& i) { return testsupport::Name("TimeFactor", i.param); });

// ---- the dash ----

class KnightDash : public KnightWorld, public ::testing::WithParamInterface<float> {};

TEST_P(KnightDash, ArmsTheSwordAndLeapsWithAForceScaledByTheDifficulty) {
    const float tf = GetParam();
    Build({0, 10}, {60, 40}, tf);
    UntilWindUp();
    k.knight->OnAnimationEvent("StartAttack");

    EXPECT_TRUE(k.knight->hasFirstAttacked);
    EXPECT_FALSE(k.knight->canRun);
    EXPECT_TRUE(k.sword->canAttack);
    EXPECT_TRUE(k.shield->isImmortal);
    EXPECT_EQ(sounds->Count("KnightDash"), 1);
    EXPECT_EQ(k.body->gravityScale(), 0);
    EXPECT_EQ(k.root().layer(), 18);  // through the player
    EXPECT_TRUE(k.knight->trail->emitting);
    ASSERT_GE(k.knight->swordParticles.size(), 2u);
    EXPECT_TRUE(k.knight->swordParticles[0]->isPlaying());
    EXPECT_TRUE(k.knight->swordParticles[1]->isPlaying());

    Steps(w, 1);
    // One step of the force 4 x (0.25 tf + 1) x 2000 on a body of mass 1.
    const Vec2 v = k.body->velocity();
    const float expected = 4 * (0.25f * tf + 1) * 2000 * 0.02f;
    EXPECT_NEAR(v.Length(), expected, expected * 0.02f);
    EXPECT_NEAR(v.x * 30 - v.y * 60, 0, expected * 0.02f * 60);  // straight at (60, 30)
}

INSTANTIATE_TEST_SUITE_P(TimeFactors, KnightDash, ::testing::Values(0.0f, 1.0f),
                         [](const auto& i) { return testsupport::Name("TimeFactor", i.param); });

TEST_F(KnightWorld, DashEndsTheFrameAfterItPassesThePlayerOnEitherAxis) {
    Build({0, 10}, {60, 40});
    UntilWindUp();
    k.knight->OnAnimationEvent("StartAttack");
    player->transform().SetPosition({60, 300, 0});  // far above: only x can be passed
    int passedAt = -1, endedAt = -1;
    for (int frame = 0; frame < 60 && endedAt < 0; ++frame) {
        Steps(w, 1);
        if (passedAt < 0 && KnightPos().x >= 60) passedAt = frame;
        if (!k.sword->canAttack) endedAt = frame;
    }
    ASSERT_GE(passedAt, 0);
    ASSERT_GE(endedAt, passedAt);
    EXPECT_LE(endedAt, passedAt + 1);
    EXPECT_LT(KnightPos().y, 300);
    EXPECT_FALSE(k.knight->canKnightAttack);
    EXPECT_EQ(k.body->gravityScale(), 1);
    EXPECT_NEAR(k.body->velocity().Length(), 100, 1);
    EXPECT_FALSE(k.knight->swordParticles[0]->isPlaying());
    // The shield stays immune and the trail glows for half a second more.
    EXPECT_TRUE(k.shield->isImmortal);
    EXPECT_TRUE(k.knight->trail->emitting);
    Steps(w, 26);
    EXPECT_FALSE(k.shield->isImmortal);
    EXPECT_FALSE(k.knight->trail->emitting);
}

TEST_F(KnightWorld, DashEndsWhenThePlayerIsGone) {
    Build({0, 10}, {60, 40});
    UntilWindUp();
    k.knight->OnAnimationEvent("StartAttack");
    Steps(w, 2);
    ASSERT_TRUE(k.sword->canAttack);
    w.Destroy(&player->object());
    Steps(w, 3);
    EXPECT_FALSE(k.sword->canAttack);
    EXPECT_EQ(k.body->gravityScale(), 1);
}

// A player hovering above a balcony, the knight below it: the dash hits the balcony's underside
// and can never pass the player. It must not hang there weightless and armed for the rest of the run.
TEST_F(KnightWorld, DashStoppedUnderABalconyEndsAndTheKnightFallsBack) {
    MakeFloor(w, 60, -100, 100, "Platform");  // underside at y = 50
    Build({0, 10}, {-0.5f, 150});
    UntilWindUp();
    k.knight->OnAnimationEvent("StartAttack");
    Steps(w, 10);
    ASSERT_GT(KnightPos().y, 30) << "the dash should have reached the balcony";
    ASSERT_LT(KnightPos().y, 50);
    Steps(w, 40);
    EXPECT_FALSE(k.sword->canAttack);
    EXPECT_FALSE(k.knight->canKnightAttack);
    EXPECT_EQ(k.body->gravityScale(), 1);
    Steps(w, 50);
    EXPECT_LT(KnightPos().y, 12) << "back on the floor";
    EXPECT_NEAR(KnightPos().x, 0, 5) << "a stalled dash flings the knight nowhere";
}

struct RefusedCase {
    bool windUp;
    bool gameOver;
};

class KnightDashRefused : public KnightWorld, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(KnightDashRefused, NeedsAWindUpAndARunThatGoesOn) {
    const RefusedCase c = GetParam();
    Build({0, 10}, {200, 40}, 0, 30);  // out of range: no wind-up of its own
    Steps(w, 5);
    if (c.windUp) k.knight->OnAnimationEvent("PreparetoAttack");
    k.knight->gameOver = c.gameOver;
    k.knight->OnAnimationEvent("StartAttack");
    EXPECT_FALSE(k.knight->hasFirstAttacked);
    EXPECT_FALSE(k.sword->canAttack);
    EXPECT_EQ(k.root().layer(), 11);
    EXPECT_EQ(sounds->Count("KnightDash"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnightDashRefused,
                         ::testing::Values(RefusedCase{false, false}, RefusedCase{true, true}),
                         [](const auto& i) {
                             return testsupport::Name("WindUp", i.param.windUp, "GameOver", i.param.gameOver);
                         });

// ---- landing ----

struct LandingCase {
    const char* name;
    Vec2 player;
    bool onPlatform;
};

class KnightLanding : public KnightWorld, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(KnightLanding, RunsAgainHalfASecondAfterLanding) {
    const LandingCase c = GetParam();
    if (c.onPlatform) MakeFloor(w, 45, 80, 260, "Platform");
    Build({0, 10}, c.player);
    const int order = k.root().GetComponentInChildren<SpriteRenderer>()->sortingOrder;
    UntilWindUp();
    k.knight->OnAnimationEvent("StartAttack");
    ASSERT_TRUE(k.knight->hasAttacked);
    int landedAt = -1;
    for (int frame = 0; frame < 150 && landedAt < 0; ++frame) {
        Steps(w, 1);
        if (!k.knight->hasAttacked) landedAt = frame;
    }
    ASSERT_GE(landedAt, 0) << "never landed";
    EXPECT_TRUE(k.knight->canRun);
    // Still on the dash's layer: from now on only its shield brings it down.
    EXPECT_EQ(k.root().layer(), 18);
    EXPECT_FLOAT_EQ(k.root().GetComponent<Animator>()->speed, 1);
    EXPECT_EQ(k.root().GetComponentInChildren<SpriteRenderer>()->sortingOrder, order);
    if (c.onPlatform) {
        EXPECT_GT(KnightPos().y, 45);
    }
    EXPECT_FALSE(k.knight->isRunning);
    Steps(w, 27);
    EXPECT_TRUE(k.knight->isRunning);
    const Vec3 pivot = k.root().Find("TestBody_Body/RotateHelper")->transform().localEulerAngles();
    EXPECT_NEAR(pivot.z, 45, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnightLanding,
                         ::testing::Values(LandingCase{"FromTheAir", {60, 40}, false},
                                           LandingCase{"AlongTheFloor", {60, 8}, false},
                                           LandingCase{"OnABalcony", {60, 60}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
