// The end of a run: the streams stop, the enemies leave one after another within half a second,
// and 5.2 s later the arena is swept clear and the ability index goes back to none.
#include <algorithm>

#include "arena_fixture.h"
#include "weapons/GadgetController.h"

namespace arena_test {
namespace {

TEST(SpawnGameOver, EnemiesLeaveOneAfterAnotherThenTheArenaIsSweptAndTheIndexReset) {
    Arena a;
    a.ContractPoints();
    SpawnController* s = a.Build();
    s->enemies = {a.Enemy("Grunt")};
    s->SetAbilityIndex(4);
    a.gc->StartGame();
    a.WaitForStreamSpawn(0);
    eng::TemplateRef t = a.Enemy("E");
    for (int i = 0; i < 9; ++i) a.Place(t, {static_cast<float>(-200 + 40 * i), 10, 0});
    ASSERT_EQ(a.made.size(), 10u);
    std::vector<eng::Ref<ArenaTestEnemy>> enemies = a.made;
    eng::Object* sword = a.world.CreateObject("Sword");
    sword->AddComponent<GadgetController>();
    a.world.CreateObject("Shield", &enemies[1]->object())->AddComponent<GadgetController>();  // carried
    eng::Object* bystander = a.world.CreateObject("Backdrop");
    const int madeByStream = s->streamCount;

    s->StartRoutine(s->GameOver(false));
    EXPECT_FALSE(s->isCreating);
    EXPECT_TRUE(enemies[0]->gameOver) << "the first is told at once";
    a.world.Destroy(&enemies[3]->object());  // gone before its turn: skipped, its slot still waited

    std::vector<double> toldAt(enemies.size(), -1);
    toldAt[0] = a.GameTime();
    const double start = a.GameTime();
    while (a.GameTime() - start < 1) {
        a.Frames(1);
        for (std::size_t i = 0; i < enemies.size(); ++i)
            if (enemies[i] && enemies[i]->gameOver && toldAt[i] < 0) toldAt[i] = a.GameTime();
    }
    const double step = 0.05;  // half a second shared by ten
    for (std::size_t i = 1; i < enemies.size(); ++i) {
        if (i == 3) continue;
        SCOPED_TRACE("enemy " + std::to_string(i));
        ASSERT_GE(toldAt[i], 0);
        // Each in the first frame of its slot, whatever the frames before it took.
        const double slot = start + static_cast<double>(i) * step;
        EXPECT_GE(toldAt[i], slot - 1e-6);
        EXPECT_LE(toldAt[i], slot + Arena::kFrame + 1e-6);
    }
    const double lastTold = toldAt.back();

    // Nobody is removed until 5.2 s after the last wait of the sweep.
    while (a.GameTime() < lastTold + 5.1) a.Frames(1);
    EXPECT_EQ(a.Alive(), 9);
    EXPECT_TRUE(eng::Ref<eng::Object>(sword));
    EXPECT_EQ(s->abilityIndex, 4);
    a.GameSeconds(0.2);
    EXPECT_EQ(a.Alive(), 0);
    EXPECT_EQ(a.world.Find("Sword"), nullptr);
    EXPECT_EQ(a.world.Find("Backdrop"), bystander);
    EXPECT_EQ(s->abilityIndex, -1);
    EXPECT_EQ(s->streamCount, madeByStream) << "the run's stream made nothing after the end";
}

// Slots of 2.5 ms in frames of 7.8 ms: several are told a frame, so the crowd still leaves within
// half a second and the clear is not put off by a frame per enemy.
TEST(SpawnGameOver, ACrowdIsToldWithinHalfASecondAndSweptOnTime) {
    Arena a;
    a.ContractPoints();
    SpawnController* s = a.Build();
    eng::TemplateRef t = a.Enemy("E");
    for (int i = 0; i < 200; ++i) a.Place(t, {static_cast<float>(-200 + 2 * i), 10, 0});
    std::vector<eng::Ref<ArenaTestEnemy>> enemies = a.made;
    ASSERT_EQ(enemies.size(), 200u);

    const double start = a.GameTime();
    s->StartRoutine(s->GameOver(false));
    auto told = [&] {
        return std::count_if(enemies.begin(), enemies.end(), [](auto& e) { return e && e->gameOver; });
    };
    a.GameSeconds(0.25);
    EXPECT_NEAR(static_cast<double>(told()), 100, 4) << "half of them by half the time";
    while (a.GameTime() < start + 0.5 + Arena::kFrame) a.Frames(1);
    EXPECT_EQ(told(), 200);

    while (a.GameTime() < start + 5.7 - Arena::kFrame) a.Frames(1);
    EXPECT_EQ(a.Alive(), 200);
    a.Frames(3);
    EXPECT_EQ(a.Alive(), 0);
}

TEST(SpawnGameOver, WithNoEnemiesTheSweepComesAfterJustTheLongWait) {
    Arena a;
    a.ContractPoints();
    SpawnController* s = a.Build();
    s->SetAbilityIndex(9);
    s->StartRoutine(s->GameOver(true));
    a.GameSeconds(5.1);
    EXPECT_EQ(s->abilityIndex, 9);
    a.GameSeconds(0.2);
    EXPECT_EQ(s->abilityIndex, -1);
}

}  // namespace
}  // namespace arena_test
