// The shipped spawner template: its points sit where the arena expects them and it makes the
// stream's enemies from the shipped templates.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "arena/DestroyBoundary.h"
#include "arena/KillEnemyOnTrigger.h"
#include "arena/PourerPoint.h"
#include "arena/SpawnController.h"
#include "arena/SpawnPoint.h"
#include "enemies/EnemyController.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace {

// Collects the x and y of each listed point into a set, so the checks below do not depend on the
// order in which the spawner sorted its points; z is dropped and the floats are compared exactly.
std::set<std::pair<float, float>> Places(const std::vector<eng::Ref<SpawnPoint>>& list) {
    std::set<std::pair<float, float>> out;
    for (auto& p : list) out.insert({p->transform().position().x, p->transform().position().y});
    return out;
}

TEST(ArenaSpawnerData, PointsAndAreasOfTheShippedArena) {
    eng::World w;
    // Must come before the first Get, which looks the template up in the test tree's own data
    // folder.
    w.SetResources(std::make_unique<eng::Resources>(BB_TEST_SOURCE_DIR "/data", &w));
    const auto* t = w.resources().Get<eng::Template>("ArenaSpawner");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->Prototype(), nullptr) << "the template has load errors";
    eng::Object* root = w.Instantiate(*t);
    auto* s = root->GetComponent<SpawnController>();
    ASSERT_NE(s, nullptr);

    using P = std::set<std::pair<float, float>>;
    EXPECT_EQ(Places(s->spawnFirstFloor), (P{{-335, 10}, {335, 10}, {-290, 10}, {290, 10}}));
    EXPECT_EQ(Places(s->spawnOutOfScreen), (P{{-335, 10}, {335, 10}}));
    EXPECT_EQ(Places(s->spawnSecondFloor), (P{{-225, 69}, {225, 69}}));
    EXPECT_EQ(Places(s->spawnTowers), (P{{-265, 110}, {265, 110}}));
    // Six is the four ground places plus the two on the second floor. The two out-of-screen points
    // are already among the four, and the two tower places would make eight.
    EXPECT_EQ(s->spawnPoints.size(), 6u);
    EXPECT_EQ(s->pourerPoints.size(), 4u);
    for (auto& p : s->pourerPoints) EXPECT_FLOAT_EQ(p->transform().position().y, s->GetSecondFloorHeight());
    EXPECT_NE(w.FindObjectOfType<DestroyBoundary>(), nullptr);
    EXPECT_NE(w.FindObjectOfType<KillEnemyOnTrigger>(), nullptr);

    // Checked first because CreateOne is then expected to hand back an enemy.
    ASSERT_FALSE(s->enemies.empty());
    eng::Object* enemy = s->CreateOne(false);
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->CompareTag("Enemy"));
    EXPECT_NE(enemy->GetComponent<EnemyController>(), nullptr);
    // One second of frames with the new enemy in the world. No expectation follows; the loop only
    // makes the shipped components' frame code run.
    for (int i = 0; i < 60; ++i) w.Tick(1.0 / 60);
}

}  // namespace
