// The knight's shadow under the shadow ability, from the shipped templates: it rises through the
// gallery untouched, brakes, dives and blows up on the first platform it meets once diving,
// killing the enemies in reach as kills by enemies; a smashed knight leaves one in its place.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/EffectsDump.h"
#include "effects/ExplosionController.h"
#include "effects/ShadowAbilityObject.h"
#include "enemies/Enemy_knight.h"
#include "enemies/enemy_test_world.h"
#include "platform/physics/BoxCollider2D.h"

using namespace enemy_test;

namespace {

class Shadow : public EnemyArena {
protected:
    /// The gallery: a platform across the arena whose top is at y = 59.
    void Gallery() {
        eng::Object* o = w.CreateObject("Gallery");
        o->SetTag("Platform");
        o->SetLayer(17);
        o->transform().SetPosition({0, 56, 0});
        o->AddComponent<eng::BoxCollider2D>()->SetSize({680, 6});
    }
    ShadowAbilityObject* Make(eng::Vec3 at) {
        const eng::Template* t = w.resources().Get<eng::Template>("ShadowAbilityDebris");
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        eng::Object* o = w.Instantiate(*t, at, eng::Quat{});
        return o ? o->GetComponent<ShadowAbilityObject>() : nullptr;
    }
    int Blasts() {
        int n = 0;
        for (eng::Object* o : w.Roots()) n += o->GetComponent<ExplosionController>() != nullptr;
        return n;
    }
};

TEST_F(Shadow, RisesThroughTheGalleryThenDivesAndBlowsUpOnIt) {
    Gallery();
    ShadowAbilityObject* s = Make({30, 10, 0});
    ASSERT_NE(s, nullptr);
    eng::Ref<eng::Object> shadow(&s->object());
    Frames(1);
    EXPECT_EQ(sounds->Count("ShadowRise"), 1);

    // Up through the gallery: no blast on the way.
    float top = 0;
    ASSERT_GE(Until([&] { return s->hasTurnedBack; }, 1.5), 0);
    ASSERT_TRUE(shadow) << "passing the gallery on the way up did not blow it up";
    EXPECT_EQ(sounds->Count("ShadowBlast"), 0);
    top = s->transform().position().y;
    EXPECT_GE(top, 100);
    EXPECT_LT(top, 115) << "braked at the top";
    EXPECT_GE(s->targetX, -270);
    EXPECT_LT(s->targetX, 270);
    EXPECT_EQ(s->targetX, std::floor(s->targetX)) << "a whole-number target";

    eng::Vec3 last = s->transform().position();
    ASSERT_GE(Until(
                  [&] {
                      if (shadow) last = shadow->transform().position();
                      return !shadow;
                  },
                  4),
              0)
        << "the dive meets the gallery";
    EXPECT_EQ(sounds->Count("ShadowBlast"), 1);
    EXPECT_NEAR(last.y, 63, 6) << "blew up on the gallery's top";
    EXPECT_EQ(Blasts(), 1) << "the explosion's copy where it blew up";
    EXPECT_EQ(EffectsDump::In(w).shadowBlasts, 1);
}

TEST_F(Shadow, BlastKillsEveryEnemyWithinFiftyAsKillsByEnemies) {
    Gallery();
    // On the gallery, beside the spot straight below the shadow where it will meet it.
    const float xs[] = {10, 45, 60};
    TestEnemy* row[3];
    for (int i = 0; i < 3; ++i) row[i] = MakeEnemy(xs[i], 69);
    Frames(1);
    for (int i = 0; i < 3; ++i) {  // standing still where they were put
        row[i]->Stop();
        row[i]->transform().SetPosition({xs[i], 69, 0});
    }
    TestEnemy *near = row[0], *edge = row[1], *far = row[2];
    ShadowAbilityObject* s = Make({0, 120, 0});
    ASSERT_NE(s, nullptr);
    s->riseHeight = 110;  // already above: it brakes at once and dives
    s->targetRange = 1;   // straight down, to x 0 or -1
    eng::Ref<eng::Object> shadow(&s->object());
    ASSERT_GE(Until([&] { return !shadow; }, 3), 0);
    EXPECT_TRUE(near->isDead);
    EXPECT_TRUE(edge->isDead) << "about 47 away";
    EXPECT_FALSE(far->isDead);
    EXPECT_EQ(game->killSum, 2);
    EXPECT_EQ(game->killSumByEnemies, 2) << "no kill is the player's";
}

TEST_F(Shadow, ADiveWithoutAPlatformFallsOnAndNeverBlowsUp) {
    ShadowAbilityObject* s = Make({0, 10, 0});
    ASSERT_NE(s, nullptr);
    eng::Ref<eng::Object> shadow(&s->object());
    ASSERT_GE(Until([&] { return shadow && shadow->transform().position().y < -15; }, 4), 0);
    Frames(10);
    ASSERT_TRUE(shadow) << "the arena's boundary removes it, not the shadow itself";
    EXPECT_LT(shadow->transform().position().y, -15);
    EXPECT_EQ(sounds->Count("ShadowBlast"), 0);
    EXPECT_EQ(Blasts(), 0);
}

TEST_F(Shadow, TheShippedKnightSmashedUnderTheAbilityLeavesAWorkingShadow) {
    Gallery();
    const eng::Template* t = w.resources().Get<eng::Template>("Enemy_knight");
    ASSERT_NE(t, nullptr);
    eng::Object* o = w.Instantiate(*t, {40, 10, 0}, eng::Quat{});
    auto* knight = o->GetComponent<Enemy_knight>();
    ASSERT_NE(knight, nullptr);
    knight->SetAbilityIndex(9);
    eng::Ref<eng::Object> root(o);
    Frames(1);
    knight->PlayerCollision({1, 0, 0});
    EXPECT_EQ(game->killSum, 1);
    EXPECT_EQ(game->killSumByEnemies, 0) << "the smash is the player's kill";
    Frames(1);
    EXPECT_FALSE(root) << "the knight's body goes with its shadow";
    ShadowAbilityObject* s = w.FindObjectOfType<ShadowAbilityObject>();
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->transform().position().x, 40, 2) << "where the knight stood";
    eng::Ref<eng::Object> shadow(&s->object());
    ASSERT_GE(Until([&] { return !shadow; }, 4), 0) << "it rises, dives and blows up";
    EXPECT_EQ(sounds->Count("ShadowBlast"), 1);
}

}  // namespace
