// The death burst and the blast objects it uses: the fan of rays and their growth, the quit that
// skips them, the blast's debris and the shockwave ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "effects/ExplosionController.h"
#include "effects/ShockwaveScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"
#include "player/PlayerExplosionController.h"
#include "player_fixture.h"

namespace playertest {
namespace {

constexpr double kFrame = 1.0 / 64;

int RootsNamed(eng::World& w, const std::string& name) {
    int n = 0;
    for (eng::Object* o : w.Roots())
        if (o->name() == name && !o->isDestroyRequested()) ++n;
    return n;
}

class DeathBurst : public PlayerScene {
protected:
    PlayerExplosionController* Burst() {
        eng::Object* boom = world.Instantiate(*Tmpl("PlayerExplosion"), {10, 20, -20}, eng::Quat{});
        return boom->GetComponent<PlayerExplosionController>();
    }
};

TEST_F(DeathBurst, RaysFanOutOneStepApartTurnedAboutAFullCircleAndGoAtThreeQuarters) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        world.random().Seed(seed);
        if (!gc) Begin();
        PlayerExplosionController* burst = Burst();
        calls.clear();
        burst->TriggerExplosion(false);
        EXPECT_TRUE(burst->GetComponent<eng::AudioSource>()->isPlaying());  // its own sound: the rays

        std::vector<float> angles;
        std::vector<double> born;
        double t = 0;
        for (; t < 0.75 - 1e-9; t += kFrame) {
            while (burst->flashes().size() > angles.size()) {
                angles.push_back(burst->flashes()[angles.size()]->transform().eulerAngles().z);
                born.push_back(t);
            }
            Frames(1);
        }
        const int count = static_cast<int>(angles.size());
        ASSERT_GE(count, 4);
        ASSERT_LE(count, 6);
        const float step = 0.75f / static_cast<float>(count);
        const float spread = 360.0f / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            // Each ray comes once the step before it is over; every wait ends in the first frame
            // after it, so the fan runs late by at most a frame a ray.
            EXPECT_GE(born[static_cast<std::size_t>(i)], step * i - 1e-6);
            EXPECT_LE(born[static_cast<std::size_t>(i)], (step + kFrame) * i + 1e-6);
            if (i > 0) {
                const float gap = eng::DeltaAngle(angles[static_cast<std::size_t>(i - 1)],
                                                  angles[static_cast<std::size_t>(i)]);
                EXPECT_GE(gap, 0.85f * spread - 1e-3f);
                EXPECT_LE(gap, 1.15f * spread + 1e-3f);
            }
        }
        Frames(2);
        // The rays are gone; the ring, the blast and its sound follow.
        EXPECT_TRUE(burst->flashes().empty());
        EXPECT_EQ(burst->object().FindChild("Flash"), nullptr);
        EXPECT_EQ(world.FindObjectsOfType<ShockwaveScript>().size(), 1u);
        EXPECT_EQ(Count("camera.TriggerShake 0.25 0"), 1);
        EXPECT_EQ(Count("audio.PlaySound"), 1);
        world.Destroy(&burst->object());
        Play(1);
    }
}

TEST_F(DeathBurst, AQuitHasParticlesRingBlastAndSoundButNoRaysAndNoOwnSound) {
    Begin();
    PlayerExplosionController* burst = Burst();
    calls.clear();
    burst->TriggerExplosion(true);
    EXPECT_NE(burst->object().FindChild("PlayerExplosionParticles"), nullptr);
    EXPECT_FALSE(burst->GetComponent<eng::AudioSource>()->isPlaying());
    EXPECT_TRUE(burst->flashes().empty());
    EXPECT_EQ(world.FindObjectsOfType<ShockwaveScript>().size(), 1u);
    EXPECT_EQ(Count("camera.TriggerShake 0.25 0"), 1);
    EXPECT_EQ(Count("audio.PlaySound"), 1);
    const int pieces = RootsNamed(world, "PlayerDebris");
    EXPECT_TRUE(pieces == 8 || pieces == 9) << pieces;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_EQ(burst->object().FindChild("Flash"), nullptr);
    }
}

TEST_F(DeathBurst, WithoutTheAudioControllerTheBlastSoundsOnTheBurstItself) {
    Cast cast;
    cast.audio = false;
    Begin(cast);
    PlayerExplosionController* burst = Burst();
    burst->TriggerExplosion(true);
    EXPECT_TRUE(burst->GetComponent<eng::AudioSource>()->isPlaying());
}

// A ray grows across at 232 a second and along at finalSize x 8/3 a second for 0.125 s, then only
// along until (2.5 - time) x 0.25 s more have passed.
TEST_F(DeathBurst, ARayGrowsAcrossThenAlongAndStopsOnTime) {
    Begin();
    PlayerExplosionController* burst = Burst();
    for (float time : {0.0f, 0.25f, 0.5f}) {
        SCOPED_TRACE(time);
        eng::Object* ray = world.CreateObject("Ray");
        burst->StartRoutine(burst->ChangeSize(ray, time));
        Play(0.125);
        EXPECT_FLOAT_EQ(ray->transform().localScale().x, 1 + 232 * 0.125f);
        const float yAfterBurst = ray->transform().localScale().y;
        const float rest = (2.5f - time) * 0.25f;
        Play(rest);
        const eng::Vec3 s = ray->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, 1 + 232 * 0.125f);  // across: only in the first phase
        // Along: the same final size all the way, a whole number from 5 to 9.
        const float finalSize = (s.y - 1) / (8.0f / 3.0f) / (0.125f + rest);
        EXPECT_NEAR(finalSize, std::round(finalSize), 1e-3f);
        EXPECT_GE(std::round(finalSize), 5);
        EXPECT_LE(std::round(finalSize), 9);
        // (the frame that ends the first phase already grows the ray along in the second)
        EXPECT_NEAR(yAfterBurst - 1, finalSize * 8 / 3 * (0.125f + kFrame), 1e-3f);
        Play(0.25);
        EXPECT_FLOAT_EQ(ray->transform().localScale().y, s.y);  // over
        world.Destroy(ray);
    }
    // A ray removed early ends its growth quietly.
    eng::Object* ray = world.CreateObject("Ray");
    burst->StartRoutine(burst->ChangeSize(ray, 0));
    Frames(3);
    world.Destroy(ray);
    Play(1);
}

// ---------------------------------------------------------------- the blast and the ring

TEST(DebrisCounts, CircularEightOrNineUpwardThreeOrFour) {
    eng::Random random(17);
    struct Row {
        bool circular;
        std::set<int> allowed;
    };
    for (const Row& row : {Row{true, {8, 9}}, Row{false, {3, 4}}}) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) seen.insert(ExplosionController::DebrisCount(row.circular, random));
        EXPECT_EQ(seen, row.allowed);
    }
}

TEST(DebrisForces, WholeNumbersInTheirRanges) {
    eng::Random random(5);
    eng::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (bool circular : {true, false}) {
        lo = {1e9f, 1e9f};
        hi = {-1e9f, -1e9f};
        for (int i = 0; i < 4000; ++i) {
            const eng::Vec2 f = ExplosionController::DebrisForce(circular, random);
            EXPECT_EQ(f.x, std::floor(f.x));
            EXPECT_EQ(f.y, std::floor(f.y));
            lo = {std::min(lo.x, f.x), std::min(lo.y, f.y)};
            hi = {std::max(hi.x, f.x), std::max(hi.y, f.y)};
        }
        if (circular) {
            EXPECT_GE(lo.x, -5000);
            EXPECT_LE(hi.x, 4999);
            EXPECT_GE(lo.y, -5000);
            EXPECT_LE(hi.y, 4999);
            EXPECT_LT(lo.x, -4000);
            EXPECT_GT(hi.y, 4000);
        } else {
            EXPECT_GE(lo.x, -2000);
            EXPECT_LE(hi.x, 1999);
            EXPECT_GE(lo.y, 10000);
            EXPECT_LE(hi.y, 11999);
        }
    }
}

TEST_F(DeathBurst, TheBlastShakesPlaysItsEffectsAndPushesEachPieceForOneStepOnly) {
    Begin();
    for (bool circular : {true, false}) {
        SCOPED_TRACE(circular);
        eng::Object* blast = world.CreateObject("Blast");
        blast->transform().SetPosition({0, 200, 0});
        eng::Object* sparks = world.CreateObject("Sparks", blast);
        auto* ps = sparks->AddComponent<eng::ParticleSystem>();
        ps->playOnAwake = false;
        ps->Stop();
        auto* ex = blast->AddComponent<ExplosionController>();
        ex->circular = circular;
        ex->debris = eng::TemplateRef(Tmpl("PlayerDebris"), "PlayerDebris");
        calls.clear();
        ex->StartExplosion();
        EXPECT_EQ(calls, std::vector<std::string>{"camera.TriggerShake 0.25 0"});
        EXPECT_TRUE(ps->isPlaying());

        std::vector<eng::RigidBody2D*> pieces;
        for (eng::Object* o : world.Roots())
            if (o->name() == "PlayerDebris")
                if (auto* rb = o->GetComponent<eng::RigidBody2D>()) pieces.push_back(rb);
        EXPECT_EQ(pieces.size() >= 8, circular);
        world.Tick(0.02);  // one physics step
        std::vector<eng::Vec2> first;
        for (auto* rb : pieces) first.push_back(rb->velocity());
        world.Tick(0.02);
        const float g = eng::PhysicsWorld::Of(world).gravity().y * 0.02f;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const eng::Vec2 v = first[i];
            // force / mass x step, the mass being 1 kg; gravity's step on top
            if (circular) {
                EXPECT_LE(std::fabs(v.x), 100.0f + 1e-3f);
                EXPECT_LE(std::fabs(v.y - g), 100.0f + 1e-3f);
            } else {
                EXPECT_LE(std::fabs(v.x), 40.0f + 1e-3f);
                EXPECT_GE(v.y - g, 200.0f - 1e-3f);
                EXPECT_LE(v.y - g, 240.0f);
            }
            // Pushed once: the next step adds only gravity.
            const eng::Vec2 w = pieces[i]->velocity();
            EXPECT_NEAR(w.x, v.x, 1e-3f);
            EXPECT_NEAR(w.y, v.y + g, 1e-2f);
        }
        for (eng::Object* o : world.Roots())
            if (o->name() == "PlayerDebris" || o == blast) world.Destroy(o);
        Frames(1);
    }
}

TEST_F(DeathBurst, ARingGrowsToFiftyInAboutHalfASecondThenGoes) {
    Begin();
    eng::Object* ring = world.CreateObject("Ring");
    eng::Ref<eng::Object> alive(ring);
    ring->AddComponent<ShockwaveScript>();
    double t = 0;
    while (alive && t < 2) {
        Frames(1);
        t += kFrame;
    }
    EXPECT_GE(t, 0.47);
    EXPECT_LE(t, 0.53);
}

TEST_F(DeathBurst, UnderSlowMotionARingGrowsByTheSquareOfTheScale) {
    Begin();
    world.clock().SetTimeScale(0.5f);
    eng::Object* ring = world.CreateObject("Ring");
    ring->AddComponent<ShockwaveScript>();
    Frames(64);  // half a second of game time, a second of real time
    // 100 x (dt x 0.5) x 0.5 a frame: a quarter of the growth per real second.
    EXPECT_NEAR(ring->transform().localScale().x, 1 + 100 * 0.25f, 1.6f);
    EXPECT_EQ(ring->transform().localScale().x, ring->transform().localScale().y);
}

}  // namespace
}  // namespace playertest
