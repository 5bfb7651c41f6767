#pragma once
// A run as the challenge trackers see it: the real game controller (no save file read; its
// writes go to a scratch folder), the real board with the shipped catalogue and texts, a real
// player body and the camera's controller. The game controller, the body and the camera are
// driven by hand: kills, refills, burns, combos and turns of the picture are set the way the
// enemies, packs and jesters set them. Frames are 1/64 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arena/CameraController.h"
#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "player/PlayerController.h"
#include "progression/ChallengeController.h"
#include "progression/ShopController.h"

namespace board_test {

inline std::filesystem::path DataDir() {
    return std::filesystem::path(BB_TEST_SOURCE_DIR) / "data";
}

// The shop as the board and the game controller see it: rewards go into the run's reward stars;
// the wallet count (and so the stars save that takes the next set over) waits for the test.
struct ShopDouble : ShopController {
    std::vector<int> given;
    void SetData(int, const IntList&, int, int) override {}
    void StartGame() override { rewardStars = 0; }
    eng::Routine StartRewardStars() override { co_return; }
    eng::Routine EnumerateRewardStars() override { co_return; }
    void GiveStars(bool isReward, int starsAmount, float) override {
        if (isReward) rewardStars += starsAmount;
        given.push_back(starsAmount);
    }
    void UnlockAbility(int) override {}
    int GetLevelWithExp(int) override { return 1; }
    int GetMaxExp() override { return 1000; }
};

class BoardWorld {
public:
    static constexpr double kFrame = 1.0 / 64;

    std::filesystem::path scratch;
    eng::World w;
    GameController* gc = nullptr;
    ChallengeController* board = nullptr;
    CameraController* camera = nullptr;
    PlayerController* body = nullptr;
    ShopDouble* shop = nullptr;

    BoardWorld() {
        scratch = std::filesystem::temp_directory_path() / ("board-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        w.SetStorage(std::make_unique<eng::Storage>(scratch));
        w.SetResources(std::make_unique<eng::Resources>(DataDir(), &w));
        // The board from the shipped template: its catalogue, texts and sound.
        const eng::Template* t = w.resources().Get<eng::Template>("ChallengeBoard");
        EXPECT_NE(t, nullptr);
        if (t)
            if (eng::Object* o = w.Instantiate(*t)) board = o->GetComponent<ChallengeController>();
        shop = w.CreateObject("Shop")->AddComponent<ShopDouble>();
        eng::Object* g = w.CreateObject("GameController");
        g->SetActive(false);
        gc = g->AddComponent<GameController>();
        gc->isSerialized = false;
        g->SetActive(true);
        camera = w.CreateObject("Camera")->AddComponent<CameraController>();
        // Found by each other at creation in the scene; made one after the other here.
        gc->challengeCont = board;
        camera->challengeCont = board;
        if (board) {
            board->gameCont = gc;
            board->cameraCont = camera;
        }
        Frames(1);  // the launch: the game controller hands the board the record
    }
    ~BoardWorld() {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Tick(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    /// Puts challenge (difficulty, number) with `progress` into its slot, as the record holds it.
    void Put(int difficulty, int number, int progress = 0) {
        Challenge c;
        c.challengeDifficulty = difficulty;
        c.challengeNumber = number;
        c.challengeData = progress;
        c.challengeText = board->TextOf(difficulty, number);
        c.isOneRun = progress == 0;
        board->currentChallenges[static_cast<std::size_t>(difficulty)] = c;
    }

    /// A run start: a fresh body, then the game controller's start (which starts the board's).
    void StartRun() {
        body = w.CreateObject("Body")->AddComponent<PlayerController>();
        gc->StartGame();
        gc->playerCont = body;  // what its player template would have made
        Frames(1);
    }
    /// The body dies (or quits) and the run ends; everything settles.
    void EndRun(bool quit = false) {
        if (body) body->Die(quit);
        body = nullptr;  // removed at the end of its death
        Seconds(4);
    }

    const Challenge& Slot(int difficulty) const {
        return board->currentChallenges[static_cast<std::size_t>(difficulty)];
    }
};

}  // namespace board_test
