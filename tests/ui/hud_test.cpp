// The run's HUD without the rest of the game: the kill counter and the refill's green flash.
#include <gtest/gtest.h>

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "ui/UIController.h"

namespace {

constexpr double kFrame = 1.0 / 60;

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
    for (int i = 0; i < 12; ++i) ui->EnumerateKills();
    EXPECT_EQ(kills->text, "12");

    ui->FillLife();
    EXPECT_EQ(plate->color, (eng::Color{0, 1, 0, 1}));
    EXPECT_EQ(kills->color, (eng::Color{0, 1, 0, 1}));
    for (int i = 0; i < 30; ++i) w.Tick(kFrame);
    EXPECT_NEAR(plate->color.g, 0.55f, 0.03f);
    EXPECT_NEAR(plate->color.a, 0.9f, 0.02f);
    EXPECT_NEAR(kills->color.r, 0.5f, 0.03f);
    for (int i = 0; i < 32; ++i) w.Tick(kFrame);
    EXPECT_EQ(plate->color, (eng::Color{0.2f, 0.1f, 0.3f, 0.8f}));
    EXPECT_EQ(kills->color, eng::Color::White());
}

}  // namespace
