// The shipped molten lead under a pourer: it leaves its pourer at the cauldron's lip armed with
// the pourer's type, grows, pours for the pour time, falls away and is gone pourTime + 1.5 s
// after the start; the player standing in it burns every physics step, charged to the pourer;
// a pourer's death cuts the pour short.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Template.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "weapon_world.h"
#include "weapons/LeadController.h"

using namespace eng;
using namespace weapon_test;

namespace {

constexpr int kPourerID = 7;
constexpr double kFrame = 1.0 / 60;

struct Pour {
    World w;
    PlayerProbe* player = nullptr;
    ProbeEnemy* pourer = nullptr;
    Ref<Object> root;
    Ref<LeadController> lead;
    double t = 0;

    explicit Pour(float pourTime) {
        PhysicsWorld::Of(w).SetGravity({0, 0});
        MakeSoundHub(w);
        player = MakePlayer(w, {-200, 0});
        // As the shipped body: it never sleeps, so it feels the stream every step it stays.
        player->GetComponent<RigidBody2D>()->SetSleepMode(SleepMode2D::Never);
        pourer = MakeEnemy<ProbeEnemy>(w, {0, 69}, kPourerID);
        const Template* t = w.resources().Get<Template>("Lead");
        if (!t) return;
        root = w.Instantiate(*t, pourer->transform().position(), Quat{}, &pourer->object());
        if (!root) return;
        lead = root->GetComponentInChildren<LeadController>();
        if (lead) lead->StartPouring(pourTime);
    }
    void Run(double until) {
        for (; t < until - 1e-9; t += kFrame) w.Tick(kFrame);
    }
    float StreamScale() const { return lead ? lead->transform().localScale().y : -1; }
    /// A point inside the stream, half way down its full length.
    Vec3 InStream() const { return root->transform().position() - Vec3{0, 34, 0}; }
};

struct Timeline {
    const char* name;
    float pourTime;  // 2 + 2 x timeFactor
};
class LeadTimeline : public testing::TestWithParam<Timeline> {};

TEST_P(LeadTimeline, SeparatesArmedGrowsPoursFallsAndGoes) {
    const float pourTime = GetParam().pourTime;
    Pour p(pourTime);
    ASSERT_TRUE(p.lead) << "the Lead template has a LeadController on its stream";
    ASSERT_TRUE(p.root);
    EXPECT_EQ(p.root->parent(), nullptr) << "it leaves its pourer at once";
    EXPECT_TRUE(p.lead->canAttack);
    EXPECT_EQ(p.lead->ID, kPourerID);
    const Vec3 lip = p.root->transform().position();
    EXPECT_NEAR(lip.x, -12.5f, 1e-3) << "at the lip, in front of a pourer facing left";
    EXPECT_NEAR(lip.y, 69 - 1.5f, 1e-3);
    const float s0 = p.StreamScale();

    p.Run(0.5);
    const float half = p.StreamScale();
    EXPECT_GT(half, s0 + 3);
    EXPECT_LT(half, s0 + 6);
    // The top stays at the lip while the stream grows: its centre goes down by half its length.
    const float top = p.lead->transform().position().y + half * 7.56f / 2;
    EXPECT_NEAR(top, lip.y, 0.3);

    p.Run(1.05);
    EXPECT_NEAR(p.StreamScale(), s0 + 9, 1e-3) << "fully out after a second";
    p.Run(pourTime - 0.05);
    EXPECT_NEAR(p.StreamScale(), s0 + 9, 1e-3) << "still pouring";
    auto* sound = p.root->GetComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    const float volume = sound->volume;
    EXPECT_GT(volume, 0) << "pouring, it sounds";
    p.Run(pourTime + 0.5);
    EXPECT_LT(p.StreamScale(), s0 + 6) << "falling away";
    EXPECT_NEAR(sound->volume, volume / 2, volume * 0.1) << "and its sound fading over the fall";
    p.Run(pourTime + 1.1);
    EXPECT_NEAR(p.StreamScale(), s0, 1e-3);
    EXPECT_EQ(p.lead->object().GetComponent<Collider>(), nullptr) << "no shape once fallen";
    EXPECT_EQ(sound->volume, 0);
    p.Run(pourTime + 1.45);
    EXPECT_TRUE(p.root) << "inert for half a second";
    while (p.root && p.t < pourTime + 2) p.Run(p.t + kFrame);
    // Each of its phases ends on a frame, so it may go a few frames late, never early.
    EXPECT_NEAR(p.t, pourTime + 1.5 + 0.04, 0.05) << "gone pourTime + 1.5 s after the start";
}

INSTANTIATE_TEST_SUITE_P(ByDifficulty, LeadTimeline,
                         testing::Values(Timeline{"Easiest", 2}, Timeline{"Hardest", 4}),
                         [](const testing::TestParamInfo<Timeline>& i) { return std::string(i.param.name); });

TEST(Lead, BurnsThePlayerEveryStepHeStaysChargedToThePourer) {
    Pour p(3);
    ASSERT_TRUE(p.lead);
    p.Run(1.1);
    p.player->transform().SetPosition(p.InStream());
    p.Run(2.1);
    // One second inside: a burn start for each of its 50 physics steps, and one hit on entering.
    EXPECT_NEAR(static_cast<double>(p.player->burns.size()), 50, 3);
    for (int id : p.player->burns) EXPECT_EQ(id, kPourerID);
    ASSERT_EQ(p.player->hits.size(), 1u);
    EXPECT_EQ(p.player->hits[0].ID, kPourerID);

    p.player->transform().SetPosition({-200, 0, 0});
    p.Run(2.2);
    const std::size_t outside = p.player->burns.size();
    p.Run(2.6);
    EXPECT_EQ(p.player->burns.size(), outside) << "out of the stream, no new burn";

    // Still burning while the stream falls, until it loses its shape.
    p.player->transform().SetPosition(p.InStream() - Vec3{0, 30, 0});
    p.Run(3.5);
    EXPECT_GT(p.player->burns.size(), outside);
    p.Run(4.15);
    const std::size_t fallen = p.player->burns.size();
    p.Run(4.4);
    EXPECT_EQ(p.player->burns.size(), fallen);
}

TEST(Lead, AnAbortStopsTheSprayAndTheStreamFallsAtOnce) {
    Pour p(4);
    ASSERT_TRUE(p.lead);
    ASSERT_TRUE(p.lead->particles);
    p.Run(1.5);
    EXPECT_TRUE(p.lead->particles->isEmitting());
    p.lead->isAborted = true;
    p.Run(1.6);
    EXPECT_FALSE(p.lead->particles->isEmitting());
    EXPECT_LT(p.StreamScale(), 9.2f) << "falling already";
    p.Run(3.05);
    EXPECT_FALSE(p.root) << "gone 1.5 s after the abort, not at 5.5 s";
}

TEST(Lead, SweptAwayMidPourItTakesItsRootAndSoundAlong) {
    Pour p(4);
    ASSERT_TRUE(p.lead);
    p.Run(1.5);
    // What the end-of-run sweep does to every carried item: the stream's object goes.
    p.w.Destroy(&p.lead->object());
    p.Run(1.6);
    EXPECT_FALSE(p.root);
    EXPECT_EQ(p.w.FindObjectOfType<AudioSource>(), nullptr) << "no pouring sound left behind";
}

TEST(Lead, WithoutAPourerItStaysUnarmedWhereItWasMade) {
    World w;
    PhysicsWorld::Of(w).SetGravity({0, 0});
    PlayerProbe* player = MakePlayer(w, {0, 0});
    const Template* t = w.resources().Get<Template>("Lead");
    ASSERT_NE(t, nullptr);
    Object* root = w.Instantiate(*t, {0, 0, 0}, Quat{});
    auto* lead = root->GetComponentInChildren<LeadController>();
    ASSERT_NE(lead, nullptr);
    Steps(w, 10);
    EXPECT_EQ(lead->ID, -1);
    EXPECT_FALSE(lead->canAttack);
    EXPECT_TRUE(player->hits.empty());
}

}  // namespace
