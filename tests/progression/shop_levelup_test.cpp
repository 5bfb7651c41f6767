// The experience bar and the level-up display with the shop's level table 0, 100, 250: the bar
// at launch, a run that crosses a threshold (the bar fills twice, the display pays the reward
// and shows the next ability), the cap, and the bar's button resting between taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/Floating.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/LevelUpController.h"
#include "progression/ShopController.h"
#include "ui/ExpBarButtonController.h"
#include "ui/UIController.h"

namespace {

// Drives the real level-up display, experience bar and shop through a hand-built interface tree,
// stepping the world frame by frame. The fixture makes a fresh world for each test, and Bar starts
// the routine that fills the bar, pays rewards and opens the display. Tests then advance time and
// read the widgets, the wallet and the back-key listener count, which the display and the
// game-over table share through the UI controller. Timing carries most of the meaning: one fill
// takes about 2 s, so the waits land just before or just after an expected change.
constexpr double kFrame = 1.0 / 64;

class LevelBar : public ::testing::Test {
protected:
    // Builds the whole tree under an inactive root, so components are created only once their
    // neighbours exist. The tests read fields such as levelText, iconImage and lockImage that are
    // never assigned here; the controller finds them in this tree, so keep the object names and
    // nesting when editing.
    void SetUp() override {
        eng::Object* ui = w.CreateObject("UI");
        ui->SetActive(false);  // settings first, then creation
        UI = ui->AddComponent<UIController>();
        eng::Object* shopObject = w.CreateObject("Store", ui);  // not "Shop": that is the window
        shop = shopObject->AddComponent<ShopController>();
        shop->levelExp = {0, 100, 250};
        // One reward fewer than there are thresholds, because level 1 is the start and pays
        // nothing: reaching level 2 pays 50 and level 3 pays 75.
        shop->levelReward = {50, 75};
        eng::Object* group = w.CreateObject("Level", ui);
        eng::Object* o = w.CreateObject("LevelUp", group);
        level = o->AddComponent<LevelUpController>();
        // The sprites have only a name and no image, which is enough because the checks compare
        // names. Entry 0 is shown on reaching level 2, entry 1 on reaching level 3.
        for (int j = 0; j < 2; ++j) level->icons.emplace_back(nullptr, "icon" + std::to_string(j));
        level->iconBackgroundColors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
        level->unlockSprite = {nullptr, "open"};
        level->lockSprite = {nullptr, "closed"};
        eng::Object* helper = w.CreateObject("Helper", o);
        // The second argument is the parent, so nested calls read from the inside out: Image goes
        // under Helper, then Text under Image.
        w.CreateObject("Text", w.CreateObject("Image", helper))->AddComponent<eng::Text>();
        w.CreateObject("LevelUpText", helper);
        eng::Object* rewards = w.CreateObject("Rewards", helper);
        w.CreateObject("Text", w.CreateObject("Stars", rewards))->AddComponent<eng::Text>();
        eng::Object* icon = w.CreateObject("Icon", rewards);
        icon->AddComponent<eng::UiImage>();
        // The resting sprite is named so that a test can tell when closing the display has put it
        // back.
        w.CreateObject("Icon", icon)->AddComponent<eng::UiImage>()->sprite = {nullptr, "plain"};
        w.CreateObject("Lock", icon)->AddComponent<eng::UiImage>();
        w.CreateObject("New", icon);
        w.CreateObject("Shine", rewards);
        eng::Object* bar = w.CreateObject("ExpBar", group);
        bar->AddComponent<Floating>()->constantDirection = {0, -300};
        bar->GetComponent<Floating>()->isConstant = true;
        fill = w.CreateObject("ExpBarCenter", bar)->AddComponent<eng::UiImage>();
        maxSign = w.CreateObject("MaximumLevel", bar);
        current = w.CreateObject("Text", w.CreateObject("Level", w.CreateObject("CurrentLevel", bar)))
                      ->AddComponent<eng::Text>();
        eng::Object* nextLevel = w.CreateObject("NextLevel", bar);
        next = w.CreateObject("Level", nextLevel)->AddComponent<eng::Text>();
        exp = w.CreateObject("Exp", nextLevel)->AddComponent<eng::Text>();
        eng::Object* b = w.CreateObject("Button", ui);
        buttonWidget = b->AddComponent<eng::Button>();
        button = b->AddComponent<ExpBarButtonController>();
        ui->SetActive(true);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Tick(kFrame);
    }
    // Rounds to the nearest whole frame: 2.05 s is 131.2 frames and runs 131, and 0.3 s runs 19.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    // Takes the total experience after the run but the level held before it; the routine works out
    // the levels gained between the two. It runs up to its first wait inside this call, so some
    // effects can be checked without a frame.
    void Bar(int e, int lvl, bool onStart) { level->StartRoutine(level->SetExpBar(e, lvl, onStart)); }
    bool DisplayOpen() const { return level->helper && level->helper->activeSelf(); }

    eng::World w;
    UIController* UI = nullptr;
    ShopController* shop = nullptr;
    LevelUpController* level = nullptr;
    eng::UiImage* fill = nullptr;
    eng::Object* maxSign = nullptr;
    eng::Text *current = nullptr, *next = nullptr, *exp = nullptr;
    eng::Button* buttonWidget = nullptr;
    ExpBarButtonController* button = nullptr;
};

TEST_F(LevelBar, AtLaunchTheBarShowsItsLevelAndShareWithoutAnimating) {
    Bar(150, 2, true);
    Frames(1);
    // Level 2 spans 100 to 250, so 150 experience is 50 of 150, a third of the bar.
    EXPECT_NEAR(fill->fillAmount(), 1.0 / 3, 1e-6);
    EXPECT_EQ(exp->text, "150/250 Exp");
    EXPECT_EQ(current->text, "level\n2");
    EXPECT_EQ(next->text, "level\n3");
    EXPECT_TRUE(level->hasExpFloatedBack) << "no slide at launch";
    EXPECT_FALSE(DisplayOpen());
}

TEST_F(LevelBar, CrossingAThresholdFillsTwiceAndTheLevelUpPaysItsStarsAndShowsTheNextAbility) {
    Bar(90, 1, true);
    Frames(1);
    Bar(110, 1, false);
    EXPECT_FALSE(level->hasExpFloatedBack) << "the bar slides out for the fill";
    // The first fill runs from 0.9 to full and is still under way at 1 s, so the display must not
    // be open yet.
    Seconds(1);
    EXPECT_GT(fill->fillAmount(), 0.9f);
    EXPECT_FALSE(DisplayOpen());
    Seconds(1.05);
    EXPECT_TRUE(DisplayOpen());
    EXPECT_EQ(level->levelText->text, "Level\n2");
    EXPECT_TRUE(level->isLevelUpActive);
    EXPECT_EQ(current->text, "level\n2");
    EXPECT_EQ(next->text, "level\n3");
    Seconds(2.1);
    // The second fill covers only what lies past the threshold: 110 - 100 = 10 out of the 150 that
    // level 2 spans.
    EXPECT_NEAR(fill->fillAmount(), 10.0 / 150, 1e-6) << "the next level's fill";
    EXPECT_EQ(exp->text, "110/250 Exp");
    EXPECT_EQ(shop->stars, 50) << "levelReward[0]";
    Seconds(0.7);
    EXPECT_EQ(level->iconImage->sprite.name, "icon0");
    EXPECT_EQ(level->lockImage->sprite.name, "open");
    EXPECT_EQ(UI->backButtonListenerCount, 0)
        << "the display waits to be closed only once the lock has opened";
    Seconds(1.05);
    EXPECT_EQ(UI->backButtonListenerCount, 1);
    EXPECT_EQ(UI->currentListenerIndex, UIController::kLevelUp);

    // Closing must also undo what the opening animation did to the lock and icon, or the next
    // level-up would start with an open lock and the old ability.
    UI->CloseLevelUp();
    EXPECT_FALSE(DisplayOpen());
    EXPECT_FALSE(level->isLevelUpActive);
    EXPECT_EQ(level->lockImage->sprite.name, "closed");
    EXPECT_EQ(level->lockImage->color.a, 1);
    EXPECT_EQ(level->lockImage->transform().localScale(), level->lockDefaultSize);
    EXPECT_EQ(level->iconImage->sprite.name, "plain");
}

TEST_F(LevelBar, CrossingTwoThresholdsFillsOncePerLevelAndEachLevelUpTakesTheDisplayOverAndPays) {
    shop->levelExp = {0, 100, 250, 450};
    shop->levelReward = {50, 75, 100};
    // The table is replaced after creation, so the cap the display holds is set by hand to match
    // the new last threshold.
    level->maxExp = 450;
    Bar(0, 1, true);
    Frames(1);
    Bar(300, 1, false);
    Seconds(2.05);
    EXPECT_EQ(level->levelText->text, "Level\n2");
    Seconds(2);
    EXPECT_EQ(level->levelText->text, "Level\n3") << "the second level-up, 2 s after the first";
    EXPECT_EQ(current->text, "level\n3");
    EXPECT_EQ(next->text, "level\n4");
    Seconds(2);
    // After two full fills the rest is 300 - 250 = 50 of the 200 between 250 and 450.
    EXPECT_NEAR(fill->fillAmount(), 50.0 / 200, 1e-6);
    EXPECT_EQ(exp->text, "300/450 Exp");
    Seconds(1);
    // The wallet is read a second later than the bar because the second reward is still being
    // counted in; 50 + 75 = 125.
    EXPECT_EQ(shop->stars, 125) << "both rewards, though the first display was taken over";
    EXPECT_EQ(level->iconImage->sprite.name, "icon1");
}

TEST_F(LevelBar, TheCapShowsTheMaximumAndALaterRunAtTheCapNeitherAnimatesNorLevelsUp) {
    Bar(240, 2, true);
    Frames(1);
    Bar(250, 2, false);
    Seconds(2.05);
    EXPECT_TRUE(maxSign->activeSelf());
    EXPECT_EQ(current->text, "level\n3");
    EXPECT_EQ(next->text, "level\nMax");
    EXPECT_TRUE(DisplayOpen()) << "the last level-up";
    EXPECT_FALSE(level->isLevelUpActive) << "no next level to fill";
    Seconds(4);
    UI->CloseLevelUp();
    Frames(2);
    // Both the display and the table must give up the back key first, so that the count of 1 below
    // can come only from the next bar.
    UI->isBackButtonActive = false;  // the table closed by its button
    Frames(2);
    ASSERT_EQ(UI->backButtonListenerCount, 0);

    Bar(250, 3, false);
    Frames(1);
    EXPECT_EQ(UI->backButtonListenerCount, 1) << "the table's back key at once";
    EXPECT_EQ(UI->currentListenerIndex, UIController::kGameOverTable);
    Frames(1);
    EXPECT_EQ(fill->fillAmount(), 1);
    EXPECT_EQ(next->text, "level\nmax");
    EXPECT_FALSE(DisplayOpen());
    // The bar went out for this run and comes back after 5 s of real time.
    EXPECT_FALSE(level->hasExpFloatedBack);
    Seconds(5.1);
    EXPECT_TRUE(level->hasExpFloatedBack);
}

TEST_F(LevelBar, TheBarsButtonIgnoresASecondTapWithinItsRest) {
    button->TaskOnClick();
    EXPECT_FALSE(level->hasExpFloatedBack);
    EXPECT_FALSE(buttonWidget->interactable());
    Seconds(0.3);
    EXPECT_FALSE(buttonWidget->interactable()) << "a second tap here finds it off";
    Seconds(0.35);
    // The two waits add up to 41 frames, about 0.64 s, which puts the end of the rest between 0.3
    // s and that.
    EXPECT_TRUE(buttonWidget->interactable());
    button->TaskOnClick();
    EXPECT_TRUE(level->hasExpFloatedBack) << "the second tap slides it back";
}

}  // namespace
