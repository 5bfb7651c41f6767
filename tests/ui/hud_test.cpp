// The run's HUD without the rest of the game: the kill counter, the refill's green flash and
// the challenge-completed banner.
#include <gtest/gtest.h>

#include <vector>

#include "effects/Floating.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "ui/UIController.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The plate's colour differs from white in every channel, so a fade back to a fixed colour instead
// of the image's own would show.
TEST(Hud, TheRefillFlashesGreenAndFadesBackToEachImagesOwnColourInASecond) {
    eng::World w;
    eng::Object* root = w.CreateObject("UI");
    eng::Object* display = w.CreateObject("DataDisplay", w.CreateObject("Game", root));
    auto* plate = w.CreateObject("Plate", display)->AddComponent<eng::UiImage>();
    plate->color = {0.2f, 0.1f, 0.3f, 0.8f};
    auto* kills = w.CreateObject("Label", w.CreateObject("Kills", display))->AddComponent<eng::Text>();
    auto* ui = root->AddComponent<UIController>();
    w.Tick(kFrame);
    ui->StartGame();
    // Twelve kills take the counter past one digit.
    for (int i = 0; i < 12; ++i) ui->EnumerateKills();
    EXPECT_EQ(kills->text, "12");

    // The flash is there at once, before any tick.
    ui->FillLife();
    EXPECT_EQ(plate->color, (eng::Color{0, 1, 0, 1}));
    EXPECT_EQ(kills->color, (eng::Color{0, 1, 0, 1}));
    // Half a second is half the fade: the plate's green is midway between 1 and 0.1, so 0.55, its
    // alpha between 1 and 0.8, so 0.9, and the white label's red between 0 and 1, so 0.5.
    for (int i = 0; i < 30; ++i) w.Tick(kFrame);
    EXPECT_NEAR(plate->color.g, 0.55f, 0.03f);
    EXPECT_NEAR(plate->color.a, 0.9f, 0.02f);
    EXPECT_NEAR(kills->color.r, 0.5f, 0.03f);
    // Now 62 frames in, two past the full second; the colours must match exactly, with no
    // remainder of the fade.
    for (int i = 0; i < 32; ++i) w.Tick(kFrame);
    EXPECT_EQ(plate->color, (eng::Color{0.2f, 0.1f, 0.3f, 0.8f}));
    EXPECT_EQ(kills->color, eng::Color::White());
}

}  // namespace

namespace {

// Frames after the first completion: at 40 (0.67 s) the half-second slide is over, at 140 (2.33 s)
// the banner still rests, at 202 (3.37 s) it is back, and by 234 (3.9 s) the next one is allowed.
// The flag therefore stays false for a while after the banner has returned.
TEST(Hud, ACompletedChallengeFloatsItsBannerInForTwoSecondsAndASecondOneMeanwhileIsDropped) {
    eng::World w;
    eng::Object* root = w.CreateObject("UI");
    eng::Object* banner = w.CreateObject("ChallengeCompleted", w.CreateObject("Game", root));
    banner->transform().SetLocalPosition({0, 600, 0});
    auto* floating = banner->AddComponent<Floating>();
    floating->isConstant = true;
    floating->constantDirection = {0, -300};
    floating->floatTime = 0.5f;
    // Called by hand once the settings are in, because Awake reads them.
    floating->Awake();
    auto* label = w.CreateObject("Label", banner)->AddComponent<eng::Text>();
    auto* ui = root->AddComponent<UIController>();
    w.Tick(kFrame);
    w.clock().SetTimeScale(0);  // paused: the banner runs on real time

    std::vector<Challenge> set(3);
    set[1].challengeText = "Kill 10 knights";
    set[2].challengeText = "Survive 2 minutes";
    // The number picks the challenge whose text is shown, and the last argument says that it was
    // just completed.
    ui->SetChallengeTexts(set, 1, true);
    for (int i = 0; i < 40; ++i) w.Tick(kFrame);
    EXPECT_EQ(label->text, "Kill 10 knights");
    // 600 - 300: the slide has ended exactly on its goal.
    EXPECT_FLOAT_EQ(banner->transform().localPosition().y, 300);
    EXPECT_FALSE(ui->canChallengeCompletedFloat);
    ui->SetChallengeTexts(set, 2, true);  // its text shows, but no second slide
    EXPECT_EQ(label->text, "Survive 2 minutes");
    for (int i = 0; i < 100; ++i) w.Tick(kFrame);
    // A second slide started by the other completion would have moved the banner away from 300.
    EXPECT_FLOAT_EQ(banner->transform().localPosition().y, 300) << "two seconds out";
    for (int i = 0; i < 62; ++i) w.Tick(kFrame);
    EXPECT_FLOAT_EQ(banner->transform().localPosition().y, 600);
    EXPECT_FALSE(ui->canChallengeCompletedFloat);
    for (int i = 0; i < 32; ++i) w.Tick(kFrame);
    EXPECT_TRUE(ui->canChallengeCompletedFloat);
    // The flag is true again here, so only the last argument keeps the banner from sliding.
    ui->SetChallengeTexts(set, 0, false);  // a refresh without a completion
    w.Tick(kFrame);
    EXPECT_FLOAT_EQ(banner->transform().localPosition().y, 600);
}

}  // namespace
