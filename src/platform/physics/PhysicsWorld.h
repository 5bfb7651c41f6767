#pragma once
// The 2D physics of a World: one Box2D world, the layer collision matrix, queries, and the fixed
// step. Made on first use by any physics component (PhysicsWorld::Of), so the app wires nothing.
//
// One physics step (FixedStep, after the components' FixedUpdate):
//   1. layer matrix changes refilter the shapes they concern; waiting hinges are made
//   2. bodies meet their objects: kinematic bodies get the speed that takes them to their object's
//      pose (or, with nothing near them, are put there at rest, below); dynamic and static bodies
//      whose object was moved by game code are teleported there; shapes whose object changed
//      scale, mirroring or place on the body are rebuilt; and each body's move is measured
//   3. Box2D steps, split into equal sub-steps when something is faster than one Box2D step can
//      carry (see PhysicsUnits.h); continuous collision is on only for steps in which a body moves
//      far for its size with something within its reach, and then only for such bodies' contacts
//   4. awake dynamic bodies write their pose to their objects, parents before children
//   5. contact and trigger events go out (enter and exit in the order they happened, then stay)
//
// What keeps a step cheap (bench/physics_bench.cpp measures it against Box2D alone):
//   - sleeping: bodies at rest sleep (Box2D's 0.5 s below 0.2 unit/s); sleeping bodies are not
//     written back and get no stay events.
//   - kinematic bodies whose object did not move get no velocity and sleep. One that moves but has
//     nothing near it (no contact, not even overlapping boxes) and no joint, and moves less than
//     half of Box2D's margin around shapes in a step, is put where its object is, asleep, instead
//     of moving there by velocity: no island, no solver (a living enemy's limbs, most of the
//     time). Whatever comes near makes a contact first, and from the next step on the body moves
//     by velocity again; the velocity it would have had is kept (its point velocity, and the speed
//     it starts with when made dynamic, as a ragdoll's limbs are).
//   - continuous collision (Box2D's time of impact) costs three to four times the step for a pile
//     of awake ragdolls. It is switched on only for a step in which some awake dynamic body moves,
//     in one Box2D step, more than half of its smallest extent plus the thinnest static shape in
//     the world (anything slower cannot pass through anything), and only if a fixed or kinematic
//     shape lies within twice that body's move. Even then the contacts between two bodies that
//     cannot pass through anything are left out of it (see ContinuousFilter.h). Fast small
//     bodies that must not pass through moving ones (the player's body, arrows) set `bullet`.
//   - sub-steps only while something is that fast, at most kMaxSubSteps.
//   - write-back: the order (tree by tree, depth first: parents first, and each body's nearest
//     moving body above) is kept until a body comes or goes or an object changes parent; an
//     awake body that has not moved is skipped; a flat object's world matrix is made
//     straight from its body's pose and handed to its transform with the local values, instead of
//     being worked out again from them (Transform::SetLocalWithWorld). Sync then takes a pose that
//     differs from the last write only by rounding as unmoved (PhysicsTypes.h, Pose2::Near).
//   - dormant kinematic bodies: Box2D only makes contacts where one side is dynamic, so a
//     kinematic body with no dynamic shape near it on a layer it collides with can touch
//     nothing, yet its shapes would still cost broad-phase pairs with every shape near them (a
//     crowd's limbs with each other's, which grows with the square of the crowd). Such a body,
//     if it also rests (no speed of its own, no joint, no contact), leaves the broad phase
//     (Box2D's disabled body) and is put where its object is each step; it comes back before
//     the step in which a dynamic shape on a layer it collides with could come within a metre
//     of it (MapDynamicBodies notes, in cells of the arena, where each dynamic body can be by
//     the end of the step), the layer matrix or its layers change so that it can touch one, or
//     it gets a joint, a speed or becomes dynamic. Queries still see its shapes.
//   - quiet dormant bodies: one that nothing but the step has touched since it went dormant is
//     moved in the step's own record of it (PhysicsTypes.h, Body::restX), not in Box2D, whose
//     body only follows (Settle) when something looks at it: a query, a getter, a change, its
//     wake. Moving it there once gives Box2D's body the same state as moving it every step.
//   - contact events are built only for pairs that a component hears (one that overrides the
//     hook, see Component::hears); for stays that is known until components change. Contact
//     records sit in a flat table (PairIndex.h), their per-step fields packed apart.
//
// Bad values: a position, angle, scale, velocity, force, impulse or shape size that is NaN,
// infinite or beyond the ranges in PhysicsUnits.h never reaches Box2D (which asserts on some and
// spreads others to every body they touch). The body keeps its last good pose or velocity, a
// collider its last good shapes, a hinge waits, and one line names the object.
//
// Layers: 32 (Object::layer()); every pair collides until IgnoreLayerCollision turns it off.
// Triggers obey the matrix too. Contacts and triggers need at least one dynamic body (Box2D).
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Math.h"
#include "platform/World.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/ContinuousFilter.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsUnits.h"

namespace eng {

class Collider;
class RigidBody2D;
class HingeJoint2D;

/// When Box2D's continuous collision runs. Auto is the game's; the others are for measuring.
enum class ContinuousMode { Auto, Always, Never };

struct RaycastHit2D {
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;  ///< world units from the origin
};

class PhysicsWorld : public System {
public:
    /// The world's physics, made on first use.
    static PhysicsWorld& Of(World& world);

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    /// World units per second squared.
    Vec2 gravity() const { return gravity_; }
    void SetGravity(Vec2 gravity);

    /// Stops (ignore) or restarts collisions between layers a and b (0..31; a may equal b).
    /// Shapes on those layers are refiltered before the next step or query.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// Bit b set: layer `layer` collides with layer b.
    std::uint32_t CollisionMask(int layer) const;

    // ---- queries (poses as of the last step, plus shapes made or teleported since) ----
    /// Every collider whose shape overlaps the circle (each once).
    std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask = kAllLayers,
                                            bool includeTriggers = true);
    Collider* OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask = kAllLayers,
                            bool includeTriggers = true);
    std::vector<Collider*> OverlapPointAll(Vec2 point, std::uint32_t layerMask = kAllLayers,
                                           bool includeTriggers = true);
    Collider* OverlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    /// The nearest shape the ray meets within `distance`; shapes the origin lies in are skipped.
    bool Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit2D& hit,
                 std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);

    // ---- state, for tests, the dump and benchmarks ----
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t awakeBodyCount() const;
    std::size_t touchingPairs() const;
    /// Kinematic bodies out of the broad phase, since nothing dynamic can touch them.
    std::size_t dormantBodyCount() const { return dormantBodies_; }
    int lastSubSteps() const { return lastSubSteps_; }
    bool lastStepContinuous() const { return lastContinuous_; }
    void SetContinuousMode(ContinuousMode mode) { continuousMode_ = mode; }
    /// Lists every body in the dump (the driver's `set physics.debug 1`).
    void SetDebug(bool on) { debug_ = on; }
    /// Box2D's world, every body where the step put it (see Settle).
    b2World& box2d();

    /// For the physics components. Puts a stale dormant body's Box2D body where the step moved it (what every
    /// look at Box2D's body needs first).
    void Settle(phys::Body& b);
    /// Settles b for a change from outside the step: it is no longer quiet.
    void Touch(phys::Body& b) {
        Settle(b);
        b.quiet = false;
    }

    void FixedStep(World& world, float dt) override;
    void Dump(World& world, nlohmann::json& out) override;

private:
    friend class Collider;
    friend class RigidBody2D;
    friend class HingeJoint2D;
    class Filter;
    class Goodbye;

    /// Logs once per object (until its physics components leave) that game code gave `what` a
    /// value physics cannot take; `kept` says what stays instead.
    void Refuse(const Object& o, const char* what, const char* kept);

    // Components come and go through these.
    void AddBody(RigidBody2D& rb);
    void RemoveBody(RigidBody2D& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    /// Rebuilds a collider's fixtures (trigger flag, geometry with a new piece count).
    void RebuildCollider(Collider& c);
    /// Updates fixtures in place after a geometry or material change.
    void ColliderGeometryChanged(Collider& c);
    void ColliderMaterialChanged(Collider& c);
    void ColliderLayerChanged(Collider& c);
    void BodyTypeChanged(RigidBody2D& rb);
    void BodyMassChanged(phys::Body& b);
    void AddJoint(HingeJoint2D& j);
    void RemoveJoint(HingeJoint2D& j);
    void JointLost(b2Joint* joint);

    phys::Body* NewBody(Object& object, RigidBody2D* rb);
    void DeleteBody(phys::Body* b);
    phys::Body* HolderFor(Collider& c);
    void Attach(Collider& c, phys::Body& b);
    void Detach(Collider& c);
    bool BuildFixtures(Collider& c, phys::Body& b);
    bool UpdateFixturesInPlace(Collider& c, phys::Body& b);
    void UpdateTunnelSize(phys::Body& b);
    bool TryCreateJoint(HingeJoint2D& j);
    /// Makes the joints that were waiting for their bodies, where both exist now.
    void CreatePendingJoints();
    b2Body* Ground();
    /// Delivers events caused outside a step (a collider removed, a body switched) at once.
    void Flush();

    void ApplyLayerChanges();
    /// Notes the layers of b's shapes, and counts them among the dynamic bodies' if it is one.
    void CountLayers(phys::Body& b);
    /// Adds b's layers to the dynamic bodies' count, or takes them out.
    void CountDynamic(phys::Body& b, bool counted);
    /// Every layer that a shape on one of `layers` collides with.
    std::uint32_t Reach(std::uint32_t layers) const;
    /// Notes, cell by cell of the arena, the layers of the dynamic bodies that could reach the
    /// cell in this step (NearDynamic reads it).
    void MapDynamicBodies(float dt);
    /// True when a dynamic shape on a layer that b collides with could come near b, at `at`
    /// (metres), in this step: then it must be in the broad phase.
    bool NearDynamic(const phys::Body& b, b2Vec2 at);
    /// Takes a kinematic body out of Box2D's broad phase, or puts it back.
    void SetDormant(phys::Body& b, bool dormant);
    /// The step for a quiet dormant body (no Box2D); false when it needs the whole sync instead.
    bool SyncQuiet(phys::Body& b, const phys::Pose2& pose, float inv);
    /// Notes at the end of a dormant body's whole sync whether it is quiet now.
    void NoteQuiet(phys::Body& b);
    /// Calls f(fixture) for every shape of the dormant bodies (queries look at them by hand).
    template <class F>
    void ForDormantFixtures(F&& f);
    void SyncBodiesToObjects(float dt);
    void SyncShapes(phys::Body& b, const phys::Pose2& bodyPose);
    int ChooseSubSteps(float dt, bool& continuous);
    /// True when a fixed or kinematic shape (any shape, for bullets) lies within the body's
    /// reach in this step.
    bool MayReachSomething(phys::Body& b, float dt);
    void WriteBack();
    /// Notes that the body and its object agree now (world matrix `w`, the object's angle in
    /// the body's count of turns).
    void Agree(phys::Body& b, const Affine& w, float angle);
    /// The body was put where its object is (made, teleported, switched): agree, and measure
    /// how the object turns with it.
    void Placed(phys::Body& b);
    /// Orders the bodies parents first for write-back and finds each one's body above.
    void RebuildWriteOrder();
    /// Notes how far a body goes in this step (sub-steps, continuous collision), after its sync.
    void Measure(phys::Body& b, float dt);
    /// A world point in the frame of b's object's parent.
    Vec3 ToParent(phys::Body& b, Object& parent, Vec3 worldPoint);
    /// Writes the body's pose to its object, which the bodies above turned by `inherited`
    /// (radians) in this pass.
    void WriteBody(phys::Body& b, float inherited);

    World& world_;
    std::unique_ptr<b2World> b2_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<Goodbye> goodbye_;
    phys::ContinuousFilter continuousFilter_;
    ContactTracker contacts_;
    Vec2 gravity_ = kDefaultGravity;
    std::array<std::uint32_t, 32> matrix_;
    std::uint32_t dirtyLayers_ = 0;
    std::array<std::uint32_t, 32> dynamicBodies_{};  // per layer: dynamic bodies with a shape on it
    std::uint32_t dynamicLayers_ = 0;                // bit l: dynamicBodies_[l] > 0
    std::size_t dormantBodies_ = 0;
    // MapDynamicBodies' cells: bit l of a cell set when a dynamic body with a shape on layer l
    // could reach it this step. Cells beyond the edges fold into the border ones.
    static constexpr int kCellsX = 40, kCellsY = 24;
    static constexpr float kCellSize = 2.0f;                       // metres
    static constexpr float kMapLeft = -40.0f, kMapBottom = -8.0f;  // metres
    std::array<std::uint32_t, kCellsX * kCellsY> dynamicCells_{};
    bool cellsMapped_ = false;  // made on the step's first question (a world of ragdolls asks none)
    float mapStep_ = 0;         // the step's length, for MapDynamicBodies
    std::vector<std::unique_ptr<phys::Body>> bodies_;
    std::vector<HingeJoint2D*> pendingJoints_;
    std::vector<phys::Body*> fast_;  // scratch for the sub-step choice
    struct {
        float maxMove2 = 0, maxTurn = 0, maxBullet2 = 0, maxReach2 = 0;
    } measure_;                            // this step's fastest bodies (Measure)
    std::vector<phys::Body*> writeOrder_;  // bodies with a RigidBody2D, parents first
    // Scratch for RebuildWriteOrder, kept so that a rebuild in a crowded step allocates nothing.
    std::vector<std::pair<Object*, std::size_t>> orderRoots_;
    std::vector<std::pair<Object*, phys::Body*>> orderStack_;
    std::uint32_t orderBodies_ = 0;                          // the body version writeOrder_ was made at
    std::uint64_t orderHierarchy_ = 0;                       // World::hierarchyChanges then
    std::unordered_map<const Object*, phys::Body*> bodyOn_;  // the body of each RigidBody2D's object
    std::unordered_set<const Object*> refused_;              // objects whose bad value was logged
    std::uint32_t pass_ = 0;                                 // write-back passes so far
    std::uint32_t bodyVersion_ = 1;                          // changes whenever a body comes or goes
    float thinnestObstacle_ = 0;                             // metres, see ChooseSubSteps
    bool obstacleDirty_ = true;
    bool forcesPending_ = false;  // a force was added since the last step (Box2D keeps them until cleared)
    b2Body* ground_ = nullptr;
    std::uint32_t nextSerial_ = 1;
    std::uint32_t nextBodyPhase_ = 0;  // Body::phase of the next body
    int lastSubSteps_ = 1;
    bool lastContinuous_ = false;
    bool debug_ = false;
    bool stepping_ = false;
    ContinuousMode continuousMode_ = ContinuousMode::Auto;
};

}  // namespace eng
