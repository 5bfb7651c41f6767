/*
 * Drives the life of scene objects from creation to release. Objects and components are first
 * built as plain trees, then registered in flat lists that lookups, tags and type queries read,
 * and only then given their creation hooks. Tick advances the clocks and runs starts, hook lists,
 * routines and systems in a fixed order. Destroy calls only fill pending lists, and
 * TearDownPending empties them near the end of the frame, so raw pointers held by the hook lists
 * stay valid while hooks run. Registered items store their own position in each list, and every
 * removal has to keep those positions right.
 */
#include "platform/World.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/RoutineState.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/Storage.h"
#include "platform/Template.h"

namespace eng {

// Resources and SceneManager receive this world while it is still under construction. Members are
// built in their declaration order, so when Resources is constructed storage_ and scenes_ do not
// exist yet.
World::World(WorldOptions options)
    : options_(options),
      random_(options.seed),
      input_(std::make_unique<Input>()),
      resources_(std::make_unique<Resources>("data", this)),
      storage_(std::make_unique<Storage>(Storage::DefaultFolder("bastion-brawl"))),
      scenes_(std::make_unique<SceneManager>(*this)) {}

World::~World() {
    // Tear everything down through the normal path so OnDestroy runs and routines end.
    for (Object* r : Roots()) Destroy(r);
    TearDownPending();
    // A coroutine frame is owned through the bare handle in top, so one still held here is
    // destroyed by hand before its state goes. Systems are dropped only after this, because the
    // OnDestroy hooks above may still use them.
    for (auto& s : routines_)
        if (s->top) s->top.destroy();
    routines_.clear();
    systems_.clear();
    scenes_.reset();
    resources_.reset();  // template prototypes refer back to this world
}

void World::SetStorage(std::unique_ptr<Storage> storage) {
    storage_ = std::move(storage);
}
void World::SetResources(std::unique_ptr<Resources> resources) {
    resources_ = std::move(resources);
}

// ---------------------------------------------------------------- objects

Object* World::NewObject(std::string name, Object* parent, bool prototype) {
    // The world owns this allocation until FreeTree deletes it. Until RegisterObject runs, Find,
    // tag lookups, type queries and Destroy all ignore the object.
    Object* o = new Object(*this, std::move(name), prototype);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_ && o->activeSelf_;
    }
    return o;
}

Object* World::CreateObject(std::string name, Object* parent) {
    Object* o = NewObject(std::move(name), parent, false);
    RegisterObject(o);
    return o;
}

// Records the object's slot in objects_ and in its tag list, so that FreeTree and TagChanged can
// remove it without searching. Parents are entered before their children, and components already
// attached are entered too, which is how a finished clone goes live in one call.
void World::RegisterObject(Object* o) {
    o->registered_ = true;
    o->worldIndex_ = objects_.size();
    objects_.push_back(o);
    auto& bucket = tags_[o->tag_];
    o->tagIndex_ = bucket.size();
    bucket.push_back(o);
    for (auto& c : o->components_) RegisterComponent(c.get());
    for (Object* ch : o->children_) RegisterObject(ch);
}

// Components are grouped by their exact dynamic type. Each existing query hears of a new bucket
// with the mark -1, unknown, because deciding whether the type matches takes a dynamic_cast on a
// real instance, which Visit does later and only once per bucket.
void World::RegisterComponent(Component* c) {
    std::type_index t(typeid(*c));
    auto& b = buckets_[t];
    if (!b) {
        b = std::make_unique<Bucket>(Bucket{t, {}});
        bucketOrder_.push_back(b.get());
        for (auto& [qt, q] : queries_) q->buckets.emplace_back(b.get(), std::int8_t{-1});
    }
    c->registryIndex_ = b->items.size();
    b->items.push_back(c);
    ++componentChanges_;
}

// Fills the gap with the last item, so removal costs the same at any size but changes the order.
// With A, B, C and A removed, C moves to slot 0 and its registryIndex_ becomes 0. Removing the
// last item just writes it onto itself before the pop. The component must still be alive, since
// typeid reads its dynamic type.
void World::UnregisterComponent(Component* c) {
    auto& items = buckets_.at(std::type_index(typeid(*c)))->items;
    std::size_t i = c->registryIndex_;
    items[i] = items.back();
    items[i]->registryIndex_ = i;
    items.pop_back();
}

// Expects tag_ to hold the new tag already, which is why the old one is passed in. The object that
// fills the vacated slot has its tagIndex_ corrected before the pop; tagIndex_ of the moved object
// is then set for its new list.
void World::TagChanged(Object* o, const std::string& oldTag) {
    auto& from = tags_[oldTag];
    from[o->tagIndex_] = from.back();
    from[o->tagIndex_]->tagIndex_ = o->tagIndex_;
    from.pop_back();
    auto& to = tags_[o->tag_];
    o->tagIndex_ = to.size();
    to.push_back(o);
}

// Copies one object and recurses into its children without registering anything or calling a
// creation hook. The map collects pairs of original and copy addresses for objects and components
// alike, which CloneAndAwake needs to redirect references once the whole tree exists.
Object* World::CloneTree(const Object& src, Object* parent, std::vector<std::pair<const void*, void*>>& map) {
    Object* o = NewObject(src.name_, parent, false);
    o->tag_ = src.tag_;
    o->layer_ = src.layer_;
    o->activeSelf_ = src.activeSelf_;
    // NewObject worked this out before activeSelf_ was copied, so it is computed again here.
    // Children read the result from their parent, so it must be right before the recursion below.
    o->activeInHierarchy_ = (parent ? parent->activeInHierarchy_ : true) && o->activeSelf_;
    const Transform& st = src.transform_;
    o->transform_.localPosition_ = st.localPosition_;
    o->transform_.localEuler_ = st.localEuler_;
    o->transform_.localRotation_ = st.LocalRotation();
    o->transform_.rotationFromEuler_ = st.rotationFromEuler_;
    o->transform_.localScale_ = st.localScale_;
    map.emplace_back(&src, o);
    for (auto& c : src.components_) {
        // A component without a clone function is left out rather than failing the whole copy. It
        // gets no map entry, and the message key holds its C++ type name, so each such type has
        // its own message.
        if (!c->type_ || !c->type_->clone) {
            const Component& comp = *c;  // typeid of a named reference: clang warns on `*c`
            Log::Once(LogLevel::Error, std::string("noclone:") + typeid(comp).name(), "component '",
                      c->type_ ? c->type_->name : typeid(comp).name(),
                      "' cannot be copied; left out of the copy");
            continue;
        }
        auto copy = c->type_->clone(*c);
        copy->object_ = o;
        map.emplace_back(static_cast<const void*>(c.get()), static_cast<void*>(copy.get()));
        o->components_.push_back(std::move(copy));
    }
    for (Object* ch : src.children_) CloneTree(*ch, o, map);
    return o;
}

// The order of steps matters: the whole tree is copied, then placed, then its references are
// redirected, then it is registered, and last its hooks run. Redirecting needs the complete map,
// and Awake must find references that already lead into the copy.
Object* World::CloneAndAwake(const Object& original, Object* parent, const Vec3* position,
                             const Quat* rotation) {
    std::vector<std::pair<const void*, void*>> map;
    map.reserve(64);
    Object* root = CloneTree(original, parent, map);
    // Placed before the creation hooks run, so Awake sees the final pose.
    if (position) root->transform_.SetPosition(*position);
    if (rotation) root->transform_.SetRotation(*rotation);
    // Every copied component gets its references pointed into the copy.
    std::sort(map.begin(), map.end());
    auto remap = SettingsVisitor::Remapper(map);
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) c->Settings(remap);
        for (Object* ch : o->children_) stack.push_back(ch);
    }
    // Must come before AwakeTree, which skips objects that are not registered.
    RegisterObject(root);
    AwakeTree(root);
    return root;
}

Object* World::Instantiate(const Object& original, Object* parent) {
    return CloneAndAwake(original, parent, nullptr, nullptr);
}

Object* World::Instantiate(const Object& original, Vec3 position, const Quat& rotation, Object* parent) {
    return CloneAndAwake(original, parent, &position, &rotation);
}

Object* World::Instantiate(const Template& t, Vec3 position, const Quat& rotation, Object* parent) {
    // A template without a prototype yields nullptr, so callers have to check the result.
    const Object* proto = t.Prototype();
    if (!proto) return nullptr;
    return Instantiate(*proto, position, rotation, parent);
}

Object* World::Instantiate(const Template& t, Object* parent) {
    const Object* proto = t.Prototype();
    if (!proto) return nullptr;
    return Instantiate(*proto, parent);
}

void World::Destroy(Object* o, float delay) {
    // Repeated requests are dropped here, so an object enters the pending list once. Unregistered
    // objects, such as template prototypes, cannot be destroyed this way.
    if (!o || !o->registered_ || o->destroyRequested_) return;
    if (delay > 0) {
        // The object is not marked yet, so an immediate Destroy can still overtake the delayed
        // one; the Ref then reads empty when its time comes. The key is game time: at time 3.0 a
        // delay of 0.5 is stored under 3.5, and a slower time scale makes it take longer in real
        // time.
        delayedDestroy_.emplace(clock_.time_ + delay, Ref<Object>(o));
        return;
    }
    o->destroyRequested_ = true;
    pendingDestroy_.push_back(o);
}

void World::Destroy(Component* c) {
    if (!c || !c->object_ || !c->object_->registered_ || c->destroyRequested_) return;
    c->destroyRequested_ = true;
    pendingComponentDestroy_.push_back(c);
}

std::vector<Object*> World::Roots() const {
    std::vector<Object*> out;
    for (Object* o : objects_)
        if (!o->parent_) out.push_back(o);
    return out;
}

// Splits off the first name and matches it against top-level objects only: "A/B/C" looks for a
// root A and hands "B/C" to it. The first root with that name decides the result, even if another
// root of the same name holds the rest of the path.
Object* World::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* o : objects_)
        if (!o->parent_ && o->name_ == first)
            return slash == std::string_view::npos ? o : o->Find(path.substr(slash + 1));
    return nullptr;
}

// Inactive objects are passed over, so nullptr can also mean that the tag exists only on inactive
// ones. Which match comes first can change as removals reorder the tag list.
Object* World::FindWithTag(std::string_view tag) const {
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return nullptr;
    for (Object* o : it->second)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<Object*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return out;
    for (Object* o : it->second)
        if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

bool World::Visible(Component* c, bool includeInactive) {
    return includeInactive || c->object_->activeInHierarchy_;
}

// ---------------------------------------------------------------- lifecycle

void World::AwakeTree(Object* root) {
    // The visiting order is fixed before any hook runs, because Awake may add, move or destroy
    // objects. Children are pushed in reverse so that the first is popped first: a root R with
    // children A and B, where A has a child A1, gives R, A, A1, B.
    std::vector<Ref<Object>> order;
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        order.emplace_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (auto& ref : order) {
        Object* o = ref.get();
        if (!o || !o->registered_ || !o->activeInHierarchy_) continue;
        // The size is read again on each turn, so components that a hook appends are reached as
        // well. The awake_ test skips those already awakened, for example by a hook that activated
        // the object.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->awake_) AwakeComponent(c);
            if (!o->activeInHierarchy_) break;  // a hook switched it off
        }
    }
}

// The flag is set before the hook so that a change of activation inside Awake does not run it a
// second time. Awake may also disable the component, switch off its object or request its
// destruction, hence the checks before enabling.
void World::AwakeComponent(Component* c) {
    c->awake_ = true;
    c->Awake();
    if (c->enabled_ && c->object_->activeInHierarchy_ && !c->destroyRequested_) EnableComponent(c);
}

// onEnableCalled_ keeps OnEnable and OnDisable strictly paired, however often this is called.
// Start is queued only if it has neither run nor been queued, so switching a component off and on
// again does not repeat it.
void World::EnableComponent(Component* c) {
    ++componentChanges_;
    if (!c->onEnableCalled_) {
        c->onEnableCalled_ = true;
        c->OnEnable();
    }
    if (!c->started_ && !c->startQueued_) QueueStart(c);
}

void World::DisableComponent(Component* c) {
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
}

// Deals with the components of this one object and does not descend into its children. A component
// that was inactive since creation gets its Awake here, on first activation. Switching off ends
// its routines for good; switching on again does not bring them back.
void World::ActivationChanged(Object* o, bool nowActive) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (nowActive) {
            if (!c->awake_)
                AwakeComponent(c);
            else if (c->enabled_)
                EnableComponent(c);
        } else {
            DisableComponent(c);
            c->StopAllRoutines();
        }
    }
}

void World::QueueStart(Component* c) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void World::StartPass() {
    // Starts may make objects whose components start in this same pass; the cap stops a
    // template that makes itself from spinning forever.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        // Swapping the queue out lets Start hooks queue more components without growing the vector
        // being walked; those form the next round. Whatever remains after the last round stays
        // queued for the next pass.
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        for (Component* c : batch) {
            if (!c) continue;
            // Cleared before the checks so that a component skipped because it is disabled or
            // inactive can be queued again by EnableComponent later.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled() || c->destroyRequested_) continue;
            c->started_ = true;
            c->Start();
            // Joining the frame lists only after Start guarantees that no Update, FixedUpdate or
            // LateUpdate comes before it.
            if (c->hooks_ & Component::kUpdate) updateList_.push_back(c);
            if (c->hooks_ & Component::kFixedUpdate) fixedList_.push_back(c);
            if (c->hooks_ & Component::kLateUpdate) lateList_.push_back(c);
        }
    }
}

// Walks the list as it stood at the start. Components marked for destruction during the frame
// still get their hooks, since they are neither unlisted nor freed until TearDownPending.
void World::RunHooks(std::vector<Component*>& list, unsigned flag) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        // A cleared bit means the class does not override this hook. The base version clears it
        // when called, so such a component costs one empty call and is then dropped by
        // CompactHookLists.
        if (!(c->hooks_ & flag)) {
            hookListsDirty_ = true;
            continue;
        }
        switch (flag) {
            case Component::kUpdate:
                c->Update();
                break;
            case Component::kFixedUpdate:
                c->FixedUpdate();
                break;
            default:
                c->LateUpdate();
                break;
        }
        if (!(c->hooks_ & flag)) hookListsDirty_ = true;  // the base hook ran: not overridden
    }
}

// Drops nulled entries and components without the hook. remove_if keeps the others in order, so
// the calling order of the remaining components does not change.
void World::CompactHookLists() {
    auto compact = [](std::vector<Component*>& list, unsigned flag) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [flag](Component* c) { return !c || !(c->hooks_ & flag); }),
                   list.end());
    };
    compact(updateList_, Component::kUpdate);
    compact(fixedList_, Component::kFixedUpdate);
    compact(lateList_, Component::kLateUpdate);
    hookListsDirty_ = false;
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto state = std::make_unique<RoutineState>();
    RoutineState* s = state.get();
    s->world = this;
    s->owner = &owner;
    s->id = RoutineId{nextRoutineId_++};
    // Release hands the coroutine handle over to the state, and FinishRoutine destroys it. top is
    // the outermost coroutine and current the one to resume next, which differ while a nested
    // routine is being awaited.
    auto h = routine.Release();
    h.promise().state = s;
    s->top = h;
    s->current = h;
    // All the bookkeeping is in place before the first step, which Resume runs at once, so that
    // step can already stop its own routine or ask whether it is running.
    owner.routines_.push_back(s);
    routineById_[s->id.value] = s;
    routines_.push_back(std::move(state));
    RoutineId id = s->id;
    Resume(s);
    return id;
}

// Runs the routine up to its next suspension. The old wait is cleared first so that it cannot be
// mistaken for a new one. While running is set, StopRoutine only marks the routine, and the mark
// is acted on here once control returns.
void World::Resume(RoutineState* s) {
    s->running = true;
    s->wait = WaitKind::None;
    s->current.resume();
    s->running = false;
    if (s->done || s->cancelled) FinishRoutine(s);
}

// Clearing top first makes a second call harmless, also when destroying the coroutine runs
// destructors that come back here. The state itself stays in routines_ with an empty top, because
// RunRoutines may be walking that vector; it is swept out there afterwards.
void World::FinishRoutine(RoutineState* s) {
    if (!s->top) return;
    auto top = s->top;
    s->top = {};
    s->current = {};
    s->done = true;
    auto& list = s->owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
    routineById_.erase(s->id.value);
    routinesDirty_ = true;
    top.destroy();  // also destroys the nested routines it was awaiting
}

void World::StopRoutine(RoutineState* s) {
    if (!s || !s->top) return;
    s->cancelled = true;
    // A coroutine must not be destroyed while it is executing, so one that stops itself is
    // finished by Resume after it suspends.
    if (!s->running) FinishRoutine(s);
}

bool World::IsRoutineRunning(RoutineId id) const {
    return routineById_.count(id.value) != 0;
}

void World::RunRoutines(bool endOfFrame) {
    const auto frame = clock_.frame_;
    const double now = clock_.time_, real = clock_.realTime_;
    // Only routines that existed before this pass; ones started during it ran their first step.
    const std::size_t n = routines_.size();
    // Goes by index because a resumed routine may start others and make the vector reallocate. The
    // states are held by pointer, so s stays valid through that.
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        if (!s->top || s->running || s->cancelled) continue;
        bool due = false;
        if (endOfFrame) {
            due = s->wait == WaitKind::EndOfFrame;
        } else {
            switch (s->wait) {
                case WaitKind::NextFrame:
                    // The frame comparison keeps a routine from resuming in the frame in which it
                    // suspended: one that suspends in frame 10 is due in frame 11 at the earliest.
                    // The timed waits below keep the same rule even when their time is already up.
                    due = s->suspendedFrame < frame;
                    break;
                case WaitKind::GameTime:
                    due = s->suspendedFrame < frame && now >= s->wakeAt;
                    break;
                case WaitKind::RealTime:
                    due = s->suspendedFrame < frame && real >= s->wakeAt;
                    break;
                case WaitKind::Routine:
                    // There is no frame condition here, so if the awaited routine finishes earlier
                    // in this pass, a waiter further down the list continues in the same pass. A
                    // waiter placed before it continues in the next frame.
                    due = !IsRoutineRunning(RoutineId{s->waitFor});
                    break;
                default:
                    break;
            }
        }
        if (due) Resume(s);
    }
    if (routinesDirty_) {
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->top; }),
                        routines_.end());
        routinesDirty_ = false;
    }
}

// ---------------------------------------------------------------- teardown

void World::TearDownTree(Object* o) {
    // Calls the closing hooks but frees nothing, so OnDestroy can still reach parents, children
    // and sibling components. If both an object and its ancestor were listed, the second visit
    // finds the flags cleared and repeats no hook.
    if (!o->registered_) return;
    o->destroyRequested_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        DisableComponent(c);
        if (c->awake_) {
            c->awake_ = false;
            c->OnDestroy();
        }
        c->StopAllRoutines();
        // This mark is what the purge in TearDownPending looks for, so components that go with
        // their object leave the hook lists and the start queue too.
        c->destroyRequested_ = true;
    }
    for (std::size_t i = 0; i < o->children_.size(); ++i) TearDownTree(o->children_[i]);
}

void World::FreeTree(Object* o) {
    for (Object* ch : o->children_) {
        ch->parent_ = nullptr;  // detached: the loop below frees them
        FreeTree(ch);
    }
    o->children_.clear();
    // Every list entry must go before the delete, as unregistering reads the live component's type
    // and slot. The tag list and objects_ are then closed up by moving their last entry into the
    // gap.
    for (auto& c : o->components_) UnregisterComponent(c.get());
    auto& tagList = tags_[o->tag_];
    tagList[o->tagIndex_] = tagList.back();
    tagList[o->tagIndex_]->tagIndex_ = o->tagIndex_;
    tagList.pop_back();
    objects_[o->worldIndex_] = objects_.back();
    objects_[o->worldIndex_]->worldIndex_ = o->worldIndex_;
    objects_.pop_back();
    o->registered_ = false;
    delete o;
}

void World::TearDownPending() {
    // OnDestroy may destroy more; repeat until nothing is left.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Object*> objects;
        // Works on swapped-out lists, so requests made by the hooks below collect for the next
        // round. Each round first calls all closing hooks, then clears pointers to the doomed
        // components, and only then frees memory.
        objects.swap(pendingDestroy_);
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroy_);
        std::vector<Ref<Object>> keep;  // survives frees of ancestors listed earlier
        for (Object* o : objects) keep.emplace_back(o);
        for (Object* o : objects) TearDownTree(o);
        std::vector<Ref<Component>> keepComps;
        for (Component* c : comps) keepComps.emplace_back(c);
        for (Component* c : comps) {
            if (!c->object_->registered_) continue;
            DisableComponent(c);
            // A component already closed along with its object has awake_ cleared, so OnDestroy
            // does not run twice.
            if (c->awake_) {
                c->awake_ = false;
                c->OnDestroy();
            }
            c->StopAllRoutines();
        }

        // Nothing may keep a pointer to what is freed: clear it from the hook lists and the
        // start queue (compacted below).
        auto purge = [](std::vector<Component*>& list) {
            for (auto& c : list)
                if (c && c->destroyRequested_) c = nullptr;
        };
        purge(updateList_);
        purge(fixedList_);
        purge(lateList_);
        purge(startQueue_);
        hookListsDirty_ = true;

        for (auto& ref : keepComps) {
            Component* c = ref.get();
            // Components whose whole object is going are left to FreeTree, which unregisters them
            // before deleting the object that owns them.
            if (!c || !c->object_->registered_ || c->object_->destroyRequested_) continue;
            Object* o = c->object_;
            UnregisterComponent(c);
            auto it = std::find_if(o->components_.begin(), o->components_.end(),
                                   [c](auto& p) { return p.get() == c; });
            if (it != o->components_.end()) o->components_.erase(it);
        }
        for (auto& ref : keep) {
            Object* o = ref.get();
            // An empty Ref means an ancestor listed earlier in this round has already taken this
            // object with it.
            if (!o || !o->registered_) continue;
            if (o->parent_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::find(sib.begin(), sib.end(), o));
                o->parent_ = nullptr;
            }
            FreeTree(o);
        }
    }
    if (hookListsDirty_) CompactHookLists();
}

// ---------------------------------------------------------------- frame

void World::Tick(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    Clock& c = clock_;
    ++c.frame_;
    c.realTime_ += realDelta;
    // The cap applies to game time only, so realTime_ keeps up with the real clock through a long
    // stall. With a scale of 0.5, an uncapped frame of 0.01 s adds 0.005 s of game time.
    c.unscaledDelta_ = std::min(realDelta, Clock::kMaxFrameDelta);
    c.delta_ = c.unscaledDelta_ * c.scale_;
    c.time_ += c.delta_;

    input_->NewFrame();
    for (System* sys : Systems()) sys->BeginFrame(*this);
    scenes_->Update();
    StartPass();

    c.accumulator_ += c.delta_;
    int steps = 0;
    // The small tolerance stops rounding in the sum from putting off a step that is due. With 0.02
    // s steps, an accumulator of 0.05 runs two steps, if the step limit allows, and carries 0.01
    // into the next frame.
    while (c.accumulator_ >= Clock::kFixedStep - 1e-9 && steps < Clock::kMaxStepsPerFrame) {
        c.accumulator_ -= Clock::kFixedStep;
        c.stepTime_ += Clock::kFixedStep;
        c.inStep_ = true;
        // Repeated for every step, so that components made during one step have started before the
        // hooks of the next.
        StartPass();
        RunHooks(fixedList_, Component::kFixedUpdate);
        for (System* sys : Systems()) sys->FixedStep(*this, static_cast<float>(Clock::kFixedStep));
        c.inStep_ = false;
        ++steps;
    }
    // When the limit was reached and more than a step is still owed, the backlog is dropped
    // instead of carried over, so one slow frame does not load the following ones. stepTime_ then
    // lags behind time_.
    if (steps == Clock::kMaxStepsPerFrame && c.accumulator_ > Clock::kFixedStep) c.accumulator_ = 0;

    StartPass();
    RunHooks(updateList_, Component::kUpdate);
    RunRoutines(false);
    for (System* sys : Systems()) sys->AfterUpdate(*this);
    RunHooks(lateList_, Component::kLateUpdate);

    RunRoutines(true);
    // Entries are sorted by due time, so the loop can stop at the first one still in the future.
    // It runs before TearDownPending so that these objects go in this same frame.
    while (!delayedDestroy_.empty() && delayedDestroy_.begin()->first <= c.time_) {
        Ref<Object> r = delayedDestroy_.begin()->second;
        delayedDestroy_.erase(delayedDestroy_.begin());
        if (Object* o = r.get()) Destroy(o);
    }
    TearDownPending();
    if (hookListsDirty_) CompactHookLists();
    for (System* sys : Systems()) sys->EndFrame(*this);
}

std::vector<System*> World::Systems() {
    // A copy: a system added from inside a system's hook (its first use in a contact handler,
    // say) joins from the next walk and never invalidates the one in progress.
    if (systemsChanged_) {
        // AddSystem keeps systems_ sorted by order, with equal orders in the sequence they were
        // added, so copying it gives the calling order.
        systemOrder_.clear();
        for (auto& e : systems_) systemOrder_.push_back(e.system.get());
        systemsChanged_ = false;
    }
    return systemOrder_;
}

void World::Draw() {
    for (System* sys : Systems()) sys->Draw(*this);
}

bool World::Screenshot(const std::string& file, std::string& error) {
    for (System* sys : Systems())
        if (sys->CanScreenshot()) return sys->Screenshot(*this, file, error);
    error = "not available";
    return false;
}

// ---------------------------------------------------------------- debugging

void World::AddDumpSection(const Component* owner, DumpFn fn) {
    // hasOwner tells a section added without an owner, which is kept, from one whose owner has
    // since died. Both have an empty Ref.
    dumpSections_.push_back({Ref<Component>(const_cast<Component*>(owner)), owner != nullptr, std::move(fn)});
}

void World::Dump(nlohmann::json& out) {
    out["frame"] = clock_.frame_;
    out["time"] = clock_.time_;
    out["realTime"] = clock_.realTime_;
    out["timeScale"] = clock_.scale_;
    out["objects"] = objects_.size();
    out["scene"] = scenes_->activeName();
    // Sections of dead owners are removed before any function is called, since such a function may
    // hold pointers to its owner.
    dumpSections_.erase(std::remove_if(dumpSections_.begin(), dumpSections_.end(),
                                       [](const DumpEntry& e) { return e.hasOwner && !e.owner; }),
                        dumpSections_.end());
    for (auto& e : dumpSections_) e.fn(out);
    for (System* sys : Systems()) sys->Dump(*this, out);
}

void World::AddTestSetting(std::string name, SettingFn fn, bool early) {
    // Offering a name again replaces the earlier function. The reference stays valid because
    // std::map does not move its elements.
    SettingFn& set = testSettings_[name] = std::move(fn);
    if (early) earlyTestSettings_.insert(name);
    if (!early && !heldApplied_) return;  // the first ApplyHeldTestSettings takes them
    for (auto it = heldTestSettings_.begin(); it != heldTestSettings_.end();) {
        if (it->first != name) {
            ++it;
            continue;
        }
        // All held values for this name are tried in the order they were given, so the last good
        // one stands. A bad value is logged and dropped like the others.
        if (!set(it->second)) Log::Error("set ", name, " ", it->second, ": bad value");
        it = heldTestSettings_.erase(it);
    }
}

void World::HoldTestSetting(std::string name, std::string value) {
    if (earlyTestSettings_.count(name)) {  // offered already, by a scene whose objects have not started
        if (!testSettings_[name](value)) Log::Error("set ", name, " ", value, ": bad value");
        return;
    }
    heldTestSettings_.emplace_back(std::move(name), std::move(value));
}

bool World::ApplyHeldTestSettings(std::string& bad) {
    // Set even if a value below turns out bad. From here on AddTestSetting applies held values
    // itself as soon as a name is offered.
    heldApplied_ = true;
    for (auto it = heldTestSettings_.begin(); it != heldTestSettings_.end();) {
        const int result = ApplyTestSetting(it->first, it->second);
        if (result == 1) {
            ++it;
            continue;
        }
        // Stops at the first bad value, which stays in the held list along with everything after
        // it; the good ones before it are already applied and removed.
        if (result == 2) {
            bad = it->first + "=" + it->second;
            return false;
        }
        it = heldTestSettings_.erase(it);
    }
    return true;
}

int World::ApplyTestSetting(const std::string& name, const std::string& value) {
    auto it = testSettings_.find(name);
    if (it == testSettings_.end()) return 1;
    return it->second(value) ? 0 : 2;
}

}  // namespace eng
