// The end of a run's one-more-chance offer, with a stand-in ad bridge: shown for 0.8 s of game
// time when a video is ready, never after a quit, and once a run.
#include <gtest/gtest.h>

#include "ads/AdController.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "ui/UIController.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Ads : AdController {
    bool ready = true;
    bool IsReady(bool) override { return ready; }
    void ShowAd(bool, int) override {}
};

class OneMoreChance : public ::testing::Test {
protected:
    void SetUp() override {
        ads = w.CreateObject("Ads")->AddComponent<Ads>();
        eng::Object* root = w.CreateObject("UI");
        button = w.CreateObject("OneMoreChance", w.CreateObject("Game", root));
        ui = root->AddComponent<UIController>();
        w.Tick(kFrame);
        ASSERT_FALSE(button->activeSelf());
    }
    void Play(double s) {
        for (double t = 0; t < s - 1e-9; t += kFrame) w.Tick(kFrame);
    }
    eng::World w;
    Ads* ads = nullptr;
    UIController* ui = nullptr;
    eng::Object* button = nullptr;
};

TEST_F(OneMoreChance, TheOfferShowsForPointEightSecondsOfGameTimeWhenAVideoIsReady) {
    w.clock().SetTimeScale(0.25f);  // the death's slow motion
    ui->GameOver(false);
    EXPECT_TRUE(button->activeSelf());
    Play(3.0);  // 0.75 s of game time
    EXPECT_TRUE(button->activeSelf());
    Play(0.3);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(OneMoreChance, NoOfferAfterAQuitNorWithoutAVideoNorTwiceInARun) {
    ui->GameOver(true);
    EXPECT_FALSE(button->activeSelf());
    ads->ready = false;
    ui->GameOver(false);
    EXPECT_FALSE(button->activeSelf());
    ads->ready = true;

    // Used once: back in the run, paused; the next death in that run offers none.
    ui->GameOver(false);
    ui->OneMoreChanceClicked();
    EXPECT_FALSE(button->activeSelf());
    ui->OneMoreChance();
    EXPECT_TRUE(ui->isPaused);
    EXPECT_FALSE(ui->gameOver);
    ui->GameOver(false);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(ui->wasOneMoreChance) << "the run after it may be offered one again";
    ui->GameOver(false);
    EXPECT_TRUE(button->activeSelf());
}

}  // namespace
