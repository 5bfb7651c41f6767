// The screen flow's windows without the rest of the game: the shop's rest after a purchase (the
// back key does nothing meanwhile), the confirmation over the shop, and the wallet shake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "ui/UIController.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class Windows : public ::testing::Test {
protected:
    // Builds the windows by name, with the confirmation inside the shop. The stars get a position
    // other than zero, so a shake that ended at the origin would be noticed.
    void SetUp() override {
        eng::Object* root = w.CreateObject("UI");
        shop = w.CreateObject("Shop", root);
        buy = w.CreateObject("AreYouSure", shop);
        buyButton = w.CreateObject("Buy", shop)->AddComponent<eng::Button>();
        eng::Object* bar = w.CreateObject("Bar", root);
        stars = w.CreateObject("Stars", w.CreateObject("MuteBar", bar));
        stars->transform().SetLocalPosition({40, 7, 0});
        ui = root->AddComponent<UIController>();
        Frames(1);  // launch: the windows start hidden
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Tick(kFrame);
    }
    // The key press is queued and takes effect during the tick that follows.
    void Back() {
        w.input().QueueBack();
        Frames(1);
    }
    eng::World w;
    UIController* ui = nullptr;
    eng::Object *shop = nullptr, *buy = nullptr, *stars = nullptr;
    eng::Button* buyButton = nullptr;
};

// While both windows are open the list names the shop first and the confirmation on top of it. The
// first back key closes the confirmation alone and makes the shop the listener again; the second
// closes the shop, after which no listener is left and the index is -1.
TEST_F(Windows, ThePurchaseConfirmationOverTheShopClosesFirstAndGivesTheKeyBackToTheShop) {
    ASSERT_FALSE(shop->activeSelf());
    ui->SetShop(true);
    Frames(1);
    ui->SetBuyAbility(true, 250, false);
    Frames(2);
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_EQ(ui->OpenWindows(), (std::vector<std::string>{"shop", "buyAbility"}));
    Back();
    Frames(2);
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_TRUE(ui->isBackButtonActive);
    EXPECT_EQ(ui->currentListenerIndex, UIController::kShop);
    Back();
    EXPECT_FALSE(shop->activeSelf());
    Frames(1);
    EXPECT_EQ(ui->backButtonListenerCount, 0);
    EXPECT_EQ(ui->currentListenerIndex, -1);
}

// Counted from the purchase, the shop is checked at 32 frames, about 0.53 s, with its buttons
// still resting, and again at 94 frames, about 1.57 s, just past the rest.
TEST_F(Windows, APurchaseRestsTheShopsButtonsForOneAndAHalfSecondsAndTheBackKeyWithThem) {
    ui->SetShop(true);
    Frames(1);
    ui->StartRoutine(ui->TurnOffShopButtons());
    Frames(1);
    EXPECT_FALSE(buyButton->interactable());
    // Pressed during the rest, so the shop must stay open.
    Back();
    Frames(30);
    EXPECT_TRUE(shop->activeSelf()) << "no listener while the buttons rest";
    Frames(62);
    EXPECT_TRUE(buyButton->interactable());
    EXPECT_TRUE(ui->isBackButtonActive);
    Back();
    EXPECT_FALSE(shop->activeSelf());
}

// The second shake is asked for while the stars are off their place. Had it run, it could have
// taken the shifted position as its home; the exact comparison with 40, 7, 0 at the end would show
// that.
TEST_F(Windows, TheWalletShakeCannotRestartWhileItRunsAndEndsWhereItBegan) {
    ui->StartRoutine(ui->ShakeStars());
    Frames(3);
    EXPECT_FALSE(ui->canShakeStars);
    EXPECT_NE(stars->transform().localPosition().x, 40);
    ui->StartRoutine(ui->ShakeStars());  // ignored
    Frames(30);
    EXPECT_TRUE(ui->canShakeStars);
    EXPECT_EQ(stars->transform().localPosition(), (eng::Vec3{40, 7, 0}));
}

}  // namespace
