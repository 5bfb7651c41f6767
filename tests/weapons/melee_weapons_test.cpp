// The great lancer's spear strikes once, sticks and sends its lancer off; a thrown lance points
// along its flight.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/Enemy_greatLancer.h"
#include "weapon_world.h"
#include "weapons/GreatSpearController.h"
#include "weapons/LanceController.h"

using namespace eng;
using namespace weapon_test;

namespace {

using Lancer = enemy_access::Exposed<Enemy_greatLancer>;

TEST(GreatSpear, StrikesOnceChargedToItsLancerSticksAndSendsItOff) {
    World w;
    SoundLog* sounds = MakeSoundHub(w);
    PhysicsWorld::Of(w).SetGravity({0, 0});
    // Facing the body on its left, as it stands at the start, so it does not turn round.
    PlayerProbe* player = MakePlayer(w, {-60, 0});
    Lancer* lancer = MakeEnemy<Lancer>(w, {20, 0}, 3);
    auto* spear = MakeItem<GreatSpearController>(w, {0, 0}, &lancer->object());
    spear->damage = 8;
    spear->impactSound = Asset<AudioClip>(w.resources().Get<AudioClip>("SpearImpact"), "SpearImpact");
    Steps(w, 2);
    ASSERT_TRUE(spear->canAttack) << "armed from the start";
    ASSERT_FALSE(lancer->isEscaping);

    Object& item = spear->object();
    for (int pass = 0; pass < 3; ++pass) {
        player->transform().SetPosition(item.transform().position());
        Steps(w, 2);
        player->transform().SetPosition({-60, 0, 0});
        Steps(w, 2);
    }
    ASSERT_EQ(player->hits.size(), 1u) << "one strike, however often the body comes back";
    EXPECT_EQ(player->hits[0].damage, 8);
    EXPECT_EQ(player->hits[0].ID, 3);
    EXPECT_EQ(sounds->Count("SpearImpact"), 1);
    EXPECT_EQ(item.parent(), &player->object()) << "it stays stuck in the body";
    EXPECT_EQ(item.GetComponent<GreatSpearController>(), nullptr);
    EXPECT_TRUE(lancer->isEscaping);
}

TEST(GreatSpear, NeverHurtsEnemies) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    auto* spear = MakeItem<GreatSpearController>(w, {0, 0});
    spear->hurtsEnemies = true;
    auto* other = MakeEnemy<>(w, {40, 0}, 2);
    Steps(w, 1);
    other->transform().SetPosition({0, 0, 0});
    Steps(w, 3);
    EXPECT_FALSE(other->isHit);
    EXPECT_NE(spear->object().GetComponent<GreatSpearController>(), nullptr);
}

struct FlightCase {
    Vec2 target;
    float gravity;
};

class LanceFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(LanceFlight, PointsAlongItsFlight) {
    const FlightCase c = GetParam();
    World w;
    PhysicsWorld::Of(w).SetGravity({0, c.gravity});
    auto* lance = MakeItem<LanceController>(w, {0, 0});
    lance->isTurning = true;
    Steps(w, 1);
    lance->Shoot(150, true, false, {c.target.x, c.target.y, 0});
    for (int i = 0; i < 10; ++i) {
        Steps(w, 1);
        const Vec2 v = lance->rig->velocity();
        // The picture's tip is its +y axis.
        const float along = std::atan2(v.y, v.x) * 57.29578f - 90;
        const float diff = std::remainder(lance->rig->rotation() - along, 360.f);
        EXPECT_NEAR(diff, 0, 4) << "step " << i;
    }
    EXPECT_TRUE(lance->IsFlying());
}

INSTANTIATE_TEST_SUITE_P(Throws, LanceFlight,
                         ::testing::Values(FlightCase{{100, 0}, 0}, FlightCase{{-100, 30}, -140},
                                           FlightCase{{50, 80}, -140}));

TEST(Lance, WithoutTurningKeepsItsAngle) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    auto* lance = MakeItem<LanceController>(w, {0, 0});
    Steps(w, 1);
    lance->Shoot(150, false, false, {100, 0, 0});
    Steps(w, 5);
    EXPECT_NEAR(lance->rig->rotation(), 0, 1e-3);
    EXPECT_FALSE(lance->IsFlying());
}

}  // namespace
