// The ad bridge on its own: what a finished video's result becomes, the one warning of a failed
// rewarded video, and the ad buttons that show only while a rewarded video is ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdController.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ads/AdSystem.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "ui/AdButton.h"

namespace {

// A power of two, so adding frames up in a double stays exact.
constexpr double kFrame = 1.0 / 64;

class AdBridge : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the world gets its first object, so a warning logged during setup is
        // counted too.
        eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Warning) warnings.emplace_back(line);
        });
        eng::Object* ui = w.CreateObject("UI");
        ui->AddComponent<eng::Canvas>();
        eng::Object* b = w.CreateObject("Double", ui);
        image = b->AddComponent<eng::UiImage>();
        b->AddComponent<eng::Button>();
        button = b->AddComponent<AdButton>();
        label = w.CreateObject("Label", b)->AddComponent<eng::UiImage>();
        eng::Object* o = w.CreateObject("Ads");
        // Kept inactive until readyDelay is set, so the controller is activated with the
        // two-second delay already in place.
        o->SetActive(false);
        ads = o->AddComponent<AdController>();
        ads->readyDelay = 2;
        o->SetActive(true);
        w.Tick(kFrame);
    }
    // The sink writes into warnings, which is destroyed before the world because it is declared
    // after it. Removing the sink here keeps later log lines from reaching a dead vector.
    void TearDown() override { eng::Log::SetSink(nullptr); }
    void Seconds(double s) {
        // Rounds up to whole frames: 2.1 s takes 135 ticks (2.109375 s), and a request for kFrame
        // takes exactly one. The small slack keeps a rounding error in s from adding a tick.
        for (double t = 0; t < s - 1e-9; t += kFrame) w.Tick(kFrame);
    }
    eng::World w;
    AdController* ads = nullptr;
    AdButton* button = nullptr;
    eng::UiImage *image = nullptr, *label = nullptr;
    std::vector<std::string> warnings;
};

// The expected rewardedFinished is 0 for no result kept, 1 for a finished video and 2 for one
// skipped or failed, so only the warning count tells the last two apart.
struct FinishCase {
    const char* placement;
    eng::AdResult result;
    int rewardedFinished;
    int warnings;
};

class AdBridgeFinish : public AdBridge, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(AdBridgeFinish, KeepsOnlyTheRewardedResultAndWarnsOnceForAFailure) {
    const FinishCase& c = GetParam();
    // Called directly, without ShowAd, so no result wait is running that would clear the value
    // before it is checked.
    ads->OnAdFinish(c.placement, c.result);
    EXPECT_EQ(ads->rewardedFinished, c.rewardedFinished);
    // Builds a list of c.warnings copies of the message, empty for 0. Comparing whole lists also
    // catches a warning with other text.
    EXPECT_EQ(warnings, std::vector<std::string>(c.warnings, AdController::kFailedWarning));
}

// The "video" rows expect 0 and no warning even for Failed: the placement decides whether a result
// counts at all.
INSTANTIATE_TEST_SUITE_P(Cases, AdBridgeFinish,
                         ::testing::Values(FinishCase{"rewardedVideo", eng::AdResult::Finished, 1, 0},
                                           FinishCase{"rewardedVideo", eng::AdResult::Skipped, 2, 0},
                                           FinishCase{"rewardedVideo", eng::AdResult::Failed, 2, 1},
                                           FinishCase{"video", eng::AdResult::Finished, 0, 0},
                                           FinishCase{"video", eng::AdResult::Skipped, 0, 0},
                                           FinishCase{"video", eng::AdResult::Failed, 0, 0}));

TEST_F(AdBridge, TheResultWaitPassesTheResultOnOnceAndGoesOnWhileGameTimeIsStopped) {
    // Passes the two-second readyDelay, so a rewarded video can be shown.
    Seconds(2.1);
    // Ticks go on from here with game time standing still, so a wait counted in game time would
    // never end.
    w.clock().SetTimeScale(0);
    ads->ShowAd(true, 2);
    Seconds(0.5);
    EXPECT_EQ(ads->rewardedFinished, 0);
    auto* sim = eng::AdSystem::Of(w).simulated();
    ASSERT_NE(sim, nullptr);
    Seconds(15);
    sim->Close();
    Seconds(kFrame);  // the callback
    EXPECT_EQ(ads->rewardedFinished, 0) << "the wait took the result and cleared it";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AdBridge, AdButtonsShowOnlyWhileARewardedVideoIsReady) {
    // Only the setup frame has run, far short of readyDelay. The label is checked as well because
    // it is a child object with its own image, which must be hidden along with the button's.
    EXPECT_FALSE(button->isShown());
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(label->enabled());
    EXPECT_FALSE(button->GetComponent<eng::Button>()->enabled());
    Seconds(2.1);
    EXPECT_TRUE(button->isShown());
    EXPECT_TRUE(image->enabled());
    EXPECT_TRUE(label->enabled());
    EXPECT_TRUE(button->GetComponent<eng::Button>()->enabled());
    // Covers the way back from shown to hidden; the button has one frame to follow the change.
    ads->ShowAd(false, -1);  // an interstitial on screen: nothing else can be shown
    Seconds(kFrame);
    EXPECT_FALSE(button->isShown());
    EXPECT_TRUE(button->object().activeSelf()) << "hidden, not deactivated: its routine lives on";
}

}  // namespace
