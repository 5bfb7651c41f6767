// Physics step cost: N ragdolls (10 bodies, 9 limited hinges) in the arena, some knocked about
// every few steps, through the engine's physics and with Box2D alone; the game's mix; and a long
// run in which corpses come and go as the game makes and removes them.
//
// Method. The engine builds the scene as the game's templates do (the whole tree first, then it
// comes alive). The raw runs then copy that Box2D world body for body, shape for shape, joint for
// joint, before its first step, and step the copy with the same kicks. The two simulate exactly
// the same thing (`sameAsRaw` = 1 when the wrapper's world ends bit for bit where the raw copy
// does), so the difference in time is the wrapper's cost alone: syncing objects to bodies,
// choosing sub-steps and continuous collision, writing poses back, contact events.
// Measure on a Release build, pinned (taskset -c 2), with --benchmark_repetitions and medians;
// on a busy machine compare instruction counts instead (valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='eng::World::Tick*' for the wrapper, 'b2World::Step*'
// for the raw runs).
//
//   Ragdolls/Raw/N           Box2D alone, continuous collision on (its default)
//   Ragdolls/Wrapper/N       the same world through PhysicsWorld, Box2D's continuous collision on
//   Ragdolls/RawNoCcd/N, Ragdolls/WrapperNoCcd/N   both with continuous collision off
//   Ragdolls/Paired/N, Ragdolls/PairedNoCcd/N   raw and wrapper in turns within one run: the
//                            overhead figure (overheadPct, the median ratio of paired blocks)
//   Ragdolls/Game/N          PhysicsWorld as the game runs it: continuous collision only in steps
//                            with a fast body, and then only for the contacts of fast bodies
//   GameMix                  100 living enemies (a dynamic root running, nine kinematic limbs
//                            moved by "animation") and 30 ragdolls flung about, as the game runs it
//   Corpses                  two minutes of play: a ragdoll flung every 0.4 s; each drags on the
//                            ground, and is removed 1 s after its body comes to rest (at most 0.5
//                            units/s), as the game removes dead enemies; `live` is the most ragdolls
//                            at once, so the cost per step is bounded by the rate of kills
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

using namespace eng;

namespace {

constexpr float kStep = static_cast<float>(Clock::kFixedStep);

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

// Deterministic placement and kicks, the same for every run.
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

// ---- the scene through the engine ----

struct ArenaBox {
    Vec2 centre, half;
};
const ArenaBox kArena[] = {
    {{0, -5}, {320, 5}}, {{-310, 100}, {10, 110}}, {{310, 100}, {10, 110}}, {{0, 67}, {150, 2}}};

void ArenaEngine(World& w) {
    for (const ArenaBox& a : kArena) {
        Object* o = w.CreateObject("Arena");
        o->SetActive(false);
        o->SetTag("Ground");
        o->transform().SetPosition({a.centre.x, a.centre.y, 0});
        o->AddComponent<BoxCollider2D>()->SetSize(a.half * 2);
        o->SetActive(true);
    }
}

struct EngineRagdoll {
    Object* root;
    RigidBody2D* chest;
    std::vector<Object*> parts;
};

// Built inactive and switched on at the end, as a template copy comes alive: every body, shape
// and hinge is made once with its final settings.
EngineRagdoll RagdollEngine(World& w, Vec2 at, bool alive) {
    EngineRagdoll r;
    std::vector<Object*> objs(10);
    for (int p = 0; p < 10; ++p) {
        const Part& part = kParts[p];
        Object* parent = part.parent < 0 ? nullptr : objs[static_cast<std::size_t>(part.parent)];
        Object* o = w.CreateObject(part.name, parent);
        if (!parent) o->SetActive(false);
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
    objs[0]->SetActive(true);
    r.root = objs[0];
    r.chest = objs[0]->GetComponent<RigidBody2D>();
    r.parts = objs;
    return r;
}

struct EngineScene {
    std::unique_ptr<World> world = std::make_unique<World>();
    PhysicsWorld& phys = PhysicsWorld::Of(*world);
    std::vector<EngineRagdoll> dolls;
};

std::unique_ptr<EngineScene> RagdollScene(int n) {
    auto s = std::make_unique<EngineScene>();
    ArenaEngine(*s->world);
    for (int i = 0; i < n; ++i) s->dolls.push_back(RagdollEngine(*s->world, Place(i), false));
    return s;
}

// ---- the same world with Box2D alone ----

template <class T>
std::vector<T*> InCreationOrder(T* newestFirst) {
    std::vector<T*> v;
    for (T* p = newestFirst; p; p = p->GetNext()) v.push_back(p);
    std::reverse(v.begin(), v.end());
    return v;
}

struct RawWorld {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> chests;
};

// A copy of the engine's Box2D world before its first step. The ragdoll scene uses no layer
// rules, so Box2D's default filter (everything collides) stands for the layer matrix.
RawWorld CopyWorld(EngineScene& scene) {
    b2World& from = scene.phys.box2d();
    RawWorld raw;
    raw.world = std::make_unique<b2World>(from.GetGravity());
    b2World& to = *raw.world;
    to.SetAllowSleeping(from.GetAllowSleeping());
    to.SetAutoClearForces(from.GetAutoClearForces());
    std::map<const b2Body*, b2Body*> copies;
    for (b2Body* b : InCreationOrder(from.GetBodyList())) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.enabled = b->IsEnabled();
        def.gravityScale = b->GetGravityScale();
        b2Body* c = to.CreateBody(&def);
        for (b2Fixture* f : InCreationOrder(b->GetFixtureList())) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();  // CreateFixture clones it
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            c->CreateFixture(&fd);
        }
        b2MassData md;
        b->GetMassData(&md);
        c->SetMassData(&md);
        copies[b] = c;
        auto* holder = reinterpret_cast<phys::Body*>(b->GetUserData().pointer);
        for (const EngineRagdoll& d : scene.dolls)
            if (holder && holder->rb == d.chest) raw.chests.push_back(c);
    }
    for (b2Joint* j : InCreationOrder(from.GetJointList())) {
        auto* r = static_cast<b2RevoluteJoint*>(j);  // the scene has hinges only
        b2RevoluteJointDef def;
        def.bodyA = copies.at(r->GetBodyA());
        def.bodyB = copies.at(r->GetBodyB());
        def.localAnchorA = r->GetLocalAnchorA();
        def.localAnchorB = r->GetLocalAnchorB();
        def.referenceAngle = r->GetReferenceAngle();
        def.enableLimit = r->IsLimitEnabled();
        def.lowerAngle = r->GetLowerLimit();
        def.upperAngle = r->GetUpperLimit();
        def.enableMotor = r->IsMotorEnabled();
        def.motorSpeed = r->GetMotorSpeed();
        def.maxMotorTorque = r->GetMaxMotorTorque();
        def.collideConnected = r->GetCollideConnected();
        to.CreateJoint(&def);
    }
    return raw;
}

// One step of each, with the step's kicks.
void StepRaw(RawWorld& copy, int n, int step) {
    for (int i = 0; i < n; ++i)
        if (Kicked(i, step))
            copy.chests[static_cast<std::size_t>(i)]->SetLinearVelocity(ToMetres(Kick(i, step)));
    copy.world->Step(kStep, kVelocityIterations, kPositionIterations);
}
void StepEngine(EngineScene& scene, int n, int step) {
    for (int i = 0; i < n; ++i)
        if (Kicked(i, step)) scene.dolls[static_cast<std::size_t>(i)].chest->SetVelocity(Kick(i, step));
    scene.world->Tick(Clock::kFixedStep);  // one frame, one physics step
}

// Where every body ended, bit for bit.
std::uint64_t Fingerprint(b2World& w) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        mix(b->GetPosition().x);
        mix(b->GetPosition().y);
        mix(b->GetAngle());
    }
    return h;
}

double AwakeShare(b2World& w) {
    int awake = 0, moving = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody) continue;
        ++moving;
        awake += b->IsAwake() ? 1 : 0;
    }
    return moving ? static_cast<double>(awake) / moving : 0.0;
}

// ---- benchmarks ----

std::map<std::pair<int, bool>, std::uint64_t>& RawEnds() {
    static std::map<std::pair<int, bool>, std::uint64_t> ends;
    return ends;
}

void Ragdolls(benchmark::State& state, bool raw, ContinuousMode mode) {
    const int n = static_cast<int>(state.range(0));
    int step = 0;
    auto scene = RagdollScene(n);
    const std::pair<int, bool> key{n, mode != ContinuousMode::Never};
    if (raw) {
        RawWorld copy = CopyWorld(*scene);
        b2World& w = *copy.world;
        w.SetContinuousPhysics(mode != ContinuousMode::Never);
        for (auto _ : state) {
            StepRaw(copy, n, step);
            ++step;
        }
        RawEnds()[key] = Fingerprint(w);
        state.counters["awakeAtEnd"] = AwakeShare(w);
    } else {
        PhysicsWorld& phys = scene->phys;
        phys.SetContinuousMode(mode);
        double subSteps = 0, continuous = 0;
        for (auto _ : state) {
            StepEngine(*scene, n, step);
            subSteps += phys.lastSubSteps();
            continuous += phys.lastStepContinuous() ? 1 : 0;
            ++step;
        }
        state.counters["subSteps"] = subSteps / std::max(1, step);
        state.counters["ccdShare"] = continuous / std::max(1, step);
        state.counters["awakeAtEnd"] = AwakeShare(phys.box2d());
        if (mode != ContinuousMode::Auto) {
            auto it = RawEnds().find(key);
            if (it != RawEnds().end())
                state.counters["sameAsRaw"] = it->second == Fingerprint(phys.box2d()) ? 1 : 0;
        }
    }
    state.counters["bodies"] = 10.0 * n;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Raw and wrapper side by side in one run: blocks of `block` steps of each in turn (which goes
// first alternates), timed on the wall clock. A slow spell of the machine lands on both halves
// of a pair, so the ratio per pair holds where separate runs drift apart by more than the
// overhead. Both worlds go through the same steps and end bit for bit alike (sameAsRaw).
void Paired(benchmark::State& state, ContinuousMode mode, int block) {
    const int n = static_cast<int>(state.range(0));
    auto scene = RagdollScene(n);
    RawWorld copy = CopyWorld(*scene);
    b2World& raw = *copy.world;
    raw.SetContinuousPhysics(mode != ContinuousMode::Never);
    scene->phys.SetContinuousMode(mode);
    int rawStep = 0, wrapStep = 0, pair = 0;
    std::vector<double> rawMs, wrapMs, ratio;
    using Clock = std::chrono::steady_clock;
    auto runRaw = [&] {
        const auto t0 = Clock::now();
        for (int k = 0; k < block; ++k, ++rawStep) StepRaw(copy, n, rawStep);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / block;
    };
    auto runWrapper = [&] {
        const auto t0 = Clock::now();
        for (int k = 0; k < block; ++k, ++wrapStep) StepEngine(*scene, n, wrapStep);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / block;
    };
    for (auto _ : state) {
        double r, w;
        if (pair++ % 2 == 0) {
            r = runRaw();
            w = runWrapper();
        } else {
            w = runWrapper();
            r = runRaw();
        }
        rawMs.push_back(r);
        wrapMs.push_back(w);
        ratio.push_back(w / r);
        state.SetIterationTime(w / 1000 * block);
    }
    state.counters["rawMs"] = Median(rawMs);
    state.counters["wrapperMs"] = Median(wrapMs);
    state.counters["overheadPct"] = (Median(ratio) - 1) * 100;
    state.counters["sameAsRaw"] = Fingerprint(raw) == Fingerprint(scene->phys.box2d()) ? 1 : 0;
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
    double subSteps = 0, continuous = 0;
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
        w.Tick(Clock::kFixedStep);
        subSteps += phys.lastSubSteps();
        continuous += phys.lastStepContinuous() ? 1 : 0;
        ++step;
    }
    state.counters["bodies"] = static_cast<double>(phys.bodyCount());
    state.counters["subSteps"] = subSteps / std::max(1, step);
    state.counters["ccdShare"] = continuous / std::max(1, step);
}

// A dead enemy's root as the game treats it: drag on the ground so it stops sliding; removed a
// second after it comes to rest.
class Corpse : public Component {
public:
    void OnCollisionEnter(const Collision& c) override {
        if (c.other->CompareTag("Ground")) GetComponent<RigidBody2D>()->SetLinearDrag(10);
    }
    void OnCollisionExit(const Collision& c) override {
        if (c.other->CompareTag("Ground")) GetComponent<RigidBody2D>()->SetLinearDrag(0);
    }
    void FixedUpdate() override {
        age += kStep;
        if (removing || age < 0.5f || GetComponent<RigidBody2D>()->speed() > 0.5f) return;
        removing = true;
        world().Destroy(&object(), 1.0f);
    }
    void OnDestroy() override { --*live; }
    int* live = nullptr;
    float age = 0;
    bool removing = false;
};

void Corpses(benchmark::State& state) {
    World w;
    auto& phys = PhysicsWorld::Of(w);
    ArenaEngine(w);
    int step = 0, made = 0, live = 0, peak = 0;
    double liveSum = 0;
    for (auto _ : state) {
        if (step % 20 == 0) {
            EngineRagdoll r = RagdollEngine(w, Place(made) + Vec2{0, 40}, false);
            r.chest->SetVelocity(Kick(made, step));
            r.root->AddComponent<Corpse>()->live = &live;
            ++live;
            ++made;
        }
        w.Tick(Clock::kFixedStep);
        liveSum += live;
        peak = std::max(peak, live);
        ++step;
    }
    state.counters["live"] = peak;
    state.counters["liveMean"] = liveSum / std::max(1, step);
    state.counters["awakeAtEnd"] = AwakeShare(phys.box2d());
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
// The overhead figures: as many steps as above, in pairs of blocks.
const bool kPairedRegistered = [] {
    for (auto [name, mode] :
         {std::pair{"Paired", ContinuousMode::Always}, {"PairedNoCcd", ContinuousMode::Never}})
        for (auto [n, steps, block] :
             {std::tuple{10, 1500, 25}, {50, 600, 20}, {100, 300, 10}, {200, 150, 10}, {400, 75, 5}})
            benchmark::RegisterBenchmark(
                (std::string("Ragdolls/") + name).c_str(),
                [mode = mode, block = block](benchmark::State& s) { Paired(s, mode, block); })
                ->Arg(n)
                ->Iterations(steps / block)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();
BENCHMARK(GameMix)->Iterations(1500)->Unit(benchmark::kMillisecond);
BENCHMARK(Corpses)->Iterations(6000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
