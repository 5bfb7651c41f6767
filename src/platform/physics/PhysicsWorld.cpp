// The physics world's bookkeeping: bodies, colliders, fixtures, joints and the layer matrix.
// The step itself is in PhysicsStep.cpp, the queries in PhysicsQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/RigidBody2D.h"

namespace eng {

class PhysicsWorld::Filter : public b2ContactFilter {
public:
    explicit Filter(const std::array<std::uint32_t, 32>& matrix) : matrix_(matrix) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return (matrix_[a->GetFilterData().categoryBits & 31u] >> (b->GetFilterData().categoryBits & 31u)) &
               1u;
    }

private:
    const std::array<std::uint32_t, 32>& matrix_;
};

class PhysicsWorld::Goodbye : public b2DestructionListener {
public:
    explicit Goodbye(PhysicsWorld& w) : w_(w) {}
    void SayGoodbye(b2Joint* joint) override { w_.JointLost(joint); }
    void SayGoodbye(b2Fixture*) override {}  // fixtures are always destroyed explicitly first

private:
    PhysicsWorld& w_;
};

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* p = world.GetSystem<PhysicsWorld>()) return *p;
    // Early in the system order: contact events should precede what other systems do in a step.
    return *world.AddSystem(std::make_unique<PhysicsWorld>(world), -100);
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    matrix_.fill(0xffffffffu);
    b2_ = std::make_unique<b2World>(ToMetres(gravity_));
    filter_ = std::make_unique<Filter>(matrix_);
    goodbye_ = std::make_unique<Goodbye>(*this);
    contacts_.SetPostSolve(&continuousFilter_);
    b2_->SetContactListener(&contacts_);
    b2_->SetContactFilter(filter_.get());
    b2_->SetDestructionListener(goodbye_.get());
    // Forces act over the whole game step, also when it is split into sub-steps.
    b2_->SetAutoClearForces(false);
    b2_->SetAllowSleeping(true);
    world.AddTestSetting("physics.debug", [this](const std::string& v) {
        if (v != "0" && v != "1") return false;
        debug_ = v == "1";
        return true;
    });
}

PhysicsWorld::~PhysicsWorld() {
    // Components are gone by now (the world tears objects down before its systems); whatever is
    // left goes with the Box2D world, without callbacks.
    b2_->SetContactListener(nullptr);
    b2_->SetDestructionListener(nullptr);
}

void PhysicsWorld::Refuse(const Object& o, const char* what, const char* kept) {
    if (!refused_.insert(&o).second) return;
    Log::Warn("Physics: '", o.Path(), "' was given a ", what,
              " that is not finite or is beyond the physics world's range; ", kept);
}

void PhysicsWorld::SetGravity(Vec2 g) {
    if (!InRange(g, kMaxSpeed)) {
        Log::Once(LogLevel::Warning, "physics-gravity", "Physics: gravity (", g.x, ", ", g.y,
                  ") is not finite or too large; kept the last good gravity");
        return;
    }
    gravity_ = g;
    b2_->SetGravity(ToMetres(g));
    for (auto& b : bodies_)
        if (b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
}

// ---------------------------------------------------------------- layers

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    a = std::clamp(a, 0, 31);
    b = std::clamp(b, 0, 31);
    const std::uint32_t ba = 1u << a, bb = 1u << b;
    const std::uint32_t oldA = matrix_[a], oldB = matrix_[b];
    if (ignore) {
        matrix_[a] &= ~bb;
        matrix_[b] &= ~ba;
    } else {
        matrix_[a] |= bb;
        matrix_[b] |= ba;
    }
    if (matrix_[a] != oldA || matrix_[b] != oldB) dirtyLayers_ |= ba | bb;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    a = std::clamp(a, 0, 31);
    b = std::clamp(b, 0, 31);
    return !((matrix_[a] >> b) & 1u);
}

std::uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return matrix_[std::clamp(layer, 0, 31)];
}

void PhysicsWorld::ApplyLayerChanges() {
    if (!dirtyLayers_) return;
    for (auto& b : bodies_)
        for (Collider* c : b->colliders) {
            if (!((dirtyLayers_ >> c->object().layer()) & 1u)) continue;
            for (b2Fixture* f : c->state_->fixtures) f->Refilter();
        }
    dirtyLayers_ = 0;
}

void PhysicsWorld::ColliderLayerChanged(Collider& c) {
    b2Filter filter;
    filter.categoryBits = static_cast<std::uint16_t>(c.object().layer());
    filter.maskBits = 0xffff;
    for (b2Fixture* f : c.state_->fixtures) f->SetFilterData(filter);  // refilters its contacts
    if (c.state_->holder) CountLayers(*c.state_->holder);
}

void PhysicsWorld::CountLayers(phys::Body& b) {
    Touch(b);  // its shapes or layers changed
    CountDynamic(b, false);
    b.layers = 0;
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext())
        b.layers |= 1u << (f->GetFilterData().categoryBits & 31u);
    CountDynamic(b, b.body->GetType() == b2_dynamicBody);
}

void PhysicsWorld::CountDynamic(phys::Body& b, bool counted) {
    if (b.counted == counted) return;
    b.counted = counted;
    for (std::uint32_t m = b.layers; m; m &= m - 1) {
        const int l = std::countr_zero(m);
        if (counted ? dynamicBodies_[l]++ == 0 : --dynamicBodies_[l] == 0) dynamicLayers_ ^= 1u << l;
    }
}

std::uint32_t PhysicsWorld::Reach(std::uint32_t layers) const {
    std::uint32_t reach = 0;
    for (std::uint32_t m = layers; m; m &= m - 1) reach |= matrix_[std::countr_zero(m)];
    return reach;
}

void PhysicsWorld::SetDormant(phys::Body& b, bool dormant) {
    if (b.dormant == dormant) return;
    if (!dormant) Touch(b);  // its proxies are made where Box2D's body is
    b.dormant = dormant;
    dormant ? ++dormantBodies_ : --dormantBodies_;
    // Box2D's disabled body: no proxies, no contacts, not simulated. Back in, its proxies are
    // made where it is and its contacts found at the start of the next step.
    b.body->SetEnabled(!dormant);
}

void PhysicsWorld::Settle(phys::Body& b) {
    if (!b.stale || b2_->IsLocked()) return;  // (Box2D ignores a move inside its step; it waits)
    b.stale = false;
    b.body->SetTransform({b.restX, b.restY}, b.restAngle);
}

b2World& PhysicsWorld::box2d() {
    if (dormantBodies_)
        for (auto& b : bodies_) Settle(*b);
    return *b2_;
}

// ---------------------------------------------------------------- bodies

phys::Body* PhysicsWorld::NewBody(Object& object, RigidBody2D* rb) {
    const Affine& w = object.transform().LocalToWorld();
    const phys::Pose2 pose = phys::Pose2::Of(w);
    b2BodyDef def;
    // Made where its object is; an object out of range leaves it at the origin (without shapes,
    // see BuildFixtures) until the object comes back.
    if (pose.Within(kMaxCoordinate)) {
        def.position = ToMetres({pose.tx, pose.ty});
        def.angle = pose.angle();
    } else {
        Refuse(object, "pose", "its body waits at the origin, without shapes");
    }
    def.type = b2_staticBody;
    if (rb) {
        def.type = rb->bodyType_ == BodyType2D::Dynamic     ? b2_dynamicBody
                   : rb->bodyType_ == BodyType2D::Kinematic ? b2_kinematicBody
                                                            : b2_staticBody;
        def.linearVelocity = ToMetres(rb->velocity_);
        def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
        def.linearDamping = std::max(0.0f, rb->linearDrag_);
        def.angularDamping = std::max(0.0f, rb->angularDrag_);
        // Settings from data: out of range (a number too large for a float) is as if unset.
        def.gravityScale = InRange(rb->gravityScale_, kMaxFactor) ? rb->gravityScale_ : 1.0f;
        def.fixedRotation = rb->fixedRotation_;
        def.bullet = rb->bullet_;
        def.allowSleep = rb->sleepMode_ != SleepMode2D::Never;
        def.awake = rb->sleepMode_ != SleepMode2D::StartAsleep;
    }
    auto holder = std::make_unique<phys::Body>();
    phys::Body* b = holder.get();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(b);
    b->body = b2_->CreateBody(&def);
    b->object = &object;
    b->rb = rb;
    CountLayers(*b);
    Placed(*b);
    b->index = bodies_.size();
    b->phase = nextBodyPhase_++;
    bodies_.push_back(std::move(holder));
    if (rb) bodyOn_.emplace(&object, b);
    ++bodyVersion_;
    return b;
}

void PhysicsWorld::DeleteBody(phys::Body* b) {
    for (Collider* c : b->colliders) c->state_->holder = nullptr;
    refused_.erase(b->object);
    if (auto it = bodyOn_.find(b->object); it != bodyOn_.end() && it->second == b) bodyOn_.erase(it);
    b2_->DestroyBody(b->body);  // joints go too (JointLost)
    CountDynamic(*b, false);
    if (b->dormant) --dormantBodies_;
    const std::size_t i = b->index;
    bodies_[i] = std::move(bodies_.back());
    bodies_[i]->index = i;
    bodies_.pop_back();
    ++bodyVersion_;
    obstacleDirty_ = true;
}

void PhysicsWorld::AddBody(RigidBody2D& rb) {
    if (rb.state_->holder) return;
    rb.state_->world = this;
    phys::Body* b = NewBody(rb.object(), &rb);
    rb.state_->holder = b;
    // Colliders below that belonged to a body further up (or were static) now move with this one.
    std::vector<Collider*> below;
    rb.object().GetComponentsInChildren(below);
    for (Collider* c : below) {
        if (!c->inPhysics() || c->state_->holder == b || HolderFor(*c) != b) continue;
        Detach(*c);
        Attach(*c, *b);
    }
    BodyMassChanged(*b);
    CreatePendingJoints();
    Flush();
}

namespace {
// False while the collider's object or one above it is being switched off or destroyed: no
// point in giving it a new body for the moment until its own OnDisable.
bool StaysInWorld(Collider& c) {
    if (!c.enabled()) return false;
    for (Object* o = &c.object(); o; o = o->parent())
        if (!o->activeSelf() || o->isDestroyRequested()) return false;
    return true;
}
}  // namespace

void PhysicsWorld::RemoveBody(RigidBody2D& rb) {
    phys::Body* b = rb.state_->holder;
    if (!b) return;
    if (b->body->GetType() != b2_kinematicBody) {
        rb.velocity_ = ToUnits(b->body->GetLinearVelocity());
        rb.angularVelocity_ = b->body->GetAngularVelocity() * kRad2Deg;
    }
    std::vector<Collider*> cols = b->colliders;
    for (Collider* c : cols) Detach(*c);  // exits are noted here, while the fixtures still exist
    rb.state_->holder = nullptr;
    DeleteBody(b);
    for (Collider* c : cols) {
        if (!c->inPhysics() || !StaysInWorld(*c)) continue;
        phys::Body* h = HolderFor(*c);
        Attach(*c, h ? *h : *NewBody(c->object(), nullptr));
    }
    Flush();
}

void PhysicsWorld::BodyTypeChanged(RigidBody2D& rb) {
    phys::Body* b = rb.state_->holder;
    if (!b) return;
    const b2BodyType type = rb.bodyType_ == BodyType2D::Dynamic     ? b2_dynamicBody
                            : rb.bodyType_ == BodyType2D::Kinematic ? b2_kinematicBody
                                                                    : b2_staticBody;
    b2Body* body = b->body;
    if (body->GetType() == type) return;
    SetDormant(*b, false);  // the step decides again for a kinematic body
    Touch(*b);
    if (type == b2_dynamicBody) {
        // A kinematic body lags its object by a step: start from where the object is, moving as
        // it was moving.
        const phys::Pose2 pose = phys::Pose2::Of(rb.object().transform().LocalToWorld());
        if (pose.Within(kMaxCoordinate)) {
            body->SetTransform(ToMetres({pose.tx, pose.ty}), pose.angle());
            Placed(*b);
        }
    }
    if (type == b2_kinematicBody) {
        rb.velocity_ = {};
        rb.angularVelocity_ = 0;
    }
    if (b->resting && type == b2_dynamicBody) {
        // It was moving with its object, only not by velocity: it goes on as it went.
        body->SetLinearVelocity({b->followVX, b->followVY});
        body->SetAngularVelocity(b->followW);
    }
    b->resting = false;
    body->SetType(type);  // ends its contacts: exits now, new enters after the next step
    obstacleDirty_ = true;
    if (type == b2_kinematicBody) {
        body->SetLinearVelocity(b2Vec2_zero);
        body->SetAngularVelocity(0);
    }
    CountLayers(*b);
    BodyMassChanged(*b);
    Flush();
}

void PhysicsWorld::BodyMassChanged(phys::Body& b) {
    if (!b.rb || b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    b2MassData md;
    b.body->GetMassData(&md);
    // (A mass from data too large for a float is as if unset.)
    const float mass = std::isfinite(b.rb->mass_) ? std::max(1e-4f, b.rb->mass_) : 1.0f;
    if (md.mass > 0) {
        md.I *= mass / md.mass;
    } else {
        // Only triggers or nothing: a small disc's inertia, so it still turns.
        md.center.SetZero();
        md.I = mass * 0.125f;
    }
    md.mass = mass;
    b.body->SetMassData(&md);
}

// ---------------------------------------------------------------- colliders

phys::Body* PhysicsWorld::HolderFor(Collider& c) {
    for (Object* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody2D*>(comp.get()); rb && rb->state_->holder)
                return rb->state_->holder;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.inPhysics()) return;
    c.state_->world = this;
    c.state_->serial = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    phys::Body* h = HolderFor(c);
    Attach(c, h ? *h : *NewBody(c.object(), nullptr));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c.inPhysics()) return;
    Detach(c);
    c.state_->serial = 0;
    refused_.erase(&c.object());
    Flush();
}

void PhysicsWorld::Attach(Collider& c, phys::Body& b) {
    Touch(b);
    c.state_->holder = &b;
    b.colliders.push_back(&c);
    b.ownShapesOnly = b.ownShapesOnly && &c.object() == b.object;
    BuildFixtures(c, b);
    CountLayers(b);
    BodyMassChanged(b);
    UpdateTunnelSize(b);
}

void PhysicsWorld::Detach(Collider& c) {
    phys::Body* b = c.state_->holder;
    if (!b) return;
    Touch(*b);
    for (b2Fixture* f : c.state_->fixtures) b->body->DestroyFixture(f);  // ends its contacts
    c.state_->fixtures.clear();
    c.state_->holder = nullptr;
    b->colliders.erase(std::find(b->colliders.begin(), b->colliders.end(), &c));
    b->ownShapesOnly = std::all_of(b->colliders.begin(), b->colliders.end(),
                                   [b](const Collider* k) { return &k->object() == b->object; });
    if (!b->rb && b->colliders.empty()) {
        DeleteBody(b);
        return;
    }
    CountLayers(*b);
    BodyMassChanged(*b);
    UpdateTunnelSize(*b);
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    phys::Body* b = c.state_->holder;
    if (!b) return;
    BuildFixtures(c, *b);  // (takes the old fixtures down, unless the new shapes are refused)
    CountLayers(*b);
    BodyMassChanged(*b);
    UpdateTunnelSize(*b);
    Flush();
}

void PhysicsWorld::ColliderGeometryChanged(Collider& c) {
    phys::Body* b = c.state_->holder;
    if (!b) return;
    if (!UpdateFixturesInPlace(c, *b)) {
        RebuildCollider(c);
        return;
    }
    BodyMassChanged(*b);
    UpdateTunnelSize(*b);
}

void PhysicsWorld::ColliderMaterialChanged(Collider& c) {
    phys::Body* b = c.state_->holder;
    if (!b) return;
    for (b2Fixture* f : c.state_->fixtures) {
        f->SetFriction(std::max(0.0f, c.friction_));
        f->SetRestitution(std::max(0.0f, c.bounciness_));
    }
    // Contacts mix the materials when they are made; touch the ones that exist.
    for (b2ContactEdge* e = b->body->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        auto mine = [&](b2Fixture* f) {
            return std::find(c.state_->fixtures.begin(), c.state_->fixtures.end(), f) !=
                   c.state_->fixtures.end();
        };
        if (mine(k->GetFixtureA()) || mine(k->GetFixtureB())) {
            k->ResetFriction();
            k->ResetRestitution();
        }
    }
}

void PhysicsWorld::UpdateTunnelSize(phys::Body& b) {
    float smallest = 0, thinnest = -1, reach2 = 0;
    b2Transform identity;
    identity.SetIdentity();
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, identity, i);
            const b2Vec2 far{std::max(-box.lowerBound.x, box.upperBound.x),
                             std::max(-box.lowerBound.y, box.upperBound.y)};
            reach2 = std::max(reach2, far.LengthSquared());
            if (f->IsSensor()) continue;
            const b2Vec2 ext = box.upperBound - box.lowerBound;
            const bool edge = f->GetType() == b2Shape::e_edge;
            float size = edge ? std::max(ext.x, ext.y) : std::min(ext.x, ext.y);
            if (size > 0 && (smallest == 0 || size < smallest)) smallest = size;
            const float thick = edge ? 0.0f : std::min(ext.x, ext.y);
            if (thinnest < 0 || thick < thinnest) thinnest = thick;
        }
    }
    b.tunnelSize = smallest;
    b.thickness = std::max(0.0f, thinnest);
    b.solid = thinnest >= 0;
    b.radius = std::sqrt(reach2);
    obstacleDirty_ = true;
}

void PhysicsWorld::Flush() {
    if (!stepping_ && !contacts_.dispatching()) contacts_.Dispatch();
}

std::size_t PhysicsWorld::awakeBodyCount() const {
    std::size_t n = 0;
    for (auto& b : bodies_)
        if (b->body->GetType() != b2_staticBody && b->body->IsAwake()) ++n;
    return n;
}

std::size_t PhysicsWorld::touchingPairs() const {
    return contacts_.touchingPairs();
}

// ---------------------------------------------------------------- joints

b2Body* PhysicsWorld::Ground() {
    if (!ground_) {
        b2BodyDef def;
        ground_ = b2_->CreateBody(&def);
    }
    return ground_;
}

void PhysicsWorld::AddJoint(HingeJoint2D& j) {
    j.state_->world = this;
    if (j.state_->joint || j.state_->pending) return;
    if (TryCreateJoint(j)) return;
    j.state_->pending = true;
    pendingJoints_.push_back(&j);
}

void PhysicsWorld::RemoveJoint(HingeJoint2D& j) {
    if (j.state_->joint) b2_->DestroyJoint(j.state_->joint);
    j.state_->joint = nullptr;
    if (j.state_->pending) {
        j.state_->pending = false;
        pendingJoints_.erase(std::remove(pendingJoints_.begin(), pendingJoints_.end(), &j),
                             pendingJoints_.end());
    }
}

void PhysicsWorld::JointLost(b2Joint* joint) {
    auto* j = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
    if (!j || j->state_->joint != joint) return;
    j->state_->joint = nullptr;
    // A body it held went away; it comes back if that body does.
    if (j->isActiveAndEnabled() && !j->state_->pending) {
        j->state_->pending = true;
        pendingJoints_.push_back(j);
    }
}

void PhysicsWorld::CreatePendingJoints() {
    for (std::size_t i = 0; i < pendingJoints_.size();) {
        if (TryCreateJoint(*pendingJoints_[i])) {
            pendingJoints_[i]->state_->pending = false;
            pendingJoints_.erase(pendingJoints_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool PhysicsWorld::TryCreateJoint(HingeJoint2D& j) {
    RigidBody2D* own = j.object().GetComponent<RigidBody2D>();
    RigidBody2D* other = j.connectedBody_.get();
    if (!own || !own->inPhysics() || (other && !other->inPhysics())) return false;
    if (other == own) {
        Log::Once(LogLevel::Warning, "hinge-self:" + j.object().Path(), "HingeJoint2D on '",
                  j.object().Path(), "' is connected to its own body; ignored");
        return false;
    }
    const Affine& wb = j.object().transform().LocalToWorld();
    const phys::Pose2 pb = phys::Pose2::Of(wb);
    const Vec2 anchor = wb.Point({j.anchor_.x, j.anchor_.y, 0}).xy();
    Vec2 anchorA = anchor;
    phys::Pose2 pa;
    if (other) {
        const Affine& wa = other->object().transform().LocalToWorld();
        pa = phys::Pose2::Of(wa);
        if (!j.autoConfigureConnectedAnchor_)
            anchorA = wa.Point({j.connectedAnchor_.x, j.connectedAnchor_.y, 0}).xy();
    } else if (!j.autoConfigureConnectedAnchor_) {
        anchorA = j.connectedAnchor_;
    }
    // Out of range, it waits (pending) for its objects and values to come back.
    if (!pb.Within(kMaxCoordinate) || !pa.Within(kMaxCoordinate) || !InRange(anchor, kMaxCoordinate) ||
        !InRange(anchorA, kMaxCoordinate) || !InRange(j.limits_, kMaxAngle) ||
        !InRange(j.motorSpeed_, kMaxSpeed) || !InRange(j.maxMotorTorque_, kMaxForce)) {
        Refuse(j.object(), "hinge pose, anchor, limit or motor value", "the hinge waits for good values");
        return false;
    }
    // Anchors in each body's frame, taken from the objects (a kinematic body lags its object).
    auto local = [](const phys::Pose2& f, Vec2 p) {
        const Vec2 d = f.direction();
        const float dx = p.x - f.tx, dy = p.y - f.ty;
        return ToMetres({d.x * dx + d.y * dy, -d.y * dx + d.x * dy});
    };
    b2RevoluteJointDef def;
    if (other) Touch(*other->state_->holder);
    Touch(*own->state_->holder);  // a joint ends its rest
    def.bodyA = other ? other->state_->holder->body : Ground();
    def.bodyB = own->state_->holder->body;
    def.localAnchorA = other ? local(pa, anchorA) : ToMetres(anchorA);
    def.localAnchorB = local(pb, anchor);
    const bool mirrored = pb.mirrored();
    const float current = pb.angle() - (other ? pa.angle() : 0.0f);
    // Limbs of one ragdoll keep their limits about the rest pose; a hinge to another tree (a hand
    // gripping the player) holds them as they are now.
    float reference = current;
    const bool sameTree = !other || other->object().Root() == j.object().Root();
    if (sameTree && j.state_->restKnown && j.state_->restConnected.get() == other)
        reference = (mirrored ? -j.state_->restAngle : j.state_->restAngle) * kDeg2Rad;
    // Box2D's angles run on past a turn; keep its reference in the same turn as the bodies.
    const float seen = def.bodyB->GetAngle() - def.bodyA->GetAngle();
    def.referenceAngle = reference + 2 * kPi * std::round((seen - current) / (2 * kPi));
    def.enableLimit = j.useLimits_;
    const float lo = std::min(j.limits_.x, j.limits_.y) * kDeg2Rad,
                hi = std::max(j.limits_.x, j.limits_.y) * kDeg2Rad;
    def.lowerAngle = mirrored ? -hi : lo;
    def.upperAngle = mirrored ? -lo : hi;
    def.enableMotor = j.useMotor_;
    def.motorSpeed = (mirrored ? -j.motorSpeed_ : j.motorSpeed_) * kDeg2Rad;
    def.maxMotorTorque = std::max(0.0f, j.maxMotorTorque_) * kMetresPerUnit * kMetresPerUnit;
    def.collideConnected = j.enableCollision_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&j);
    j.state_->joint = static_cast<b2RevoluteJoint*>(b2_->CreateJoint(&def));
    j.state_->mirrored = mirrored;
    return true;
}

}  // namespace eng
