// The body's life: damage with its spread and what each enemy type is charged, burning, refills,
// death with and without quitting, and the one revival.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "player/PlayerExplosionController.h"
#include "player_fixture.h"

namespace playertest {
namespace {

// Checks how the body loses and regains life, in a run started after the gesture. Tests set `life`
// directly, then hit the body with LifeLoss, burn it or refill it, and compare the life with the
// charge per enemy type in `damageTaken`, the bar's fill and the results. A hit's size is random,
// so exact checks first ask NextDealt, which must come right before the hit.
class PlayerLife : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        Begin();
        Gesture();
        p = StartRun();
        ASSERT_NE(p, nullptr);
        Frames(1);
        calls.clear();
    }
    /// What the world's generator will draw next for a hit of `damage`.
    float NextDealt(float damage) {
        // Drawing from a copy leaves the world's generator where it was, so the hit then draws the
        // same number. Another draw in between would break the match. A damage of 10 gives a value
        // from 7.5 to 12.5.
        eng::Random copy = world.random();
        return copy.Range(0.75f * damage, 1.25f * damage);
    }
    PlayerController* p = nullptr;
};

// ---------------------------------------------------------------- damage

TEST_F(PlayerLife, HitsTakeThreeToFiveQuartersAndChargeTheTypeWhatLifeCouldAbsorb) {
    struct Row {
        const char* name;
        float lifeBefore, damage;
        int ID;
    };
    // The last one is the fatal one.
    for (const Row& c :
         {Row{"full life, a hit of 10", 40, 10, 4}, Row{"type 0", 30, 2, 0}, Row{"type 10", 30, 2, 10},
          Row{"no type", 30, 2, -1}, Row{"a type out of range", 30, 2, 11}, Row{"no damage", 30, 0, 3},
          Row{"five left, a hit of 8", 5, 8, 7}}) {
        // One body serves all the rows, so life, charges and the combo flag are set anew each
        // time. The fatal row has to stay last, because a dead body ignores further hits.
        SCOPED_TRACE(c.name);
        p->life = c.lifeBefore;
        p->damageTaken.assign(11, 0.0f);
        p->comboBreaked = false;
        const float dealt = NextDealt(c.damage);
        p->LifeLoss(c.damage, c.ID);
        EXPECT_GE(dealt, 0.75f * c.damage);
        EXPECT_LE(dealt, 1.25f * c.damage);
        // Life is not clamped at zero: a hit of 8 deals 6 to 10, so five left ends between -1 and
        // -5, while the type is charged just the 5 that were there.
        EXPECT_FLOAT_EQ(p->life, c.lifeBefore - dealt);
        std::vector<float> expected(11, 0.0f);
        // Only types 0 to 10 have a slot; -1 and 11 cost life all the same but are charged to
        // nobody.
        if (c.ID >= 0 && c.ID <= 10) expected[static_cast<std::size_t>(c.ID)] = std::min(dealt, c.lifeBefore);
        EXPECT_EQ(p->damageTaken, expected);
        EXPECT_TRUE(p->comboBreaked);
        EXPECT_EQ(p->isFollowing, p->life > 0);
    }
}

TEST_F(PlayerLife, AHitOfTenSpreadsOverItsWholeRange) {
    float lo = 1e9f, hi = -1e9f;
    // The range is 5 wide and each end zone 0.2, or 4 % of it. With evenly spread draws, the
    // chance that 300 of them miss one zone is about 5 in a million.
    for (int i = 0; i < 300; ++i) {
        p->life = 40;
        p->LifeLoss(10, 1);
        lo = std::min(lo, 40 - p->life);
        hi = std::max(hi, 40 - p->life);
    }
    EXPECT_GE(lo, 7.5f);
    EXPECT_LT(lo, 7.7f);
    EXPECT_LE(hi, 12.5f);
    EXPECT_GT(hi, 12.3f);
}

TEST_F(PlayerLife, FiveLeftAndAHitOfEightChargesFiveAndEndsTheRunWithIt) {
    p->life = 5;
    // Even the weakest hit of 8 deals 6, so five left is fatal whatever is drawn.
    p->LifeLoss(8, 6);
    EXPECT_FLOAT_EQ(p->damageTaken[6], 5);
    EXPECT_FALSE(p->isFollowing);
    GameSeconds(0.75);  // the death slow motion
    GameSeconds(0.1);
    ASSERT_EQ(results->fills.size(), 1u);
    EXPECT_FLOAT_EQ(results->fills[0].damage[6], 5);
}

TEST_F(PlayerLife, LifeExactlyZeroEndsTheRunAndASecondHitInTheFrameIsIgnored) {
    const float dealt = NextDealt(3);
    // Life is set to the very number the hit will draw, so the subtraction gives exactly 0 and the
    // border case does not depend on luck.
    p->life = dealt;
    p->LifeLoss(3, 2);
    EXPECT_EQ(p->life, 0);
    EXPECT_FALSE(p->isFollowing);
    EXPECT_EQ(gc->ScreenState(), std::string("dying"));
    const std::vector<float> charged = p->damageTaken;
    p->LifeLoss(3, 2);
    EXPECT_EQ(p->life, 0);
    EXPECT_EQ(p->damageTaken, charged);
    EXPECT_EQ(Count("audio.GameOver"), 1);
}

TEST_F(PlayerLife, DamageThatIsNoNumberOrNegativeChangesNothing) {
    // NaN fails every ordered comparison, so a plain check for damage below zero would let it
    // through; a negative hit would otherwise add life.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5.0f}) {
        p->LifeLoss(bad, 1);
        EXPECT_EQ(p->life, 40);
        EXPECT_EQ(p->damageTaken, std::vector<float>(11, 0.0f));
    }
}

TEST_F(PlayerLife, EachHitTellsTheBarItsFraction) {
    const float dealt = NextDealt(8);
    p->LifeLoss(8, 1);
    Play(0.2);
    EXPECT_FLOAT_EQ(bar->fill(), (40 - dealt) / 40);
}

// ---------------------------------------------------------------- burning

TEST_F(PlayerLife, ABurnCostsAboutOneLifeOverOneSecondAndStartsTheFire) {
    for (auto& fire : p->fireParticles()) ASSERT_FALSE(fire->isEmitting());
    // Without this, an empty list would let both loops over the fires pass without checking
    // anything.
    ASSERT_FALSE(p->fireParticles().empty());
    p->TriggerBurn(5);
    EXPECT_TRUE(p->isBurning);
    for (auto& fire : p->fireParticles()) EXPECT_TRUE(fire->isEmitting());
    Play(0.9);
    EXPECT_TRUE(p->isBurning);
    Play(0.2);
    EXPECT_FALSE(p->isBurning);
    EXPECT_LE(p->burnTime, 0);
    // Each frame's share is spread by a quarter either way: about one life in all.
    EXPECT_NEAR(40 - p->life, 1.0f, 0.1f);
    // Many small shares are added on one side and subtracted on the other, so the two sums may
    // differ by float rounding.
    EXPECT_NEAR(p->damageTaken[5], 40 - p->life, 1e-4f);
}

// The molten lead starts the burn routine at every physics step while the body is in it.
struct Lead : eng::Component {
    eng::Ref<PlayerController> body;
    bool touching = true;
    void FixedUpdate() override {
        if (touching && body) body->StartRoutine(body->Burn(9));
    }
};

TEST_F(PlayerLife, ABurnRenewedEveryStepGoesOnAndEndsAboutASecondAfterContact) {
    auto* lead = world.CreateObject("Lead")->AddComponent<Lead>();
    lead->body = p;
    Play(3);
    EXPECT_TRUE(p->isBurning);
    EXPECT_GT(p->burnTime, 0.9f);  // renewal outruns the countdown by the steps' share
    lead->touching = false;
    // The remaining time is read, not assumed, and the checks stand about 0.05 s on either side of
    // it.
    const float left = p->burnTime;
    Play(left - 0.05);
    EXPECT_TRUE(p->isBurning);
    Play(0.1);
    EXPECT_FALSE(p->isBurning);
}

TEST_F(PlayerLife, ABurnAfterDeathTakesNothing) {
    p->TriggerBurn(1);
    // A frame's share of the burn is about 1/64, at least 0.0117 after the spread, so 0.001 of
    // life is gone with the first share.
    p->life = 0.001f;
    Frames(5);
    EXPECT_LE(p->life, 0);
    EXPECT_FALSE(p->isFollowing);
    const std::vector<float> charged = p->damageTaken;
    Frames(10);
    EXPECT_EQ(p->damageTaken, charged);
}

// ---------------------------------------------------------------- refill

TEST_F(PlayerLife, ARefillGivesFullLifeTheBarsRefillTheFlashAndTheSound) {
    p->life = 11;
    p->FillLife(true);
    EXPECT_EQ(p->life, 40);
    EXPECT_TRUE(bar->isGreen);
    EXPECT_EQ(Count("ui.FillLife"), 1);
    EXPECT_EQ(Count("audio.PlaySound"), 1);
    // Without the flag the refill leaves the flash out, so the count stays at 1.
    p->FillLife(false);
    EXPECT_EQ(Count("ui.FillLife"), 1);
}

TEST_F(PlayerLife, AQuitDuringARefillLeavesTheBarShowingTheNextRunsDamage) {
    p->life = 20;
    p->FillLife(false);  // a health pack
    // Quits while the bar is still busy with its refill, so that the refill has to end without its
    // body.
    Play(0.3);
    gc->PauseGame();
    p->Die(true);
    gc->ResumeGame();
    Frames(1);
    EXPECT_EQ(Player(), nullptr);  // a quit removes the body at once
    bar->GameOver();               // the screen flow, at the run's end
    Play(1.5);
    EXPECT_FALSE(bar->isGreen);

    Gesture();
    PlayerController* next = StartRun();
    ASSERT_NE(next, nullptr);
    next->LifeLoss(8, 1);
    Play(0.2);
    EXPECT_LT(next->life, 40);
    // The bar must follow the new body's life; a refill left over from the last run would show
    // another value.
    EXPECT_FLOAT_EQ(bar->fill(), next->life / 40);
}

}  // namespace
}  // namespace playertest
