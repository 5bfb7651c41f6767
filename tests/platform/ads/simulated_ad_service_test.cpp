// The simulated ad service: when it is ready, which buttons its videos offer and when, what
// each ending reports, and that every callback comes from the frame, never from inside Show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ads/AdSystem.h"
#include "platform/ads/SimulatedAdService.h"

namespace {

// Drives an ad service through a World frame by frame and compares the callbacks it makes with the
// expected ones. The fixture takes the service from the world's ad system and attaches a recorder.
// A test then sets the behaviour, calls Init, lets time pass with Seconds, shows a placement and
// empties the recorder before the part it judges. A frame is 1/64 s, which binary floating point
// holds exactly, so frame times add up without drift.
constexpr double kFrame = 1.0 / 64;
constexpr const char* kVideo = "video";
constexpr const char* kRewarded = "rewardedVideo";

// Turns callbacks into lines of text, so that order and content can be compared as one list. An
// error is kept as the bare word without its argument, which lets the ending test count it by
// equality.
struct Recorder : eng::AdListener {
    std::vector<std::string> calls;
    void OnAdReady(const std::string& p) override { calls.push_back("ready " + p); }
    void OnAdStart(const std::string& p) override { calls.push_back("start " + p); }
    void OnAdError(const std::string&) override { calls.push_back("error"); }
    void OnAdFinish(const std::string& p, eng::AdResult r) override {
        calls.push_back("finish " + p + " " + eng::AdResultName(r));
    }
    // Hands over what was recorded and leaves the list empty, so the next check sees only
    // callbacks made after this one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class SimulatedAds : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the service
    // without checking it for null again.
    void SetUp() override {
        service = eng::AdSystem::Of(world).simulated();
        ASSERT_NE(service, nullptr);
        service->SetListener(&rec);
    }
    // Kept out of SetUp because one test asks about readiness before initialisation and others
    // must set the behaviour first. The limits all differ, so the moment at which a video ends or
    // a button works tells which of them was applied.
    void Init() {
        eng::AdServiceOptions o;
        o.gameId = "1234";
        o.readyDelay = 2;
        o.interstitialLength = 8;
        o.rewardedLength = 15;
        o.skipAfter = 3;
        o.failAfter = 1;
        o.rewardedPlacement = kRewarded;
        service->Initialize(o);
    }
    // Rounds up to whole frames: 2.1 s is 134.4 frames, so it ticks 135 times and 2.109375 s pass.
    // The small margin keeps a rounding error in s from adding a frame; Seconds(kFrame) is exactly
    // one.
    void Seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += kFrame) world.Tick(kFrame);
    }
    eng::World world;
    eng::SimulatedAdService* service = nullptr;
    Recorder rec;
};

using Calls = std::vector<std::string>;

TEST_F(SimulatedAds, ReadyOnlyAfterTheDelayAndTheCallbackComesOnce) {
    EXPECT_FALSE(service->IsReady(kRewarded)) << "not before it is initialised";
    Init();
    EXPECT_FALSE(service->IsReady(kRewarded));
    EXPECT_FALSE(service->IsReady(kVideo));
    // This is 122 frames, 1.90625 s, just short of the 2 s delay; the 13 frames further down bring
    // the total to 2.109375 s.
    Seconds(1.9);
    EXPECT_FALSE(service->IsReady(kRewarded));
    EXPECT_TRUE(rec.Take().empty());
    Seconds(0.2);
    EXPECT_TRUE(service->IsReady(kRewarded));
    EXPECT_TRUE(service->IsReady(kVideo));
    Calls ready = rec.Take();
    // Sorted because the test does not fix which of the two placements is told first.
    std::sort(ready.begin(), ready.end());
    EXPECT_EQ(ready, (Calls{"ready rewardedVideo", "ready video"}));
    Seconds(3);
    EXPECT_TRUE(rec.Take().empty()) << "ready is told once, not every frame";
}

TEST_F(SimulatedAds, AServiceThatDoesNotAnswerIsNeverReadyAndAShowOfItFailsAtTheNextFrame) {
    service->behaviour().available = false;
    Init();
    Seconds(30);
    EXPECT_FALSE(service->IsReady(kRewarded));
    service->Show(kRewarded);
    EXPECT_TRUE(rec.Take().empty()) << "no callback from inside Show";
    EXPECT_EQ(service->showing(), "");
    Seconds(kFrame);
    // No start comes before the error, since no video ever opened; the listener still gets a
    // finish, so a game waiting for one is not left hanging.
    EXPECT_EQ(rec.Take(), (Calls{"error", "finish rewardedVideo failed"}));
}

struct Ending {
    const char* name;
    const char* placement;
    bool skippable;  // the service's behaviour
    bool fail;
    double play;         // seconds before the player acts
    bool pressSkip;      // else close
    const char* result;  // nullptr: the press does nothing, the video goes on
};

// Adds only the parameter interface: SimulatedAds is already a Test, and TestWithParam would bring
// in a second Test base.
class SimulatedAdEnding : public SimulatedAds, public ::testing::WithParamInterface<Ending> {};

TEST_P(SimulatedAdEnding, EndsAsThePlayerAndTheServiceSay) {
    const Ending& c = GetParam();
    service->behaviour().skippable = c.skippable;
    service->behaviour().fail = c.fail;
    Init();
    Seconds(2.1);
    // Drops the two ready calls, so that the first call left after Show must be the start.
    rec.Take();
    service->Show(c.placement);
    EXPECT_EQ(service->showing(), c.placement);
    EXPECT_FALSE(service->IsReady(c.placement)) << "one video at a time";
    Seconds(c.play);
    if (c.pressSkip)
        service->Skip();
    else
        service->Close();
    Seconds(kFrame);
    Calls calls = rec.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), std::string("start ") + c.placement);
    if (!c.result) {
        // The start is the only call: a press that is not allowed yet is neither reported nor kept
        // for later.
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(service->showing(), c.placement);
        return;
    }
    EXPECT_EQ(calls.back(), std::string("finish ") + c.placement + " " + c.result);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "error"), std::string(c.result) == "failed" ? 1 : 0);
    EXPECT_EQ(service->showing(), "");
    // The next one loads from the end of this one.
    EXPECT_FALSE(service->IsReady(c.placement));
    Seconds(2.1);
    EXPECT_TRUE(service->IsReady(c.placement));
}

// The times sit on either side of the limits from Init. For the interstitial, 2.5 and 3.1 s
// straddle skipAfter (3), and 7.5 and 8.1 s straddle its length (8). A rewarded video cannot be
// skipped even at 10 s unless skippable is set, and once its 15 s are over only Close ends it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedAdEnding,
    ::testing::Values(Ending{"interstitial_skip_too_early", kVideo, false, false, 2.5, true, nullptr},
                      Ending{"interstitial_skipped", kVideo, false, false, 3.1, true, "skipped"},
                      Ending{"interstitial_close_before_end", kVideo, false, false, 7.5, false, nullptr},
                      Ending{"interstitial_watched", kVideo, false, false, 8.1, false, "finished"},
                      Ending{"rewarded_cannot_skip", kRewarded, false, false, 10, true, nullptr},
                      Ending{"rewarded_skippable", kRewarded, true, false, 3.1, true, "skipped"},
                      Ending{"rewarded_no_skip_after_end", kRewarded, true, false, 15.1, true, nullptr},
                      Ending{"rewarded_watched", kRewarded, false, false, 15.1, false, "finished"},
                      Ending{"rewarded_fails", kRewarded, false, true, 1.1, false, "failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a phone's video does with the back key: whichever of its buttons shows, else nothing.
struct BackCase {
    const char* name;
    const char* placement;
    // Matters to the rewarded rows only: the interstitial rows leave it false and can still be
    // skipped after 3 s.
    bool skippable;
    double play;         // seconds before the back key
    const char* result;  // nullptr: the video goes on
};

class SimulatedAdBack : public SimulatedAds, public ::testing::WithParamInterface<BackCase> {};

// Reads the back key where the game's windows and pause do: in a frame's update.
struct BackProbe : eng::Component {
    // Counts frames in which the key was visible, so a key that stayed pressed for two frames
    // would show up as well.
    int seen = 0;
    void Update() override { seen += world().input().backPressed() ? 1 : 0; }
};

TEST_P(SimulatedAdBack, TheBackKeyIsTheVideosAndNeverReachesTheGameUnderIt) {
    const BackCase& c = GetParam();
    service->behaviour().skippable = c.skippable;
    Init();
    auto* probe = world.CreateObject("Probe")->AddComponent<BackProbe>();
    Seconds(2.1);
    // A control press: it proves that the probe does see the key, so a count that stays at 1 later
    // means the video took it.
    world.input().QueueBack();
    Seconds(kFrame);
    EXPECT_EQ(probe->seen, 1) << "with no video the back key is the game's";
    service->Show(c.placement);
    Seconds(c.play);
    // Drops the ready and start calls; whatever is recorded from here on was caused by the back
    // key.
    rec.Take();
    world.input().QueueBack();
    Seconds(kFrame);
    EXPECT_EQ(probe->seen, 1) << "the game under the video saw the back key";
    // One more frame gives the ending time to be reported before the calls are read.
    Seconds(kFrame);
    Calls calls = rec.Take();
    if (!c.result) {
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(service->showing(), c.placement);
        return;
    }
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::string("finish ") + c.placement + " " + c.result);
    EXPECT_EQ(service->showing(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SimulatedAdBack,
                         ::testing::Values(BackCase{"interstitial_before_skip", kVideo, false, 2.5, nullptr},
                                           BackCase{"interstitial_skippable", kVideo, false, 3.1, "skipped"},
                                           BackCase{"interstitial_ended", kVideo, false, 8.1, "finished"},
                                           BackCase{"rewarded_playing", kRewarded, false, 14.5, nullptr},
                                           BackCase{"rewarded_skippable", kRewarded, true, 3.1, "skipped"},
                                           BackCase{"rewarded_ended", kRewarded, false, 15.1, "finished"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedAds, TheDriversSettingsChangeTheService) {
    // std::pair deduces const char* from literals of any length, so the entries share one type and
    // can form a list. Init is not called: the settings reach the behaviour of a service that has
    // not been initialised.
    for (auto [name, value] :
         {std::pair{"ads.available", "0"}, std::pair{"ads.fail", "1"}, std::pair{"ads.skippable", "1"},
          std::pair{"ads.readyDelay", "0.5"}, std::pair{"ads.length", "4"}})
        EXPECT_EQ(world.ApplyTestSetting(name, value), 0) << name;
    const eng::SimulatedAdBehaviour& b = service->behaviour();
    EXPECT_FALSE(b.available);
    EXPECT_TRUE(b.fail);
    EXPECT_TRUE(b.skippable);
    // Exact comparison is fine here, since 0.5 and 4 have exact binary forms.
    EXPECT_EQ(b.readyDelay, 0.5);
    EXPECT_EQ(b.length, 4);
    // Code 2 is the answer to a value that does not parse: a word where 0 or 1 is wanted, or a
    // number with text after it, which must not pass as 4.
    for (auto [name, value] : {std::pair{"ads.available", "yes"}, std::pair{"ads.length", "4s"}})
        EXPECT_EQ(world.ApplyTestSetting(name, value), 2) << name;
}

}  // namespace
