// The shipped knight: its template wires sword, shield and sound as the behaviour expects, and its
// attack animation drives the wind-up and the dash at a pace set by the difficulty.
#include <gtest/gtest.h>

#include "effects/RotateTowards.h"
#include "knight_rig.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "support/param_names.h"

using namespace eng;
using namespace knight_test;

namespace {

struct KnightTemplate : ::testing::Test {
    World w;
    SoundLog* sounds = MakeSoundHub(w);
    PlayerProbe* player = nullptr;
    Enemy_knight* knight = nullptr;

    void Build(Vec2 playerAt, float timeFactor = 0) {
        const Template* layers = w.resources().Get<Template>("ArenaLayers");
        ASSERT_NE(layers, nullptr);
        w.Instantiate(*layers);
        MakeFloor(w, 0);
        player = MakePlayer(w, playerAt);
        const Template* t = w.resources().Get<Template>("Enemy_knight");
        ASSERT_NE(t, nullptr);
        Object* o = w.Instantiate(*t, {0, 10, 0}, Quat{});
        knight = o->GetComponent<Enemy_knight>();
        ASSERT_NE(knight, nullptr);
        knight->SetTimeFactor(timeFactor);
        Steps(w, 1);
    }
};

TEST_F(KnightTemplate, CarriesItsSwordShieldTrailSparksAndWindUpSound) {
    Build({-200, 40});
    EXPECT_EQ(knight->GetID(), 0);
    EXPECT_EQ(knight->object().tag(), "Enemy");
    ASSERT_TRUE(knight->weaponCont);
    ASSERT_TRUE(knight->shieldCont);
    EXPECT_EQ(knight->weaponCont->object().parent()->name(), "HandR");
    EXPECT_EQ(knight->shieldCont->object().parent(), knight->GetRotateHelper()) << "held toward its aim";
    EXPECT_EQ(knight->shieldCont->knight.get(), knight);
    EXPECT_TRUE(knight->trail);
    EXPECT_FALSE(knight->trail->emitting);
    ASSERT_EQ(knight->swordParticles.size(), 2u);
    EXPECT_FALSE(knight->swordParticles[0]->isPlaying());
    ASSERT_TRUE(knight->audioSource);
    EXPECT_EQ(knight->audioSource->clip.name, "KnightWindUp");
    EXPECT_TRUE(knight->attackSound);
    EXPECT_TRUE(knight->GetRotateHelper());
    ASSERT_TRUE(knight->rotateTowards);
    EXPECT_EQ(knight->GetRotateHelper(), &knight->rotateTowards->object()) << "the aiming pivot";
    EXPECT_FALSE(knight->rotateTowards->isRotating) << "it aims only while winding up";

    WeaponController& sword = *knight->weaponCont;
    EXPECT_EQ(sword.ID, 0);  // charged to the knight
    EXPECT_GT(sword.damage, 0);
    EXPECT_FALSE(sword.canAttack);
    EXPECT_TRUE(sword.impactSound);
    for (GadgetController* item :
         {static_cast<GadgetController*>(&sword), static_cast<GadgetController*>(knight->shieldCont.get())}) {
        EXPECT_EQ(item->object().layer(), 15);  // the item layer: it meets the player, limbs do not
        ASSERT_TRUE(item->rig);
        EXPECT_TRUE(item->rig->isKinematic());
        ASSERT_TRUE(item->col);
        EXPECT_TRUE(item->col->isTrigger());
    }
    ShieldController& shield = *knight->shieldCont;
    EXPECT_TRUE(shield.hitSound);
    EXPECT_TRUE(shield.breakSound);
    EXPECT_TRUE(shield.particles);
    EXPECT_TRUE(shield.hitParticles);
}

class KnightAttackPace : public KnightTemplate, public ::testing::WithParamInterface<float> {};

TEST_P(KnightAttackPace, TheAnimationWindsUpThenDashesFasterAtHigherDifficulty) {
    const float tf = GetParam();
    Build({-40, 12}, tf);
    double windUpAt = -1, dashAt = -1;
    bool aimedInWindUp = false;
    for (int frame = 0; frame < 150 && dashAt < 0; ++frame) {
        Steps(w, 1);
        if (windUpAt < 0 && knight->canKnightAttack) windUpAt = w.clock().time();
        if (knight->canKnightAttack && !knight->hasFirstAttacked)
            aimedInWindUp = aimedInWindUp || knight->rotateTowards->isRotating;
        if (knight->hasFirstAttacked) dashAt = w.clock().time();
    }
    EXPECT_TRUE(aimedInWindUp);
    EXPECT_FALSE(knight->rotateTowards->isRotating) << "the dash stops the aiming";
    ASSERT_GE(windUpAt, 0) << "no wind-up";
    ASSERT_GE(dashAt, 0) << "no dash";
    // The wind-up waits for the knight's first second; the strike frame comes 0.48 s of the clip
    // later, played at 4 x timeFactor + 1.
    EXPECT_GE(windUpAt, 1.0);
    EXPECT_NEAR(dashAt - windUpAt, 0.48 / (4 * tf + 1), 0.035);

    // The sword, armed for the dash, strikes the player once and charges the knight.
    for (int frame = 0; frame < 60; ++frame) Steps(w, 1);
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0].ID, 0);
    EXPECT_EQ(sounds->Count("SwordImpact"), 1);
    EXPECT_EQ(sounds->Count("KnightDash"), 1);
}

TEST_F(KnightTemplate, TheShieldTurnsTowardThePlayerInTheWindUpAndBackAfterTheLanding) {
    // The player high up in front: the aim climbs from its rest of 45 degrees before the dash,
    // carrying the shield; half a second after the landing it is put back at once.
    Build({-45, 40});
    Object& shield = knight->shieldCont->object();
    Object& pivot = *knight->GetRotateHelper();
    auto aim = [&] { return pivot.transform().localEulerAngles().z; };
    EXPECT_FLOAT_EQ(aim(), 45) << "at rest from the start";
    float turned = 0;
    bool reset = false;
    for (int frame = 0; frame < 400 && !reset; ++frame) {
        const float before = aim();
        Steps(w, 1);
        if (!knight->hasFirstAttacked) turned = std::max(turned, std::abs(aim() - 45));
        reset = knight->hasFirstAttacked && std::abs(before - 45) > 0.5f && std::abs(aim() - 45) < 1e-3f;
    }
    EXPECT_GT(turned, 5) << "the wind-up never turned the shield toward the player";
    ASSERT_TRUE(reset) << "the pivot never came back to its rest";
    ASSERT_TRUE(knight->shieldCont) << "still carried";
    EXPECT_EQ(shield.parent(), &pivot);
}

INSTANTIATE_TEST_SUITE_P(TimeFactors, KnightAttackPace, ::testing::Values(0.0f, 1.0f),
                         [](const auto& i) { return testsupport::Name("TimeFactor", i.param); });

}  // namespace
