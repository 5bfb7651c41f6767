#pragma once
// The running game: every live scene object, the frame loop, the clocks, the routines and the
// systems that the backends plug in (physics, drawing, sound, input).
//
// One frame (Tick), in this order:
//   1. clocks advance (game delta = real delta, capped, times the scale);
//      systems' BeginFrame (input is read here)
//   2. Start of every component created since the last start pass (see below)
//   3. physics steps due (0.02 s of game time each, at most kMaxStepsPerFrame):
//      start pass, FixedUpdate hooks, systems' FixedStep (the physics step and its contact
//      events, which come after the step)
//   4. start pass, Update hooks, routines waiting for the next frame / game time / real time /
//      another routine, systems' AfterUpdate (animation), LateUpdate hooks
//   5. routines waiting for the end of the frame; delayed destroys that are due; then every
//      destroy requested this frame takes effect (OnDisable, OnDestroy, routines end, refs clear)
//   6. systems' EndFrame (sound), then Draw when the app asks for it
//
// Creation: CreateObject / Instantiate build the whole tree first, then call Awake and OnEnable
// on each component of each active object, top-down and in component order. AddComponent on a
// live active object calls them at once. Start comes in the next start pass: a component made
// in a frame hook starts in the next frame, one made in a physics hook starts before the next
// step or the frame hooks. A component that is not enabled starts when it is first enabled.
// Destroy (now or with a delay) only marks; the teardown at the end of the frame walks each
// destroyed tree top-down: OnDisable (if enabled), OnDestroy (if awake), routines stopped; then
// Refs to them read as empty and the memory is freed. An object made and destroyed within one
// frame therefore sees Awake, OnEnable, OnDisable and OnDestroy, but no Start.
// Hook lists are never edited while they are walked: additions wait for the next pass and
// removals are compacted after it, so a hook that makes or destroys components neither skips
// nor repeats its neighbours.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"
#include "platform/Object.h"
#include "platform/Random.h"

namespace eng {

class World;
class Resources;
class Storage;
class Input;
class SceneManager;
class Template;

/// A part of the layer that the world drives each frame (physics, drawing, sound, input).
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame(World&) {}
    virtual void FixedStep(World&, float /*dt*/) {}
    virtual void AfterUpdate(World&) {}
    virtual void EndFrame(World&) {}
    virtual void Draw(World&) {}
    /// Adds this system's state to the driver's dump.
    virtual void Dump(World&, nlohmann::json&) {}
    /// Writes what a window would show now to a PNG file. False: not this system's job, or
    /// failed (then `error` says why).
    virtual bool Screenshot(World&, const std::string& /*file*/, std::string& /*error*/) { return false; }
    virtual bool CanScreenshot() const { return false; }
};

struct WorldOptions {
    std::uint32_t seed = 1;
    bool headless = true;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }
    /// A seed for a component's own generator (effects that must not shift random()): made of
    /// the world's seed and how many this world handed out before, so two worlds with one seed
    /// (a second run in one process, tests, benchmarks) hand out the same ones.
    std::uint32_t NextStreamSeed() { return options_.seed * 2654435761u + ++streamSeeds_; }
    Input& input() { return *input_; }
    Resources& resources() { return *resources_; }
    Storage& storage() { return *storage_; }
    SceneManager& scenes() { return *scenes_; }
    const WorldOptions& options() const { return options_; }
    void SetStorage(std::unique_ptr<Storage> storage);
    void SetResources(std::unique_ptr<Resources> resources);

    // ---- objects ----
    Object* CreateObject(std::string name, Object* parent = nullptr);
    /// Copies a template (or any object) with everything under it; the copy's creation hooks
    /// run before this returns. Position and rotation are in world space.
    Object* Instantiate(const Object& original, Vec3 position, const Quat& rotation,
                        Object* parent = nullptr);
    /// Keeps the original's own local pose, under `parent`.
    Object* Instantiate(const Object& original, Object* parent = nullptr);
    Object* Instantiate(const Template& t, Vec3 position, const Quat& rotation, Object* parent = nullptr);
    Object* Instantiate(const Template& t, Object* parent = nullptr);
    /// Marks `object` and everything under it for destruction at the end of the frame, or at the
    /// end of the first frame at least `delay` seconds of game time later.
    void Destroy(Object* object, float delay = 0);
    void Destroy(Component* component);
    /// Live objects at the top of the hierarchy (in an order that depends only on what was done).
    std::vector<Object*> Roots() const;
    /// A live top-level object's descendant by path "Root/Child/...".
    Object* Find(std::string_view path) const;
    std::size_t objectCount() const { return objects_.size(); }
    /// Goes up whenever a component is added or enabled anywhere: a cache of which components
    /// hear something (physics' stay events) holds while it stays the same.
    std::uint64_t componentChanges() const { return componentChanges_; }
    /// Goes up whenever an object is moved under another parent (SetParent).
    std::uint64_t hierarchyChanges() const { return hierarchyChanges_; }

    // ---- queries ----
    /// The first live component of type T (or derived) on an active object; nullptr if none.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    /// Calls f(T&) for every live T on an active object, in creation order of their types.
    template <class T, class F>
    void ForEach(F&& f, bool includeInactive = false);
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindObjectsWithTag(std::string_view tag) const;

    // ---- frame ----
    /// Runs one frame of `realDelta` seconds of real time.
    void Tick(double realDelta);
    /// Asks the systems to draw the current state.
    void Draw();
    /// Writes a screenshot through the first system that can; false with `error` otherwise.
    bool Screenshot(const std::string& file, std::string& error);

    // ---- systems ----
    template <class S>
    S* AddSystem(std::unique_ptr<S> system, int order = 0);
    template <class S>
    S* GetSystem() const;

    // ---- debugging and tests ----
    using DumpFn = std::function<void(nlohmann::json&)>;
    /// Adds to the driver's dump while `owner` lives.
    void AddDumpSection(const Component* owner, DumpFn fn);
    void Dump(nlohmann::json& out);
    using SettingFn = std::function<bool(const std::string& value)>;
    /// A `set NAME VALUE` setting of the scripted driver; fn returns false for a bad value. An
    /// `early` one takes a held value the moment it is offered, before the scene's objects start
    /// (what they do first depends on it).
    void AddTestSetting(std::string name, SettingFn fn, bool early = false);
    /// 0 ok, 1 unknown name, 2 bad value.
    int ApplyTestSetting(const std::string& name, const std::string& value);
    /// A setting to apply once offered: an early one the moment it is offered, the others at the
    /// next ApplyHeldTestSettings, or when a later scene offers them (a bad value logged then).
    void HoldTestSetting(std::string name, std::string value);
    /// Applies, in order, the held settings that are offered now and keeps the others held. False
    /// if one had a bad value; `bad` then names it.
    bool ApplyHeldTestSettings(std::string& bad);
    const std::vector<std::pair<std::string, std::string>>& HeldTestSettings() const {
        return heldTestSettings_;
    }

    // Used by Component and the scheduler.
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineState* state);
    bool IsRoutineRunning(RoutineId id) const;

private:
    friend class Object;
    friend class Component;
    friend struct RoutineState;
    friend class SceneBuilder;

    struct Bucket {
        std::type_index type;
        std::vector<Component*> items;
    };
    struct Query {
        std::function<bool(Component*)> isA;
        std::vector<std::pair<Bucket*, std::int8_t>> buckets;  // -1 unknown, 0 no, 1 yes
    };
    template <class T>
    Query& QueryFor();
    /// Calls f(T&) for each visible T until it returns true; true if one did.
    template <class T, class F>
    bool Visit(F&& f, bool includeInactive);
    static bool Visible(Component* c, bool includeInactive);

    Object* NewObject(std::string name, Object* parent, bool prototype);
    Object* CloneTree(const Object& src, Object* parent, std::vector<std::pair<const void*, void*>>& map);
    Object* CloneAndAwake(const Object& original, Object* parent, const Vec3* position, const Quat* rotation);
    void RegisterObject(Object* o);
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void AwakeTree(Object* root);
    void AwakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void ActivationChanged(Object* o, bool nowActive);
    void QueueStart(Component* c);
    void StartPass();
    void RunHooks(std::vector<Component*>& list, unsigned flag);
    void RunRoutines(bool endOfFrame);
    void Resume(RoutineState* s);
    void FinishRoutine(RoutineState* s);
    void TearDownPending();
    void TearDownTree(Object* o);
    void FreeTree(Object* o);
    void TagChanged(Object* o, const std::string& oldTag);
    void CompactHookLists();

    WorldOptions options_;
    Clock clock_;
    Random random_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<SceneManager> scenes_;

    std::vector<Object*> objects_;  // every registered object, any order
    std::unordered_map<std::string, std::vector<Object*>> tags_;
    std::unordered_map<std::type_index, std::unique_ptr<Bucket>> buckets_;
    std::vector<Bucket*> bucketOrder_;
    std::unordered_map<std::type_index, std::unique_ptr<Query>> queries_;

    std::vector<Component*> startQueue_;
    std::vector<Component*> updateList_, fixedList_, lateList_;
    bool hookListsDirty_ = false;
    std::uint64_t componentChanges_ = 1;
    std::uint64_t hierarchyChanges_ = 1;
    std::uint32_t streamSeeds_ = 0;

    std::vector<Object*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::multimap<double, Ref<Object>> delayedDestroy_;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::unordered_map<std::uint64_t, RoutineState*> routineById_;
    std::uint64_t nextRoutineId_ = 1;
    bool routinesDirty_ = false;

    struct SystemEntry {
        int order;
        std::type_index type;
        std::unique_ptr<System> system;
    };
    std::vector<SystemEntry> systems_;
    std::vector<System*> systemOrder_;
    std::vector<System*> Systems();
    bool systemsChanged_ = false;

    struct DumpEntry {
        Ref<Component> owner;
        bool hasOwner;
        DumpFn fn;
    };
    std::vector<DumpEntry> dumpSections_;
    std::map<std::string, SettingFn> testSettings_;
    std::vector<std::pair<std::string, std::string>> heldTestSettings_;
    std::set<std::string> earlyTestSettings_;
    bool heldApplied_ = false;
};

// ---- template definitions ----

template <class T>
World::Query& World::QueryFor() {
    auto& q = queries_[std::type_index(typeid(T))];
    if (!q) {
        q = std::make_unique<Query>();
        q->isA = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
        for (Bucket* b : bucketOrder_) q->buckets.emplace_back(b, std::int8_t{-1});
    }
    return *q;
}

template <class T, class F>
bool World::Visit(F&& f, bool includeInactive) {
    Query& q = QueryFor<T>();
    // Index loops, re-reading each entry: f may make the first component of a new type, which
    // appends a bucket to q.buckets (moving it), or more of this one; both are seen too.
    for (std::size_t k = 0; k < q.buckets.size(); ++k) {
        Bucket* bucket = q.buckets[k].first;
        if (q.buckets[k].second == -1) {
            if (bucket->items.empty()) continue;
            q.buckets[k].second = q.isA(bucket->items.front()) ? 1 : 0;
        }
        if (q.buckets[k].second != 1) continue;
        for (std::size_t i = 0; i < bucket->items.size(); ++i) {
            Component* c = bucket->items[i];
            if (Visible(c, includeInactive) && f(*static_cast<T*>(c))) return true;
        }
    }
    return false;
}

template <class T, class F>
void World::ForEach(F&& f, bool includeInactive) {
    Visit<T>(
        [&](T& t) {
            f(t);
            return false;
        },
        includeInactive);
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    Visit<T>(
        [&](T& t) {
            found = &t;
            return true;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    ForEach<T>([&](T& t) { out.push_back(&t); }, includeInactive);
    return out;
}

template <class S>
S* World::AddSystem(std::unique_ptr<S> system, int order) {
    S* raw = system.get();
    SystemEntry e{order, std::type_index(typeid(S)), std::move(system)};
    auto it = systems_.begin();
    while (it != systems_.end() && it->order <= order) ++it;
    systems_.insert(it, std::move(e));
    systemsChanged_ = true;
    return raw;
}

template <class S>
S* World::GetSystem() const {
    for (auto& e : systems_)
        if (auto* s = dynamic_cast<S*>(e.system.get())) return s;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace eng
