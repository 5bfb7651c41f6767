// What the screen flow asks of the camera and the audio controller at each step, with recording
// stand-ins for both: the start gesture, its release, the run's start, the statistics and the shop.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "arena/CameraController.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "support/sound_log.h"
#include "ui/UIController.h"

namespace {

constexpr double kFrame = 1.0 / 60;
std::vector<std::string>* gCalls = nullptr;

void Note(const std::string& s) {
    if (gCalls) gCalls->push_back(s);
}

struct Camera : CameraController {
    // The co_return makes this a routine that ends at once, so the screen flow has nothing to wait
    // for.
    eng::Routine ScanLevel() override {
        Note("camera.ScanLevel");
        co_return;
    }
    eng::Routine ZoomOnPlayer(float zoomTime, eng::Vec2, bool isMoving) override {
        std::ostringstream o;
        o << "camera.ZoomOnPlayer " << zoomTime << " " << isMoving;
        Note(o.str());
        co_return;
    }
    void GameOver() override {}
    void OneMoreChance() override {}
    void MoveSight(bool) override {}
    void TriggerShake(float, float) override {}
    void StopScanning() override { Note("camera.StopScanning"); }
    void SetIsPaused(bool p) override { Note(std::string("camera.SetIsPaused ") + (p ? "1" : "0")); }
    void SetClipping(float c) override { Note("camera.SetClipping " + std::to_string(static_cast<int>(c))); }
};

// Records only the start gesture's call; the other sound calls keep SoundLog's behaviour.
struct Audio : SoundLog {
    void Starting(bool s, float t) override {
        std::ostringstream o;
        o << "audio.Starting " << s << " " << t;
        Note(o.str());
    }
};

class Collaborators : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls = &calls;
        w.CreateObject("Camera")->AddComponent<Camera>();
        w.CreateObject("Audio")->AddComponent<Audio>();
        eng::Object* root = w.CreateObject("UI");
        w.CreateObject("Stats", root);
        w.CreateObject("Shop", root);
        w.CreateObject("MainMenu", root);
        ui = root->AddComponent<UIController>();
        w.Tick(kFrame);
        calls.clear();
    }
    void TearDown() override { gCalls = nullptr; }
    // Hands over the calls since the last Take and leaves the list empty, so each check sees its
    // own step alone.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    eng::World w;
    UIController* ui = nullptr;
    std::vector<std::string> calls;
};

// The stream writes bools as 1 and 0 and 2.0f as "2", hence "audio.Starting 1 2" for a start with
// 2 seconds. The release passes its own time, 2.5, and lets the scan go on; StartGame then stops
// the scan and clears the pause again, even though the release has already done so.
TEST_F(Collaborators, TheGestureZoomsAndHoldsTheScanAndItsReleaseLetsGo) {
    ui->gameOver = true;  // the menu is up
    ui->Tapped(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"audio.Starting 1 2", "camera.SetIsPaused 1",
                                                "camera.ZoomOnPlayer 2 0"}));
    ui->Tapped(2);
    EXPECT_TRUE(Take().empty()) << "a second finger-down during the gesture is ignored";
    ui->Released(2.5f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"audio.Starting 0 2.5", "camera.SetIsPaused 0"}));
    ui->StartGame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"camera.StopScanning", "camera.SetIsPaused 0"}));
}

// Nothing is taken between the four calls, so the one comparison also fixes their order: clipping
// 80 on opening the statistics and 200 on closing them, then the scan stopped by the opened shop
// and started by the closed one.
TEST_F(Collaborators, TheStatisticsClipTheCameraAndTheShopStopsAndRestartsTheScan) {
    ui->SetStatCanvas(true);
    ui->SetStatCanvas(false);
    ui->SetShop(true);
    ui->SetShop(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"camera.SetClipping 80", "camera.SetClipping 200",
                                                "camera.StopScanning", "camera.ScanLevel"}));
}

}  // namespace
