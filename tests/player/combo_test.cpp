// Combos: the two-second window between kills, the break by damage, the signs from the third
// kill on and the blasts from the fourth under the combo ability; the sign itself.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"
#include "player/ComboObjectController.h"
#include "player_fixture.h"
#include "support/param_names.h"

namespace playertest {
namespace {

// Drives combos through kills reported to the game controller, and reads the result from the
// player's counters and from the calls recorded by the scene. A run is started first and its calls
// are cleared, so the sign list holds only what a test caused. The list keeps growing within a
// test unless it is cleared again. The later tests look at the sign itself: its pitch, colour and
// text by combo, its life from sound to fade, and where the driver places it.
class Combos : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        Begin();
        p = StartRun();
        ASSERT_NE(p, nullptr);
        Frames(1);
        calls.clear();
    }
    void Kill() { gc->EnemyKilled(1, true, false, {40, 10, 0}); }
    std::vector<std::string> Signs() const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.rfind("ui.SetCombo", 0) == 0) out.push_back(c);
        return out;
    }
    PlayerController* p = nullptr;
};

TEST_F(Combos, KillsLessThanTwoSecondsApartChainAndALaterOneStartsOver) {
    Kill();
    // Each gap is under two seconds but the two together are 3.8, so the chain survives only if a
    // kill restarts the window.
    Play(1.9);
    Kill();
    Play(1.9);
    Kill();
    EXPECT_EQ(p->comboCount, 3);
    EXPECT_EQ(Signs(), std::vector<std::string>{"ui.SetCombo 3"});
    // Only the third kill counts towards the sum, as the first two show no sign.
    EXPECT_EQ(p->comboSum, 1);
    Play(2.1);
    EXPECT_EQ(p->comboCount, 0);
    EXPECT_EQ(p->comboWaitTime, 0);
    Kill();
    EXPECT_EQ(p->comboCount, 1);
    // Still the one sign from before: the calls were not cleared, and the new combo is only at its
    // first kill.
    EXPECT_EQ(Signs().size(), 1u);
}

struct BreakCase {
    const char* name;
    double hitToKill;  // seconds between the hit and the third kill
};
class CombosBroken : public Combos, public ::testing::WithParamInterface<BreakCase> {};

// The gap between the second and third kill is 0.2 s or 0.5 s, well inside the window, so only the
// hit can end the combo. In the first case no time passes after the hit, so the break has to hold
// even when the kill comes before the next frame.
TEST_P(CombosBroken, AHitBetweenTheSecondAndThirdKillStartsANewComboWithoutASign) {
    Kill();
    Play(0.5);
    Kill();
    Play(0.2);
    p->LifeLoss(1, 2);
    Play(GetParam().hitToKill);
    Kill();
    Play(0.1);
    EXPECT_EQ(p->comboCount, 1);
    EXPECT_FALSE(p->comboBreaked);
    // The breaking kill opens a full window of its own: 2 s less the 0.1 s just played leaves
    // about 1.9.
    EXPECT_GT(p->comboWaitTime, 1.8f);
    EXPECT_TRUE(Signs().empty());
    // and it counts on from there
    Kill();
    Kill();
    EXPECT_EQ(p->comboCount, 3);
    EXPECT_EQ(Signs(), std::vector<std::string>{"ui.SetCombo 3"});
}
INSTANTIATE_TEST_SUITE_P(Table, CombosBroken,
                         ::testing::Values(BreakCase{"same_frame", 0}, BreakCase{"a_moment_later", 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Combos, FiveKillsShowThreeSignsAndWithTheAbilityTwoBlasts) {
    for (bool armed : {false, true}) {
        SCOPED_TRACE(armed);
        // Longer than the window, so the five kills of the previous round can't carry over into
        // this one.
        Play(2.5);
        calls.clear();
        p->comboSum = 0;
        p->comboExplosionAbility = false;
        if (armed) p->SetComboAbility();
        for (int k = 0; k < 5; ++k) {
            Kill();
            // The fourth kill is the first to blast. The roots are searched before any frame
            // passes, so the ring and the blast must be made within the kill itself.
            if (k == 3 && armed) {
                int rings = 0, blasts = 0;
                for (eng::Object* o : world.Roots()) {
                    rings += o->name() == "Shockwave";
                    blasts += o->name() == "ComboExplosion";
                }
                EXPECT_EQ(rings, 1);
                EXPECT_EQ(blasts, 1);
            }
            Play(0.5);
        }
        EXPECT_EQ(Signs(), (std::vector<std::string>{"ui.SetCombo 3", "ui.SetCombo 4", "ui.SetCombo 5"}));
        EXPECT_EQ(p->comboSum, 3);
        // Kills four and five blast, which makes two, while the signs already start at the third
        // and make three.
        EXPECT_EQ(Count("spawn.Explosion 100"), armed ? 2 : 0);
        EXPECT_EQ(Count("audio.PlaySound"), armed ? 2 : 0);  // the combo bomb
    }
}

// ---------------------------------------------------------------- the sign

struct SignCase {
    int combo;
    float pitch;
    eng::Color color;
    const char* text;
};
class ComboSigns : public ::testing::TestWithParam<SignCase> {};

TEST_P(ComboSigns, PitchColourAndText) {
    const SignCase& c = GetParam();
    EXPECT_FLOAT_EQ(ComboObjectController::ComboPitch(c.combo), c.pitch);
    const eng::Color got = ComboObjectController::ComboColor(c.combo);
    EXPECT_NEAR(got.r, c.color.r, 1e-6f);
    EXPECT_NEAR(got.g, c.color.g, 1e-6f);
    EXPECT_NEAR(got.b, c.color.b, 1e-6f);
    EXPECT_EQ(got.a, 1);
    EXPECT_EQ(ComboObjectController::ComboText(c.combo), c.text);
}
// The rows fit a pitch of 1 + (combo - 3) / 17 held at 2 from 20 on, so 7 gives 1 + 4/17. Green
// falls by 0.1 a kill from 0.7 at 3 to 0 at 10, then blue rises by 0.1 a kill. Blue is not capped:
// 20 gives 1 and 26 gives 1.6.
INSTANTIATE_TEST_SUITE_P(Table, ComboSigns,
                         ::testing::Values(SignCase{3, 1, {1, 0.7f, 0, 1}, "3X Combo"},
                                           SignCase{7, 1 + 4 / 17.0f, {1, 0.3f, 0, 1}, "7X Combo"},
                                           SignCase{10, 1 + 7 / 17.0f, {1, 0, 0, 1}, "10X Combo"},
                                           SignCase{20, 2, {1, 0, 1, 1}, "20X Combo"},
                                           SignCase{26, 2, {1, 0, 1.6f, 1}, "26X Combo"}),
                         [](const auto& i) { return testsupport::Name("Combo", i.param.combo); });

TEST_F(Combos, ASignCountsItselfSoundsShrinksFadesAndGoes) {
    const int before = gc->comboSum;
    gc->data.biggestCombo = 4;
    eng::Object* sign = world.Instantiate(*Tmpl("ComboSign"), {30, 20, 0}, eng::Quat{});
    // The reference turns false once the sign is destroyed, which the raw pointer can't tell.
    eng::Ref<eng::Object> alive(sign);
    auto* c = sign->GetComponent<ComboObjectController>();
    // No frame passes before the checks below, so the count, the record, the sound and the label
    // must all be set before the routine's first wait.
    c->StartRoutine(c->SetText(7));
    EXPECT_EQ(gc->comboSum, before + 1);
    EXPECT_EQ(gc->data.biggestCombo, 7);
    auto* sound = sign->GetComponent<eng::AudioSource>();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FLOAT_EQ(sound->pitch, 1 + 4 / 17.0f);
    auto* label = sign->GetComponentInChildren<eng::Text>();
    EXPECT_EQ(label->text, "7X Combo");
    EXPECT_NEAR(label->color.g, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(sign->transform().localScale().x, 0.15f);

    Play(0.5);
    // The scale falls by 0.05 a second: 0.15 to 0.125 after half a second and 0.10 after one. The
    // alpha stays at 1 meanwhile and falls only in the second after that.
    EXPECT_NEAR(sign->transform().localScale().x, 0.125f, 0.001f);
    EXPECT_EQ(label->color.a, 1);
    Play(0.5);
    EXPECT_NEAR(sign->transform().localScale().x, 0.10f, 0.001f);
    Play(0.5);
    EXPECT_NEAR(label->color.a, 0.5f, 0.02f);
    EXPECT_NEAR(label->color.g, 0.3f, 1e-6f);  // the colour stays; only the alpha falls
    Play(0.5 + 2.0 / 64);
    EXPECT_FALSE(alive);
}

TEST_F(Combos, TheDriversSignStandsAtTheBodyTiltedLikeTheScreenFlowsWould) {
    std::set<int> tilts;
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(world.ApplyTestSetting("combo.show", "4"), 0);
        for (eng::Object* o : world.Roots()) {
            if (o->name() != "ComboSign" || o->isDestroyRequested()) continue;
            EXPECT_NEAR((o->transform().position().xy() - p->transform().position().xy()).Length(), 0, 1e-3f);
            const int tilt =
                static_cast<int>(std::lround(eng::DeltaAngle(0, o->transform().eulerAngles().z)));
            EXPECT_GE(tilt, -25);
            EXPECT_LE(tilt, 24);
            tilts.insert(tilt);
            // Removed at once, so that the next round finds only its own sign.
            world.Destroy(o);
        }
        Frames(1);
    }
    // Thirty draws over the fifty whole degrees from -25 to 24 give far more than ten different
    // tilts, whereas a fixed or barely varying tilt would fail.
    EXPECT_GT(tilts.size(), 10u);
    EXPECT_EQ(world.ApplyTestSetting("combo.show", "x"), 2);
}

}  // namespace
}  // namespace playertest
