#pragma once
// The challenge board and the shop as far as the enemies reach them: the board's run counters
// and the shop's reward stars, counted.
#include "progression/ShopController.h"
#include "support/quiet_board.h"

namespace enemy_test {

struct CountingBoard : QuietBoard {
    int knights = 0, nobles = 0;
    void KnightKilledPlus() override { ++knights; }
    void NobleKilledPlus() override { ++nobles; }
};

struct RewardShop : ShopController {
    void SetData(int, const IntList&, int, int) override {}
    void StartGame() override {}
    eng::Routine StartRewardStars() override { co_return; }
    eng::Routine EnumerateRewardStars() override { co_return; }
    void GiveStars(bool, int, float) override {}
    void UnlockAbility(int) override {}
    int GetLevelWithExp(int) override { return 1; }
    int GetMaxExp() override { return 0; }
};

}  // namespace enemy_test
