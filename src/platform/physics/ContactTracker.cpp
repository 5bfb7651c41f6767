/*
 * Collects Box2D's contact callbacks per pair of colliders and later calls the components'
 * collision and trigger hooks. BeginContact and EndContact keep the list of touching fixtures and
 * queue an enter for the first and an exit for the last; AddStays queues stays between them.
 * Dispatch delivers the queue in order and then frees the pairs that no longer touch. Records and
 * their hot parts share a slot number, and an event names its record by slot and generation, so an
 * event for a freed slot is recognised and dropped.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsUnits.h"
#include "platform/physics/RigidBody2D.h"

namespace eng {

namespace {

Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

// The components that hear about a touch of `collider`: its object's and, if the body sits on
// another object, that one's too. Objects on their way out hear nothing.
template <class F>
void ForReceivers(Collider& collider, Object* bodyObject, F&& f) {
    // The body's object is left out when it is the collider's own, or its components would hear
    // the touch twice.
    Object* objects[2] = {&collider.object(),
                          bodyObject && bodyObject != &collider.object() ? bodyObject : nullptr};
    for (Object* o : objects) {
        if (!o || !o->activeInHierarchy() || o->isDestroyRequested()) continue;
        Ref<Object> alive(o);
        const auto& comps = o->components();
        // Handlers may add components or end the object. The index and the size read anew survive
        // a growing list, and `alive` stops the loop before the list of a dead object is read.
        for (std::size_t i = 0; i < comps.size() && alive; ++i) {
            Component* c = comps[i].get();
            if (c->isActiveAndEnabled()) f(*c);
        }
    }
}

// True when an active, enabled component on the objects that hear about `collider` overrides
// `hook` (Component::hears): an event nobody would hear is not built.
bool Hears(const Object& o, Component::ContactHook hook) {
    if (!o.activeInHierarchy() || o.isDestroyRequested()) return false;
    for (const auto& c : o.components())
        if (c->hears(hook) && c->isActiveAndEnabled()) return true;
    return false;
}
// Checks the same two objects that ForReceivers visits; the two must stay in step, or events would
// be dropped that a component wants.
bool Hears(Collider& collider, Object* bodyObject, Component::ContactHook hook) {
    const Object& own = collider.object();
    return Hears(own, hook) || (bodyObject && bodyObject != &own && Hears(*bodyObject, hook));
}

// `kind` is ContactTracker::Kind: enter, stay, exit.
Component::ContactHook HookOf(bool trigger, int kind) {
    // Columns follow the order of ContactTracker::Kind, so reordering that enum breaks the table:
    // HookOf(true, 2) is kTriggerExit.
    static constexpr Component::ContactHook kHooks[2][3] = {
        {Component::kCollisionEnter, Component::kCollisionStay, Component::kCollisionExit},
        {Component::kTriggerEnter, Component::kTriggerStay, Component::kTriggerExit}};
    return kHooks[trigger ? 1 : 0][kind];
}

}  // namespace

// Finds the pair's record or makes one, taking a freed slot before growing the vectors. Growing
// moves the records, so references to them must not be held across this call. A reused slot keeps
// its raised generation.
std::uint32_t ContactTracker::Acquire(Collider& a, Collider& b, bool trigger) {
    const std::uint32_t sa = a.state_->serial, sb = b.state_->serial;
    const std::uint64_t key = Key(sa, sb);
    const std::uint32_t found = index_.Find(key);
    if (found != PairIndex::kNone) return found;
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        hot_.emplace_back();
    }
    Record& r = records_[slot];
    // The lower serial is always side a, whichever way round Box2D reports the fixtures. Serials 9
    // and 4 give a = 4 and b = 9, matching the order inside Key.
    Collider& lo = sa < sb ? a : b;
    Collider& hi = sa < sb ? b : a;
    r.serialA = lo.state_->serial;
    r.serialB = hi.state_->serial;
    r.a = Ref<Collider>(&lo);
    r.b = Ref<Collider>(&hi);
    auto bodyOf = [](Collider& c, Ref<Object>& obj, Ref<RigidBody2D>& rb) {
        phys::Body* h = c.state_->holder;
        // A holder without a RigidBody2D leaves both references empty, which later reads as a
        // collider without a body.
        obj = h && h->rb ? Ref<Object>(h->object) : Ref<Object>();
        rb = h && h->rb ? Ref<RigidBody2D>(h->rb) : Ref<RigidBody2D>();
    };
    bodyOf(lo, r.bodyObjectA, r.rbA);
    bodyOf(hi, r.bodyObjectB, r.rbB);
    r.contacts.clear();
    r.last = {};
    Hot& h = hot_[slot];
    h = {};
    h.live = true;
    h.trigger = trigger;
    index_.Insert(key, slot);
    return slot;
}

// Measures the contact as seen from the record's side a. With `flip`, Box2D's fixture A is the
// record's side b, so normal and velocity are negated: a normal of (0, 1) becomes (0, -1).
ContactTracker::Snapshot ContactTracker::Snap(b2Contact* c, bool flip) {
    Snapshot s;
    b2WorldManifold wm;
    // Stays zero for sensors and for contacts without points, which have no world manifold read
    // here.
    wm.normal.SetZero();
    const int n = c->GetManifold()->pointCount;
    if (n > 0 && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) {
        c->GetWorldManifold(&wm);
        s.pointCount = n;
        for (int i = 0; i < n; ++i) s.points[i] = ToUnits(wm.points[i]);
    }
    b2Body* ba = c->GetFixtureA()->GetBody();
    b2Body* bb = c->GetFixtureB()->GetBody();
    // Without a contact point, the velocities are compared midway between the two bodies' centres
    // of mass.
    const b2Vec2 p = s.pointCount ? wm.points[0] : 0.5f * (ba->GetWorldCenter() + bb->GetWorldCenter());
    const Vec2 at = ToUnits(p);
    Vec2 rel = phys::PointVelocity(*ba, at) - phys::PointVelocity(*bb, at);
    Vec2 normal{wm.normal.x, wm.normal.y};
    s.normal = flip ? -normal : normal;
    s.relative = flip ? -rel : rel;
    return s;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    Collider* ca = ColliderOf(contact->GetFixtureA());
    Collider* cb = ColliderOf(contact->GetFixtureB());
    // Skips fixtures that carry no collider, and touches between two fixtures of the same
    // collider.
    if (!ca || !cb || ca == cb) return;
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    const std::uint32_t slot = Acquire(*ca, *cb, trigger);
    Record& r = records_[slot];
    const bool flip = ca->state_->serial != r.serialA;
    r.contacts.push_back(contact);
    r.last = Snap(contact, flip);
    // Only the first touching fixture pair makes an enter. If a collider touches two fixtures of
    // another, the second only joins the list, and the exit waits until both have ended.
    if (r.contacts.size() == 1) {
        hot_[slot].touching = true;
        hot_[slot].enterStep = step_;
        events_.push_back({Kind::Enter, slot, r.generation, r.last});
    }
}

void ContactTracker::EndContact(b2Contact* contact) {
    Collider* ca = ColliderOf(contact->GetFixtureA());
    Collider* cb = ColliderOf(contact->GetFixtureB());
    if (!ca || !cb) return;
    const std::uint32_t slot = index_.Find(Key(ca->state_->serial, cb->state_->serial));
    if (slot == PairIndex::kNone) return;
    Record& r = records_[slot];
    auto c = std::find(r.contacts.begin(), r.contacts.end(), contact);
    // An end whose begin was not noted changes nothing, so it cannot produce a second exit.
    if (c == r.contacts.end()) return;
    r.contacts.erase(c);
    if (r.contacts.empty()) {
        hot_[slot].touching = false;
        // The exit keeps the last normal and relative velocity but no points, as the shapes have
        // parted.
        Snapshot exit;
        exit.normal = r.last.normal;
        exit.relative = r.last.relative;
        events_.push_back({Kind::Exit, slot, r.generation, exit});
        // Only noted here: the queued exit still needs the record, and the pair may touch again
        // before Free runs.
        idle_.push_back(slot);
    }
}

void ContactTracker::AddStays(std::uint64_t componentChanges) {
    for (std::uint32_t i = 0; i < hot_.size(); ++i) {
        Hot& h = hot_[i];
        // `entered` is set at delivery, so a pair whose enter is still queued or was dropped gets
        // no stay. A touch begun in step 5 has enterStep 5 and can get its first stay in step 6.
        if (!h.live || !h.touching || !h.entered || h.enterStep == step_) continue;
        // Nobody heard it, and no component came or was switched on since that could.
        if (h.quietAt == componentChanges) continue;
        Record& r = records_[i];
        Collider* a = r.a.get();
        Collider* b = r.b.get();
        if (!a || !b) continue;
        const Component::ContactHook stay = HookOf(h.trigger, static_cast<int>(Kind::Stay));
        if (!Hears(*a, r.bodyObjectA.get(), stay) && !Hears(*b, r.bodyObjectB.get(), stay)) {
            h.quietAt = componentChanges;
            continue;
        }
        b2Contact* c = r.contacts.front();
        if (!c->GetFixtureA()->GetBody()->IsAwake() && !c->GetFixtureB()->GetBody()->IsAwake()) continue;
        events_.push_back({Kind::Stay, i, r.generation, {}});  // the snapshot is taken when it goes out
    }
}

bool ContactTracker::IsTouching(std::uint32_t a, std::uint32_t b) const {
    const std::uint32_t slot = index_.Find(Key(a, b));
    return slot != PairIndex::kNone && hot_[slot].touching;
}

std::size_t ContactTracker::touchingPairs() const {
    std::size_t n = 0;
    for (const Hot& h : hot_)
        if (h.live && h.touching) ++n;
    return n;
}

void ContactTracker::Dispatch() {
    if (dispatching_) return;
    dispatching_ = true;
    // Index loop: handlers append (exits of what they disable), and those go out in this pass.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // Copied because a handler that queues events can make the vector move its contents.
        Event e = events_[i];
        Deliver(e);
    }
    events_.clear();
    // Runs after the queue is emptied, so no waiting event refers to a slot that is given back.
    Free();
    dispatching_ = false;
}

void ContactTracker::Free() {
    for (std::uint32_t slot : idle_) {
        Record& r = records_[slot];
        Hot& h = hot_[slot];
        // A slot may be listed although its pair touches again, or be listed twice; the first case
        // must keep its record and the second must not free it again.
        if (!h.live || h.touching) continue;
        index_.Erase(Key(r.serialA, r.serialB));
        h.live = false;
        // Makes events that carry the old number fail the test in Deliver once the slot serves
        // another pair.
        ++r.generation;
        r.a.Reset();
        r.b.Reset();
        r.bodyObjectA.Reset();
        r.bodyObjectB.Reset();
        r.rbA.Reset();
        r.rbB.Reset();
        freeSlots_.push_back(slot);
    }
    idle_.clear();
}

// Checks that the event still holds, updates `entered`, and then tells side a before side b. All
// checks happen here and not when queuing, because earlier handlers in the same pass may have
// changed the pair.
void ContactTracker::Deliver(const Event& e) {
    Record& r = records_[e.record];
    Hot& h = hot_[e.record];
    if (r.generation != e.generation || !h.live) return;
    Collider* ca = r.a.get();
    Collider* cb = r.b.get();
    switch (e.kind) {
        case Kind::Enter:
        case Kind::Stay:
            // Both must still be in the world as the same colliders the touch was seen with.
            if (!ca || !cb || ca->state_->serial != r.serialA || cb->state_->serial != r.serialB) return;
            if (e.kind == Kind::Stay && (!h.entered || !h.touching)) return;
            if (e.kind == Kind::Enter) {
                if (h.entered) return;
                h.entered = true;
            }
            break;
        case Kind::Exit:
            // An exit goes out only if an enter did, so a touch whose enter was dropped ends
            // silently. Serials are not compared here, so a collider that has just left physics
            // still counts.
            if (!h.entered) return;
            h.entered = false;
            if (!ca || !cb) return;
            break;
    }
    const Component::ContactHook hook = HookOf(h.trigger, static_cast<int>(e.kind));
    // Asked only after `entered` was updated, so enters and exits stay paired even when nobody
    // listens to one of them.
    if (!Hears(*ca, r.bodyObjectA.get(), hook) && !Hears(*cb, r.bodyObjectB.get(), hook)) return;
    Snapshot snap = e.snap;
    if (e.kind == Kind::Stay) {
        b2Contact* c = r.contacts.front();
        // Taken now so that it shows the current state. The front contact exists because
        // `touching` was checked above, and the serial comparison finds the flip as in
        // BeginContact.
        r.last = snap = Snap(c, ColliderOf(c->GetFixtureA())->state_->serial != r.serialA);
    }
    // Copies: a handler may end this record (it is not reused before the pass ends, but its
    // fields change).
    const bool trigger = h.trigger;
    Ref<Object> objA = r.bodyObjectA, objB = r.bodyObjectB;
    Ref<RigidBody2D> rbA = r.rbA, rbB = r.rbB;
    Ref<Collider> refA(ca), refB(cb);
    const Kind kind = e.kind;

    // Tells one side about the other. Both colliders are fetched again on each call, so if side
    // a's handlers destroy either one, side b hears nothing; `other` is also tested before each
    // component.
    auto sendSide = [&](Ref<Collider>& self, Ref<Object>& selfBody, Ref<RigidBody2D>& selfRb,
                        Ref<Collider>& other, Ref<Object>& otherBody, Ref<RigidBody2D>& otherRb, float sign) {
        Collider* me = self.get();
        Collider* them = other.get();
        if (!me || !them) return;
        if (trigger) {
            ForReceivers(*me, selfBody.get(), [&](Component& c) {
                if (!other) return;
                switch (kind) {
                    case Kind::Enter:
                        c.OnTriggerEnter(*other.get());
                        break;
                    case Kind::Stay:
                        c.OnTriggerStay(*other.get());
                        break;
                    case Kind::Exit:
                        c.OnTriggerExit(*other.get());
                        break;
                }
            });
            return;
        }
        Collision col;
        col.collider = me;
        col.body = selfRb.get();
        col.otherCollider = them;
        col.otherBody = otherRb.get();
        col.other = otherBody ? otherBody.get() : &them->object();
        col.pointCount = snap.pointCount;
        for (int i = 0; i < snap.pointCount; ++i) col.points[static_cast<std::size_t>(i)] = snap.points[i];
        // The snapshot's normal points from a to b; each side gets the one that pushes it.
        col.normal = snap.normal * -sign;
        col.relativeVelocity = snap.relative * sign;
        ForReceivers(*me, selfBody.get(), [&](Component& c) {
            if (!other) return;
            switch (kind) {
                case Kind::Enter:
                    c.OnCollisionEnter(col);
                    break;
                case Kind::Stay:
                    c.OnCollisionStay(col);
                    break;
                case Kind::Exit:
                    c.OnCollisionExit(col);
                    break;
            }
        });
    };
    // With a snapshot normal of (0, 1), side a receives (0, -1) and side b (0, 1). Side a gets the
    // relative velocity as measured and side b its negative.
    sendSide(refA, objA, rbA, refB, objB, rbB, 1.0f);
    sendSide(refB, objB, rbB, refA, objA, rbA, -1.0f);
}

}  // namespace eng
