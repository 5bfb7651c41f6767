#pragma once
// The shop: star wallet, ability store, level tables. Only what the game controller uses is
// declared so far.
#include "core/SerializableData.h"
#include "platform/Component.h"
#include "platform/Routine.h"

class ShopController : public eng::Component {
public:
    /// Stars earned in the current run, not yet counted into the wallet.
    int rewardStars = 0;

    /// Launch hand-out. Restores the equipped ability through GameController::SetAbility.
    virtual void SetData(int starsAmount, const IntList& ownedAbilities, int activeAbility, int exp) = 0;
    /// Resets the run's reward.
    virtual void StartGame() = 0;
    /// Counts the run's reward into the wallet once the game-over screen is ready; runs under the
    /// game controller and ends in GameController::SaveStars.
    virtual eng::Routine StartRewardStars() = 0;
    /// Counts `rewardStars` into the wallet (again, after a double-reward video); runs under the shop.
    virtual eng::Routine EnumerateRewardStars() = 0;
    /// A challenge's stars: with `isReward` added to the run's reward, else counted into the
    /// wallet over `soundTime` seconds.
    virtual void GiveStars(bool isReward, int starsAmount, float soundTime) = 0;
    /// Store entry `index` becomes for sale.
    virtual void UnlockAbility(int index) = 0;
    /// The level an experience value reaches (1 for a fresh record).
    virtual int GetLevelWithExp(int exp) = 0;
    /// The experience cap, the last level threshold.
    virtual int GetMaxExp() = 0;
};
