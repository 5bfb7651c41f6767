// The life bar: its colours, the start gesture held and abandoned, damage flashes that drop the
// reports coming in meanwhile, the refill, the end of a run and the revival.
#include <gtest/gtest.h>

#include "platform/Object.h"
#include "platform/ui/UiImage.h"
#include "player_fixture.h"
#include "support/param_names.h"

namespace playertest {
namespace {

// Follows the life bar from the hidden menu state through the held start gesture, hits, refills,
// the end of a run and a revival. The colour functions are checked alone from tables; the other
// tests start the bar's routines, play time forward and read fill, colour and flags. A hit's
// flash, a refill and a revival waiting for its refill each block new reports, and a blocked
// report is lost, not queued. Several waits therefore run just past the end of a phase before the
// next report.
struct ColorCase {
    float f;
    float r, g;
};
class LifeColours : public ::testing::TestWithParam<ColorCase> {};

TEST_P(LifeColours, GreenAtFullYellowAtHalfRedNearZero) {
    const eng::Color c = HealthBarController::LifeColor(GetParam().f);
    EXPECT_FLOAT_EQ(c.r, GetParam().r);
    EXPECT_FLOAT_EQ(c.g, GetParam().g);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 1);
}
// Both channels are twice a share, capped at 1: green of the life left, red of the life lost. At
// 0.75 red is 2 x 0.25 = 0.5 and green is full.
INSTANTIATE_TEST_SUITE_P(Table, LifeColours,
                         ::testing::Values(ColorCase{1, 0, 1}, ColorCase{0.75f, 0.5f, 1},
                                           ColorCase{0.5f, 1, 1}, ColorCase{0.25f, 1, 0.5f},
                                           ColorCase{0.05f, 1, 0.1f}, ColorCase{0, 1, 0}),
                         [](const auto& i) { return testsupport::Name("Life", i.param.f); });

TEST(GestureColours, RedTurnsYellowOverTheFirstHalfThenGreenerOverTheSecond) {
    struct Row {
        float t, r, g;
    };
    // With a length of 2, green rises with t up to 1. Red then drops by half the time past the
    // middle, so 1.5 gives 0.75 and 1.99 gives 0.505. The gesture thus ends at yellow-green, and
    // pure green comes only with the living bar.
    for (Row row :
         {Row{0, 1, 0}, Row{0.5f, 1, 0.5f}, Row{1, 1, 1}, Row{1.5f, 0.75f, 1}, Row{1.99f, 0.505f, 1}}) {
        const eng::Color c = HealthBarController::GestureColor(row.t, 2);
        EXPECT_NEAR(c.r, row.r, 1e-5f) << row.t;
        EXPECT_NEAR(c.g, row.g, 1e-5f) << row.t;
    }
}

class LifeBar : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        Begin();
    }
    bool PartsShown() const { return bar->stroke->activeSelf() && bar->hearth->object().activeSelf(); }
    // Not the negation of PartsShown: with just one of the two parts active both are false, so a
    // half-hidden bar fails either check.
    bool PartsHidden() const { return !bar->stroke->activeSelf() && !bar->hearth->object().activeSelf(); }
    eng::Color HeartColor() const { return bar->hearth->color; }
};

TEST_F(LifeBar, IsHiddenInTheMenu) {
    EXPECT_EQ(bar->fill(), 0);
    EXPECT_TRUE(PartsHidden());
    EXPECT_FALSE(bar->isAlive);
}

TEST_F(LifeBar, TheHeldGestureFillsTheBarOverTwoSecondsToAGreenLivingBar) {
    bar->StartRoutine(bar->CreatePlayer(2));
    EXPECT_TRUE(PartsShown());
    EXPECT_TRUE(bar->isPressed);
    Play(1);
    EXPECT_NEAR(bar->fill(), 0.5f, 0.01f);
    EXPECT_NEAR(bar->color().g, 1, 0.02f);
    EXPECT_EQ(HeartColor(), bar->color());
    // One frame beyond the two seconds, for the routine to see that its time is over.
    Play(1 + 1.0 / 64);
    EXPECT_TRUE(bar->isAlive);
    EXPECT_FALSE(bar->gameOver);
    EXPECT_EQ(bar->fill(), 1);
    EXPECT_EQ(bar->color(), (eng::Color{0, 1, 0, 1}));
    EXPECT_EQ(HeartColor(), bar->color());
}

TEST_F(LifeBar, AGestureAbandonedAfterOneSecondEndsEmptyRedAndHidden) {
    bar->StartRoutine(bar->CreatePlayer(2));
    Play(1);
    bar->Released();
    Frames(1);
    EXPECT_EQ(bar->fill(), 0);
    EXPECT_EQ(bar->color(), (eng::Color{1, 0, 0, 1}));
    EXPECT_TRUE(PartsHidden());
    EXPECT_FALSE(bar->isAlive);
    // Longer than the second that was left of the gesture, so a routine still running would have
    // filled the bar by now.
    Play(2);
    EXPECT_EQ(bar->fill(), 0);
}

TEST_F(LifeBar, AHitFlashesWhiteForATenthThenShowsItsFractionAndAHitMeanwhileIsDropped) {
    Gesture();
    bar->SetHealthBar(0.8f);
    EXPECT_EQ(bar->color(), eng::Color::White());
    // The fill keeps its old value during the flash and moves only when the flash ends.
    EXPECT_EQ(bar->fill(), 1);
    Play(0.05);
    bar->SetHealthBar(0.6f);  // during the flash: not shown
    // 0.12 s since the first hit, just past the tenth of a second.
    Play(0.07);
    EXPECT_FLOAT_EQ(bar->fill(), 0.8f);
    EXPECT_EQ(bar->color(), HealthBarController::LifeColor(0.8f));
    // Had the second report been queued, its 0.6 would show by now.
    Play(0.2);
    EXPECT_FLOAT_EQ(bar->fill(), 0.8f);
    bar->SetHealthBar(0.5f);  // the next report catches up
    Play(0.12);
    EXPECT_FLOAT_EQ(bar->fill(), 0.5f);
    EXPECT_EQ(HeartColor(), HealthBarController::LifeColor(0.5f));
}

TEST_F(LifeBar, ARefillRisesLinearlyFromThePresentFillToFullInOneSecond) {
    Gesture();
    bar->SetHealthBar(0.3f);
    // Lets the flash finish, so the refill starts from 0.3 and not from the full bar still shown
    // during it.
    Play(0.15);
    bar->StartRoutine(bar->FillLife());
    EXPECT_EQ(bar->color(), (eng::Color{0, 1, 0, 1}));
    for (double t : {0.25, 0.5, 0.75}) {
        Play(0.25);
        // From 0.3 the missing 0.7 comes in evenly: 0.475 after a quarter of a second, 0.65 after
        // a half and 0.825 after three quarters.
        EXPECT_NEAR(bar->fill(), 0.3f + 0.7f * t, 0.02f) << t;
        bar->SetHealthBar(0.1f);  // a hit while it shows: dropped
    }
    Play(0.25 + 1.0 / 64);
    EXPECT_EQ(bar->fill(), 1);
    EXPECT_FALSE(bar->isGreen);
    EXPECT_EQ(bar->color(), (eng::Color{0, 1, 0, 1}));
}

TEST_F(LifeBar, TheRunsEndStopsARefillAndHidesTheBar) {
    Gesture();
    bar->SetHealthBar(0.3f);
    Play(0.15);
    bar->StartRoutine(bar->FillLife());
    Play(0.3);
    bar->GameOver();
    // The refill had 0.7 s to go, so one left running would have filled the bar again within this
    // second.
    Play(1);
    EXPECT_EQ(bar->fill(), 0);
    EXPECT_TRUE(PartsHidden());
    EXPECT_FALSE(bar->isGreen);
}

TEST_F(LifeBar, AfterOneMoreChanceReportsWaitForTheRevivalsRefill) {
    Gesture();
    // No time passes between this hit, the end and the revival, so the flash is still pending when
    // the bar comes back to life.
    bar->SetHealthBar(0);
    bar->GameOver();
    bar->OneMoreChance();
    EXPECT_TRUE(PartsShown());
    EXPECT_TRUE(bar->isAlive);
    bar->SetHealthBar(0.4f);
    Play(0.2);
    EXPECT_EQ(bar->fill(), 0);  // dropped
    bar->StartRoutine(bar->FillLife());
    Play(1.05);
    EXPECT_EQ(bar->fill(), 1);
    bar->SetHealthBar(0.4f);
    Play(0.12);
    EXPECT_FLOAT_EQ(bar->fill(), 0.4f);
}

TEST_F(LifeBar, TheDriversPressStartsARunWhenHeldAndNothingWhenReleased) {
    ASSERT_EQ(world.ApplyTestSetting("healthbar.press", "1"), 0);
    Play(1);
    ASSERT_EQ(world.ApplyTestSetting("healthbar.release", "1"), 0);
    // The press is 2.5 s old by the end of this wait, more than the gesture needs, so only the
    // release explains the missing player.
    Play(1.5);
    EXPECT_EQ(Player(), nullptr);
    ASSERT_EQ(world.ApplyTestSetting("healthbar.press", "1"), 0);
    // The second press needs its full two seconds; the first one's second does not count towards
    // it.
    Play(2 + 2.0 / 64);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(bar->isAlive);
    EXPECT_EQ(world.ApplyTestSetting("healthbar.press", "yes"), 2);
}

}  // namespace
}  // namespace playertest
