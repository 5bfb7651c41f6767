#pragma once
// Turns Box2D's begin/end callbacks into the components' enter/stay/exit events. Inside a Box2D
// step it only takes notes; the events go out after the step (Dispatch), when the world may be
// changed freely. One record per pair of colliders, however many fixtures of theirs touch.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/physics/PairIndex.h"

namespace eng {

class Collider;
class Object;
class RigidBody2D;

class ContactTracker : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    /// Box2D's post-solve reports go on to `listener` (nullptr: nowhere).
    void SetPostSolve(b2ContactListener* listener) { postSolve_ = listener; }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
        if (postSolve_) postSolve_->PostSolve(contact, impulse);
    }

    /// Marks the start of a game step (enters of this step get no stay).
    void BeginStep() { ++step_; }
    /// Queues a stay for every pair that touched before this step and still does (unless both
    /// bodies sleep, or no component hears it). `componentChanges` is World::componentChanges.
    void AddStays(std::uint64_t componentChanges);
    /// Delivers the queued events in order. Handlers may change the physics world; what that
    /// causes (exits of a disabled collider) is delivered in the same pass. A call made while
    /// delivering returns at once (the running pass picks the new events up).
    void Dispatch();
    bool dispatching() const { return dispatching_; }
    bool pending() const { return !events_.empty(); }

    bool IsTouching(std::uint32_t serialA, std::uint32_t serialB) const;
    std::size_t touchingPairs() const;

private:
    enum class Kind : std::uint8_t { Enter, Stay, Exit };
    struct Snapshot {
        int pointCount = 0;
        Vec2 points[2];
        Vec2 normal;    // from a towards b
        Vec2 relative;  // a's velocity minus b's, world units/s
    };
    // What AddStays looks at for every pair in every step, packed apart from the rest (a crowd
    // makes tens of thousands of records).
    struct Hot {
        bool live = false;
        bool trigger = false;
        bool entered = false;   // an enter went out and no exit yet
        bool touching = false;  // contacts not empty
        std::uint32_t enterStep = 0;
        std::uint64_t quietAt = 0;  // World::componentChanges when no component heard its stays
    };
    struct Record {
        std::vector<b2Contact*> contacts;  // touching fixture pairs
        std::uint32_t serialA = 0, serialB = 0;
        std::uint32_t generation = 0;
        Ref<Collider> a, b;
        Ref<Object> bodyObjectA, bodyObjectB;  // empty: the collider has no rigid body
        Ref<RigidBody2D> rbA, rbB;
        Snapshot last;
    };
    struct Event {
        Kind kind;
        std::uint32_t record, generation;
        Snapshot snap;
    };
    static std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
    }
    std::uint32_t Acquire(Collider& a, Collider& b, bool trigger);
    static Snapshot Snap(b2Contact* c, bool flip);
    void Deliver(const Event& e);
    void Free();

    std::vector<Record> records_;
    std::vector<Hot> hot_;  // one per record
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> idle_;  // records whose touching count fell to 0
    PairIndex index_;
    std::vector<Event> events_;
    std::uint32_t step_ = 1;
    bool dispatching_ = false;
    b2ContactListener* postSolve_ = nullptr;
};

}  // namespace eng
