#pragma once
// The 2D physics of a World: one Box2D world, the layer collision matrix, queries, and the fixed
// step. Made on first use by any physics component (PhysicsWorld::Of), so the app wires nothing.
//
// One physics step (FixedStep, after the components' FixedUpdate):
//   1. layer matrix changes refilter the shapes they concern; waiting hinges are made
//   2. bodies meet their objects: kinematic bodies get the speed that takes them to their object's
//      pose; dynamic and static bodies whose object was moved by game code are teleported there;
//      shapes whose object changed scale, mirroring or place on the body are rebuilt
//   3. Box2D steps, split into equal sub-steps when something is faster than one Box2D step can
//      carry (see PhysicsUnits.h); continuous collision is on only for steps in which a body moves
//      far for its size (below)
//   4. awake dynamic bodies write their pose to their objects, parents before children
//   5. contact and trigger events go out (enter and exit in the order they happened, then stay)
//
// What keeps a long run cheap:
//   - sleeping: bodies at rest sleep (Box2D's 0.5 s below 0.2 unit/s); sleeping bodies are not
//     written back and get no stay events; kinematic bodies whose object did not move get no
//     velocity, so they can sleep too
//   - continuous collision (Box2D's time of impact) costs three to four times the step for a pile
//     of awake ragdolls, so it is switched on only for a step in which some awake dynamic body
//     moves, in one Box2D step, more than half of its smallest extent plus the thinnest static
//     shape in the world; anything slower cannot pass through anything. (So thick
//     floors and walls, rather than edges, keep it off for most flying ragdolls.) Fast small bodies that must
//     not pass through moving ones (the player's body, arrows) set `bullet`.
//   - sub-steps only while something is that fast, at most kMaxSubSteps.
//
// Layers: 32 (Object::layer()); every pair collides until IgnoreLayerCollision turns it off.
// Triggers obey the matrix too. Contacts and triggers need at least one dynamic body (Box2D).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/World.h"
#include "platform/physics/ContactTracker.h"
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
    int lastSubSteps() const { return lastSubSteps_; }
    bool lastStepContinuous() const { return lastContinuous_; }
    void SetContinuousMode(ContinuousMode mode) { continuousMode_ = mode; }
    /// Lists every body in the dump (the driver's `set physics.debug 1`).
    void SetDebug(bool on) { debug_ = on; }
    b2World& box2d() { return *b2_; }

    void FixedStep(World& world, float dt) override;
    void Dump(World& world, nlohmann::json& out) override;

private:
    friend class Collider;
    friend class RigidBody2D;
    friend class HingeJoint2D;
    class Filter;
    class Goodbye;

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
    void SyncBodiesToObjects(float dt);
    void SyncShapes(phys::Body& b, const phys::Pose2& bodyPose);
    int ChooseSubSteps(float dt, bool& continuous) const;
    void WriteBack();

    World& world_;
    std::unique_ptr<b2World> b2_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<Goodbye> goodbye_;
    ContactTracker contacts_;
    Vec2 gravity_ = kDefaultGravity;
    std::array<std::uint32_t, 32> matrix_;
    std::uint32_t dirtyLayers_ = 0;
    std::vector<std::unique_ptr<phys::Body>> bodies_;
    std::vector<HingeJoint2D*> pendingJoints_;
    std::vector<std::vector<phys::Body*>> byDepth_;  // scratch for write-back
    b2Body* ground_ = nullptr;
    std::uint32_t nextSerial_ = 1;
    int lastSubSteps_ = 1;
    bool lastContinuous_ = false;
    bool debug_ = false;
    bool stepping_ = false;
    ContinuousMode continuousMode_ = ContinuousMode::Auto;
};

}  // namespace eng
