// The great lancer's spear strikes once, sticks and sends its lancer off; a thrown lance points
// its tip along its flight until it hits.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/RotateOnDirection.h"
#include "enemies/Enemy_greatLancer.h"
#include "platform/Template.h"
#include "weapon_world.h"
#include "weapons/GreatSpearController.h"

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

/// The shipped lance, free in the air at the origin (as if just let go by its lancer).
WeaponController* Lance(World& w) {
    const Template* t = w.resources().Get<Template>("Lance");
    if (!t) return nullptr;
    Object* o = w.Instantiate(*t, {0, 0, 0}, Quat{});
    return o ? o->GetComponent<WeaponController>() : nullptr;
}

/// Degrees between the lance's tip (its picture's up) and its flight.
float TipOffFlight(const WeaponController& lance) {
    const Vec3 tip = lance.transform().TransformDirection({0, 1, 0});
    const Vec2 v = lance.rig->velocity();
    return std::remainder((std::atan2(tip.y, tip.x) - std::atan2(v.y, v.x)) * 57.29578f, 360.f);
}

class LanceFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(LanceFlight, PointsItsTipAlongItsFlightOnEitherSide) {
    const FlightCase c = GetParam();
    World w;
    PhysicsWorld::Of(w).SetGravity({0, c.gravity});
    WeaponController* lance = Lance(w);
    ASSERT_NE(lance, nullptr);
    ASSERT_NE(lance->rotateOnDirection.get(), nullptr);
    EXPECT_FALSE(lance->rotateOnDirection->enabled()) << "carried, it turns with the hand only";
    Steps(w, 1);
    // Carried a long way before the throw: the flight counts from where it is let go.
    lance->transform().SetPosition({-40, 30, 0});
    Steps(w, 1);
    lance->Shoot(150, true, false, {c.target.x - 40, c.target.y + 30, 0});
    EXPECT_TRUE(lance->rotateOnDirection->enabled());
    for (int i = 0; i < 10; ++i) {
        Steps(w, 1);
        EXPECT_NEAR(TipOffFlight(*lance), 0, 4) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Throws, LanceFlight,
                         ::testing::Values(FlightCase{{100, 0}, 0}, FlightCase{{-100, 30}, -140},
                                           FlightCase{{50, 80}, -140}, FlightCase{{-60, -40}, -140}));

TEST(Lance, HittingTheBodyEndsItsTurningAndNotBefore) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    PlayerProbe* player = MakePlayer(w, {60, 0});
    WeaponController* lance = Lance(w);
    ASSERT_NE(lance, nullptr);
    Steps(w, 1);
    lance->Shoot(150, false, false, {60, 0, 0});
    ASSERT_TRUE(lance->rotateOnDirection->enabled());
    for (int i = 0; i < 40 && player->hits.empty(); ++i) Steps(w, 1);
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_FALSE(lance->rotateOnDirection->enabled());
}

}  // namespace
