// The knight's shield counter (the breaking hit kills the knight, a dash makes it immune) and the
// shadow it leaves under ability 9.
#include <gtest/gtest.h>

#include <string>

#include "knight_rig.h"
#include "platform/Resources.h"
#include "support/content_folder.h"
#include "support/param_names.h"

using namespace eng;
using namespace knight_test;

namespace {

struct KnightShieldWorld : ::testing::Test {
    World w;
    SoundLog* sounds = nullptr;
    PlayerProbe* player = nullptr;
    KnightRig k;

    void Build(float timeFactor = 0, int abilityIndex = -1) {
        sounds = MakeSoundHub(w);
        PhysicsWorld::Of(w).IgnoreLayerCollision(12, 18);
        MakeFloor(w, 0);
        player = MakePlayer(w, {-200, 40});
        // In range from the start, so it stands still behind its shield.
        k = MakeKnight(w, {0, 10}, 300);
        k.knight->timeFactor = timeFactor;
        k.knight->abilityIndex = abilityIndex;
        if (const Template* shadow = w.resources().Get<Template>("ShadowAbilityDebris"))
            k.knight->shadowAbilityDebris = TemplateRef(shadow, "ShadowAbilityDebris");
        Steps(w, 1);
    }
    auto* PlayerBody() { return player->object().GetComponent<RigidBody2D>(); }
    /// The player flies into the shield (in front of the knight, to its left) and back out.
    void HitShield(float speed = 200) {
        PlayerBody()->SetVelocity({speed, 0});
        player->transform().SetPosition({-15, 10, 0});
        Steps(w, 1);
        PlayerBody()->SetVelocity({0, 0});
        player->transform().SetPosition({-200, 40, 0});
        Steps(w, 1);
    }
    /// The player smashes into the knight's body from above.
    void Smash() {
        PlayerBody()->SetVelocity({0, -150});
        player->transform().SetPosition({0, 26, 0});
        Steps(w, 2);
    }
};

struct BreakCase {
    float timeFactor;
    int hitsToBreak;
};

class KnightShieldCounter : public KnightShieldWorld, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(KnightShieldCounter, TheBreakingHitKillsTheKnightAsAPlayersKill) {
    const BreakCase c = GetParam();
    Build(c.timeFactor);
    Ref<Object> shield = &k.shield->object();
    Ref<Object> sword = &k.sword->object();
    for (int i = 1; i < c.hitsToBreak; ++i) {
        HitShield();
        ASSERT_TRUE(shield) << "broke on hit " << i;
        EXPECT_FALSE(k.knight->isHit);
    }
    HitShield();
    EXPECT_FALSE(shield);
    EXPECT_TRUE(k.knight->isHit);
    EXPECT_TRUE(k.knight->isDead);
    EXPECT_EQ(sounds->Count("ShieldHit"), c.hitsToBreak);
    EXPECT_EQ(sounds->Count("ShieldBreak"), 1);
    // The sword falls off the dying knight; the shield was not dropped first, it shattered.
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(TimeFactors, KnightShieldCounter,
                         ::testing::Values(BreakCase{0, 2}, BreakCase{1, 4}),
                         [](const auto& i) { return testsupport::Name("TimeFactor", i.param.timeFactor); });

TEST_F(KnightShieldWorld, ShieldIsImmuneFromTheDashUntilHalfASecondAfterIt) {
    Build();
    k.knight->OnAnimationEvent("PreparetoAttack");
    // The player far above, so the dash goes on until it is stopped.
    player->transform().SetPosition({-200, 300, 0});
    k.knight->OnAnimationEvent("StartAttack");
    ASSERT_TRUE(k.shield->isImmortal);
    k.knight->gameOver = true;  // the dash ends at its next frame
    Steps(w, 2);
    ASSERT_FALSE(k.sword->canAttack);
    // Still immune for 0.5 s, wherever the knight is now.
    const Vec3 at = k.shield->transform().position();
    PlayerBody()->SetVelocity({200, 0});
    player->transform().SetPosition({at.x - 5, at.y, 0});
    Steps(w, 1);
    player->transform().SetPosition({-200, 300, 0});
    EXPECT_EQ(k.shield->life, 100);
    Steps(w, 26);
    EXPECT_FALSE(k.shield->isImmortal);
}

// ---- ability 9 ----

TEST(KnightShadowFlag, OnlyAbility9MarksTheKnight) {
    for (int ability : {-1, 1, 8, 9, 10}) {
        World w;
        MakePlayer(w, {100, 100});
        KnightRig k = MakeKnight(w, {0, 10});
        k.knight->abilityIndex = ability;
        Steps(w, 1);
        EXPECT_EQ(k.knight->isShadowAbilityActive, ability == 9) << "ability " << ability;
    }
}

TEST_F(KnightShieldWorld, WithoutTheShadowsTemplateTheKnightFallsAsABody) {
    Build(0, 9);
    ASSERT_TRUE(k.knight->isShadowAbilityActive);
    k.knight->shadowAbilityDebris = {};  // the shipped content has one
    Ref<Object> knight = &k.root();
    Smash();
    ASSERT_TRUE(knight);
    EXPECT_TRUE(k.knight->isDead);
}

/// A content folder holding the shadow's template, so the ability has something to leave.
struct KnightShadowContent : KnightShieldWorld {
    testsupport::ContentFolder content;
    void SetUp() override {
        content.Write("templates/ShadowAbilityDebris.json", R"({"name": "ShadowAbilityDebris"})");
        w.SetResources(std::make_unique<Resources>(content.root(), &w));
    }
    Object* Shadow() {
        for (Object* o : w.Roots())
            if (o->name() == "ShadowAbilityDebris") return o;
        return nullptr;
    }
};

TEST_F(KnightShadowContent, TheSmashedKnightVanishesIntoItsShadow) {
    Build(0, 9);
    Ref<Object> knight = &k.root();
    const Vec3 at = k.root().transform().position();
    Smash();
    EXPECT_FALSE(knight);
    Object* shadow = Shadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_NEAR(shadow->transform().position().x, at.x, 3);
    EXPECT_NEAR(shadow->transform().position().y, at.y, 3);
}

TEST_F(KnightShadowContent, ABodyKilledOtherwiseLeavesNoShadowWhenTouched) {
    Build(0, 9);
    Ref<Object> knight = &k.root();
    k.knight->TriggerDie();
    Steps(w, 1);
    Smash();
    EXPECT_TRUE(knight);
    EXPECT_EQ(Shadow(), nullptr);
}

TEST_F(KnightShadowContent, WithoutAbility9TheSmashLeavesNoShadow) {
    Build(0, 1);
    Ref<Object> knight = &k.root();
    Smash();
    EXPECT_TRUE(knight);
    EXPECT_EQ(Shadow(), nullptr);
}

}  // namespace
