// The ability selection at a run's start: who gets which index, and nothing left over from the
// run before.
#include <gtest/gtest.h>

#include "player_fixture.h"

namespace playertest {
namespace {

// Checks that an index chosen in the selector before a run reaches the one place that acts on it,
// and that the next run starts clean. Run picks the index, starts a run and lets one frame pass,
// and EndRun kills the player and waits for the run to wind down, so the two must alternate. All
// runs of a test share one scene, so a leftover would show.
class AbilitySelection : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        Begin({}, true);
        ASSERT_NE(selector, nullptr);
    }
    void Run(int index) {
        selector->SetActiveAbility(index);
        ASSERT_EQ(selector->GetActiveAbility(), index);
        StartRun();
        Frames(1);
    }
    void EndRun() {
        ASSERT_NE(Player(), nullptr);
        Player()->Die(false);
        GameSeconds(0.75);
        GameSeconds(1);
    }
};

TEST_F(AbilitySelection, EachIndexGoesWhereItsEffectLives) {
    for (int index = -1; index <= 11; ++index) {
        SCOPED_TRACE(index);
        Run(index);
        // Eight indices reach the spawner. For 5 it stays at -1 and the player's combo flag is set
        // instead, while -1, 0 and 11 set none of the three.
        const bool forEnemies = index == 1 || index == 3 || index == 4 || (index >= 6 && index <= 10);
        EXPECT_EQ(spawn->abilityIndex, forEnemies ? index : -1);
        EXPECT_EQ(gc->healthAbilityOn, index == 2);
        ASSERT_NE(Player(), nullptr);
        EXPECT_EQ(Player()->comboExplosionAbility, index == 5);
        EndRun();
    }
}

TEST_F(AbilitySelection, AnEnemyAbilityForOneRunAndNoneForTheNextLeavesTheEnemiesWithout) {
    Run(3);
    EXPECT_EQ(spawn->abilityIndex, 3);
    EndRun();
    Run(0);  // before the spawner's sweep of the last run has cleared it
    EXPECT_EQ(spawn->abilityIndex, -1);
}

TEST_F(AbilitySelection, TheHealthAbilityForOneRunRefillsThereButNotInTheNext) {
    for (int index : {2, 0}) {
        SCOPED_TRACE(index);
        Run(index);
        PlayerController* p = Player();
        p->life = 12;
        // Enough kills to bring the refill from 12 to 40 under index 2.
        for (int k = 0; k < 150; ++k) gc->EnemyKilled(0, true, false, {});
        EXPECT_EQ(p->life, index == 2 ? 40 : 12);
        EndRun();
    }
}

}  // namespace
}  // namespace playertest
