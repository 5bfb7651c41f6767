// The effects that make their own sound: each shipped template plays its clip once, through the
// scene's sound player, when a copy appears, and not again while it lives.
#include <gtest/gtest.h>

#include "enemies/enemy_test_world.h"

using namespace enemy_test;

namespace {

struct Case {
    const char* name;
    const char* effect;
    const char* clip;
};

class EffectSounds : public EnemyArena, public ::testing::WithParamInterface<Case> {};

TEST_P(EffectSounds, ACopyPlaysItsSoundOnceWhenItAppears) {
    const Case c = GetParam();
    const eng::Template* t = w.resources().Get<eng::Template>(c.effect);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(w.Instantiate(*t, {0, 20, 0}, eng::Quat{}), nullptr);
    EXPECT_EQ(sounds->Count(c.clip), 0) << "not before its first frame";
    Frames(1);
    EXPECT_EQ(sounds->Count(c.clip), 1);
    Frames(30);
    EXPECT_EQ(sounds->Count(c.clip), 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, EffectSounds,
                         ::testing::Values(Case{"Frost", "SnowEffect", "FreezeChill"},
                                           Case{"FireMark", "FireAbility", "FireMark"},
                                           Case{"Shadow", "ShadowAbilityDebris", "ShadowRise"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
