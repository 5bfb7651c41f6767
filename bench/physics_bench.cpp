// Physics step cost: N ragdolls (10 bodies, 9 limited hinges) in the arena, some knocked about
// every few steps, through the engine's physics and built directly with Box2D in the same
// program (the wrapper's overhead is the difference); and the game's mix: 100 living enemies
// (a dynamic root running, nine kinematic limbs moved by "animation") plus 30 flying ragdolls.
//
//   Ragdolls/Raw/N      Box2D alone, continuous collision on (its default)
//   Ragdolls/Wrapper/N  the same through PhysicsWorld with continuous collision forced on
//   Ragdolls/Game/N     PhysicsWorld as the game runs it (continuous collision when needed)
//   RawNoCcd, WrapperNoCcd: both with continuous collision off
//   GameMix             the game's mix, as the game runs it
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

using namespace eng;

namespace {

constexpr float kStep = 0.02f;

// One ragdoll's parts in the root's frame (world units): centre, half size, parent, hinge point
// (in the part's frame), limits.
struct Part {
    const char* name;
    Vec2 centre, half;
    int parent;
    Vec2 hinge;
    Vec2 limits;
};
const Part kParts[10] = {
    {"Chest", {0, 0}, {3, 4}, -1, {}, {}},
    {"Head", {0, 6.5f}, {2, 2}, 0, {0, -2}, {-30, 30}},
    {"UpperArmL", {-4.5f, 2}, {1, 2.5f}, 0, {0, 2}, {-90, 60}},
    {"LowerArmL", {-4.5f, -2.5f}, {0.9f, 2.2f}, 2, {0, 2}, {0, 120}},
    {"UpperArmR", {4.5f, 2}, {1, 2.5f}, 0, {0, 2}, {-60, 90}},
    {"LowerArmR", {4.5f, -2.5f}, {0.9f, 2.2f}, 4, {0, 2}, {-120, 0}},
    {"ThighL", {-1.5f, -7}, {1.2f, 3}, 0, {0, 3}, {-40, 80}},
    {"ShinL", {-1.5f, -12.5f}, {1, 2.8f}, 6, {0, 2.8f}, {-100, 0}},
    {"ThighR", {1.5f, -7}, {1.2f, 3}, 0, {0, 3}, {-80, 40}},
    {"ShinR", {1.5f, -12.5f}, {1, 2.8f}, 8, {0, 2.8f}, {0, 100}},
};

// Deterministic placement and kicks, the same for both builds.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 13);
}
Vec2 Place(int i) {
    const float x = -260.0f + static_cast<float>(Hash(static_cast<std::uint32_t>(i), 1) % 520);
    const bool upstairs = Hash(static_cast<std::uint32_t>(i), 2) % 4 == 0 && std::fabs(x) < 140;
    const float y =
        (upstairs ? 73.0f : 0.0f) + 16.0f + static_cast<float>(Hash(static_cast<std::uint32_t>(i), 3) % 40);
    return {x, y};
}
bool Kicked(int i, int step) {
    return step % 10 == 0 && Hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(step)) % 10 == 0;
}
Vec2 Kick(int i, int step) {
    const std::uint32_t h = Hash(static_cast<std::uint32_t>(i) * 7u, static_cast<std::uint32_t>(step));
    return {static_cast<float>(h % 600) - 300.0f, 150.0f + static_cast<float>((h >> 10) % 300)};
}

// ---- arena: ground, walls, second floor ----

struct ArenaBox {
    Vec2 centre, half;
};
const ArenaBox kArena[] = {
    {{0, -5}, {320, 5}}, {{-310, 100}, {10, 110}}, {{310, 100}, {10, 110}}, {{0, 67}, {150, 2}}};

void ArenaEngine(World& w) {
    for (const ArenaBox& a : kArena) {
        Object* o = w.CreateObject("Arena");
        o->transform().SetPosition({a.centre.x, a.centre.y, 0});
        o->AddComponent<BoxCollider2D>()->SetSize(a.half * 2);
    }
}

void ArenaRaw(b2World& w) {
    for (const ArenaBox& a : kArena) {
        b2BodyDef def;
        def.position = ToMetres(a.centre);
        b2Body* b = w.CreateBody(&def);
        b2PolygonShape s;
        s.SetAsBox(a.half.x * kMetresPerUnit, a.half.y * kMetresPerUnit);
        b->CreateFixture(&s, 0)->SetFriction(0.4f);
    }
}

// ---- ragdolls through the engine ----

struct EngineRagdoll {
    Object* root;
    RigidBody2D* chest;
    std::vector<Object*> parts;
};

EngineRagdoll RagdollEngine(World& w, Vec2 at, bool alive) {
    EngineRagdoll r;
    std::vector<Object*> objs(10);
    for (int p = 0; p < 10; ++p) {
        const Part& part = kParts[p];
        Object* parent = part.parent < 0 ? nullptr : objs[static_cast<std::size_t>(part.parent)];
        Object* o = w.CreateObject(part.name, parent);
        o->transform().SetPosition({at.x + part.centre.x, at.y + part.centre.y, 0});
        auto* rb = o->AddComponent<RigidBody2D>();
        if (alive && p > 0) rb->SetBodyType(BodyType2D::Kinematic);
        if (alive && p == 0) rb->SetFixedRotation(true);
        if (p == 1) {
            o->AddComponent<CircleCollider2D>()->SetRadius(part.half.x);
        } else {
            o->AddComponent<BoxCollider2D>()->SetSize(part.half * 2);
        }
        if (parent) {
            auto* h = o->AddComponent<HingeJoint2D>();
            h->SetEnabled(!alive);
            h->SetAnchor(part.hinge);
            h->SetUseLimits(true);
            h->SetLimits(part.limits);
            h->SetConnectedBody(parent->GetComponent<RigidBody2D>());
        }
        objs[static_cast<std::size_t>(p)] = o;
    }
    r.root = objs[0];
    r.chest = objs[0]->GetComponent<RigidBody2D>();
    r.parts = objs;
    return r;
}

// ---- the same ragdolls with Box2D's own API ----

struct RawRagdoll {
    b2Body* chest;
};

RawRagdoll RagdollRaw(b2World& w, Vec2 at) {
    b2Body* bodies[10];
    for (int p = 0; p < 10; ++p) {
        const Part& part = kParts[p];
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = ToMetres(at + part.centre);
        def.angularDamping = 0.05f;
        b2Body* b = w.CreateBody(&def);
        b2FixtureDef fd;
        b2PolygonShape box;
        b2CircleShape circle;
        if (p == 1) {
            circle.m_radius = part.half.x * kMetresPerUnit;
            fd.shape = &circle;
        } else {
            box.SetAsBox(part.half.x * kMetresPerUnit, part.half.y * kMetresPerUnit);
            fd.shape = &box;
        }
        fd.density = 1;
        fd.friction = 0.4f;
        b->CreateFixture(&fd);
        b2MassData md;
        b->GetMassData(&md);
        md.I *= 1.0f / md.mass;
        md.mass = 1;
        b->SetMassData(&md);
        bodies[p] = b;
        if (part.parent >= 0) {
            b2RevoluteJointDef jd;
            jd.Initialize(bodies[part.parent], b, ToMetres(at + part.centre + part.hinge));
            jd.enableLimit = true;
            jd.lowerAngle = part.limits.x * kDeg2Rad;
            jd.upperAngle = part.limits.y * kDeg2Rad;
            w.CreateJoint(&jd);
        }
    }
    return {bodies[0]};
}

// ---- benchmarks ----

void Ragdolls(benchmark::State& state, bool raw, ContinuousMode mode) {
    const int n = static_cast<int>(state.range(0));
    int step = 0;
    double subSteps = 0, continuous = 0;
    if (raw) {
        b2World w(ToMetres(kDefaultGravity));
        w.SetContinuousPhysics(mode != ContinuousMode::Never);
        ArenaRaw(w);
        std::vector<RawRagdoll> dolls;
        for (int i = 0; i < n; ++i) dolls.push_back(RagdollRaw(w, Place(i)));
        for (auto _ : state) {
            for (int i = 0; i < n; ++i)
                if (Kicked(i, step))
                    dolls[static_cast<std::size_t>(i)].chest->SetLinearVelocity(ToMetres(Kick(i, step)));
            w.Step(kStep, kVelocityIterations, kPositionIterations);
            ++step;
        }
    } else {
        World w;
        auto& phys = PhysicsWorld::Of(w);
        phys.SetContinuousMode(mode);
        ArenaEngine(w);
        std::vector<EngineRagdoll> dolls;
        for (int i = 0; i < n; ++i) dolls.push_back(RagdollEngine(w, Place(i), false));
        for (auto _ : state) {
            for (int i = 0; i < n; ++i)
                if (Kicked(i, step)) dolls[static_cast<std::size_t>(i)].chest->SetVelocity(Kick(i, step));
            w.Tick(kStep);  // one frame, one physics step
            subSteps += phys.lastSubSteps();
            continuous += phys.lastStepContinuous() ? 1 : 0;
            ++step;
        }
        state.counters["subSteps"] = subSteps / std::max(1, step);
        state.counters["ccdShare"] = continuous / std::max(1, step);
    }
    state.counters["bodies"] = 10.0 * n;
}

void GameMix(benchmark::State& state) {
    World w;
    auto& phys = PhysicsWorld::Of(w);
    // As the scene sets them up: a living enemy's limbs (layer 11) touch neither each other nor
    // the enemies' main bodies (layer 10), which do not touch each other either.
    phys.IgnoreLayerCollision(10, 11);
    phys.IgnoreLayerCollision(11, 11);
    phys.IgnoreLayerCollision(10, 10);
    ArenaEngine(w);
    std::vector<EngineRagdoll> alive, flying;
    for (int i = 0; i < 100; ++i) {
        Vec2 at = Place(i);
        at.y = std::fabs(at.x) < 140 && i % 4 == 0 ? 69 + 15.5f : 15.5f;  // standing on a floor
        alive.push_back(RagdollEngine(w, at, true));
        alive.back().root->SetLayer(10);
        for (std::size_t p = 1; p < 10; ++p) alive.back().parts[p]->SetLayer(11);
    }
    for (int i = 0; i < 30; ++i) flying.push_back(RagdollEngine(w, Place(1000 + i) + Vec2{0, 60}, false));
    int step = 0;
    double subSteps = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(step) * kStep;
        for (std::size_t i = 0; i < alive.size(); ++i) {
            EngineRagdoll& e = alive[i];
            // Running, as the enemy's movement routine does every frame.
            const float dir = (i % 2) ? 1.0f : -1.0f;
            e.chest->SetVelocity({dir * 20, e.chest->velocity().y});
            if (std::fabs(e.root->transform().position().x) > 260)
                e.chest->SetPosition({0, e.chest->position().y});
            // Animation swings the limbs.
            for (int p = 2; p < 10; ++p)
                e.parts[static_cast<std::size_t>(p)]->transform().SetLocalEulerAngles(
                    {0, 0, 25.0f * std::sin(8 * t + static_cast<float>(p))});
        }
        for (std::size_t i = 0; i < flying.size(); ++i)
            if (step % 50 == static_cast<int>(i) % 50)
                flying[i].chest->SetVelocity(Kick(static_cast<int>(i), step) + Vec2{0, 200});
        w.Tick(kStep);
        subSteps += phys.lastSubSteps();
        ++step;
    }
    state.counters["bodies"] = static_cast<double>(phys.bodyCount());
    state.counters["subSteps"] = subSteps / std::max(1, step);
}

}  // namespace

// Every size runs a fixed number of steps from the same start, so raw and wrapper measure the
// same stretch of simulation (falling, landing, piling up, kicked about).
const bool kRegistered = [] {
    struct Kind {
        const char* name;
        bool raw;
        ContinuousMode mode;
    };
    for (Kind k :
         {Kind{"Raw", true, ContinuousMode::Always}, Kind{"Wrapper", false, ContinuousMode::Always},
          Kind{"RawNoCcd", true, ContinuousMode::Never}, Kind{"WrapperNoCcd", false, ContinuousMode::Never},
          Kind{"Game", false, ContinuousMode::Auto}})
        for (auto [n, steps] : {std::pair{10, 1500}, {50, 600}, {100, 300}, {200, 150}, {400, 75}})
            benchmark::RegisterBenchmark((std::string("Ragdolls/") + k.name).c_str(),
                                         [k](benchmark::State& s) { Ragdolls(s, k.raw, k.mode); })
                ->Arg(n)
                ->Iterations(steps)
                ->Unit(benchmark::kMillisecond);
    return true;
}();
BENCHMARK(GameMix)->Iterations(1500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
