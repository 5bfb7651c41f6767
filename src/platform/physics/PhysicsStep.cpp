// The physics step: objects to bodies, Box2D, bodies to objects, events. Fixture building lives
// here too, since shapes are rebuilt when objects change.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/ShapeGeometry.h"

namespace eng {

namespace {

struct BuiltShape {
    b2Shape::Type type = b2Shape::e_polygon;
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    const b2Shape* get() const {
        return type == b2Shape::e_circle ? static_cast<const b2Shape*>(&circle)
               : type == b2Shape::e_edge ? static_cast<const b2Shape*>(&edge)
                                         : &polygon;
    }
};

// The collider's shapes in its body's frame, in metres. Degenerate pieces (no area, no length)
// are left out rather than handed to Box2D, which would replace them with a 2 m box.
void ConvertShapes(const Collider& c, const phys::Rel2& rel, std::vector<BuiltShape>& out) {
    std::vector<Collider::LocalShape> local;
    c.BuildShapes(local);
    out.clear();
    for (const auto& s : local) {
        BuiltShape b;
        switch (s.kind) {
            case Collider::LocalShape::Kind::Circle: {
                const float r = s.radius * rel.MaxScale() * kMetresPerUnit;
                if (!(r > 0)) continue;
                b.type = b2Shape::e_circle;
                b.circle.m_p = ToMetres(rel.Apply(s.center));
                b.circle.m_radius = r;
                break;
            }
            case Collider::LocalShape::Kind::Polygon: {
                std::vector<Vec2> pts;
                for (Vec2 p : s.points) pts.push_back(rel.Apply(p) * kMetresPerUnit);
                std::vector<Vec2> hull = geometry::ConvexHull(std::move(pts), 0.5f * b2_linearSlop);
                if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices) continue;
                if (geometry::SignedArea2(hull) * 0.5f < b2_linearSlop * b2_linearSlop) continue;
                b2Vec2 v[b2_maxPolygonVertices];
                for (std::size_t i = 0; i < hull.size(); ++i) v[i] = {hull[i].x, hull[i].y};
                b.type = b2Shape::e_polygon;
                b.polygon.Set(v, static_cast<int32>(hull.size()));
                break;
            }
            case Collider::LocalShape::Kind::Edge: {
                if (s.points.size() != 2) continue;
                const b2Vec2 a = ToMetres(rel.Apply(s.points[0])), e = ToMetres(rel.Apply(s.points[1]));
                if ((e - a).Length() < b2_linearSlop) continue;
                b.type = b2Shape::e_edge;
                b.edge.SetTwoSided(a, e);
                break;
            }
        }
        out.push_back(b);
    }
}

phys::Rel2 RelOf(const Collider& c, const phys::Body& b) {
    const phys::Pose2 frame = phys::Pose2::Of(b.object->transform().LocalToWorld());
    const phys::Pose2 own = phys::Pose2::Of(c.object().transform().LocalToWorld());
    return phys::Rel2::Between(frame, own);
}

}  // namespace

bool PhysicsWorld::BuildFixtures(Collider& c, phys::Body& b) {
    c.state_->rel = RelOf(c, b);
    c.state_->lastWorld = phys::Pose2::Of(c.object().transform().LocalToWorld());
    std::vector<BuiltShape> shapes;
    ConvertShapes(c, c.state_->rel, shapes);
    b2FixtureDef def;
    def.friction = std::max(0.0f, c.friction_);
    def.restitution = std::max(0.0f, c.bounciness_);
    def.isSensor = c.isTrigger_;
    // Triggers carry no mass; solid shapes share the body's mass by area.
    def.density = c.isTrigger_ ? 0.0f : 1.0f;
    def.filter.categoryBits = static_cast<std::uint16_t>(c.object().layer());
    def.filter.maskBits = 0xffff;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    for (const BuiltShape& s : shapes) {
        def.shape = s.get();
        c.state_->fixtures.push_back(b.body->CreateFixture(&def));
    }
    return !shapes.empty();
}

bool PhysicsWorld::UpdateFixturesInPlace(Collider& c, phys::Body& b) {
    const phys::Rel2 rel = RelOf(c, b);
    std::vector<BuiltShape> shapes;
    ConvertShapes(c, rel, shapes);
    auto& fixtures = c.state_->fixtures;
    if (shapes.size() != fixtures.size()) return false;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (fixtures[i]->GetType() != shapes[i].type) return false;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        b2Shape* target = fixtures[i]->GetShape();
        switch (shapes[i].type) {
            case b2Shape::e_circle:
                *static_cast<b2CircleShape*>(target) = shapes[i].circle;
                break;
            case b2Shape::e_edge:
                *static_cast<b2EdgeShape*>(target) = shapes[i].edge;
                break;
            default:
                *static_cast<b2PolygonShape*>(target) = shapes[i].polygon;
                break;
        }
    }
    c.state_->rel = rel;
    c.state_->lastWorld = phys::Pose2::Of(c.object().transform().LocalToWorld());
    // Same pose: only re-fits the shapes' boxes in the broad phase.
    b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
    if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
    return true;
}

void PhysicsWorld::SyncShapes(phys::Body& b, const phys::Pose2& bodyPose) {
    for (std::size_t i = 0; i < b.colliders.size(); ++i) {
        Collider& c = *b.colliders[i];
        const phys::Pose2 own =
            &c.object() == b.object ? bodyPose : phys::Pose2::Of(c.object().transform().LocalToWorld());
        if (own == c.state_->lastWorld) continue;
        c.state_->lastWorld = own;
        const phys::Rel2 rel = phys::Rel2::Between(bodyPose, own);
        if (rel.Near(c.state_->rel)) continue;
        // Scaled, mirrored or moved on its body: the shapes change, the contacts stay.
        if (!UpdateFixturesInPlace(c, b)) RebuildCollider(c);
        BodyMassChanged(b);
        UpdateTunnelSize(b);
    }
}

void PhysicsWorld::SyncBodiesToObjects(float dt) {
    const float inv = 1.0f / dt;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        phys::Body& b = *bodies_[i];
        b2Body* body = b.body;
        const phys::Pose2 pose = phys::Pose2::Of(b.object->transform().LocalToWorld());
        const bool moved = !(pose == b.last);
        if (body->GetType() == b2_kinematicBody) {
            b2Vec2 v = b.rb ? ToMetres(b.rb->velocity_) : b2Vec2_zero;
            float w = b.rb ? b.rb->angularVelocity_ * kDeg2Rad : 0.0f;
            if (moved) {
                const b2Vec2 target = ToMetres({pose.tx, pose.ty});
                if ((target - body->GetPosition()).LengthSquared() >
                    kBox2DMaxTranslation * kBox2DMaxTranslation) {
                    // A jump, not a motion (its object was placed elsewhere): what it passes over
                    // should not be hit at thousands of units per second.
                    body->SetTransform(target, pose.angle());
                } else {
                    // Arrive at the object's pose at the end of this step.
                    v += inv * (target - body->GetPosition());
                    w += inv * std::remainder(pose.angle() - body->GetAngle(), 2 * kPi);
                }
                b.last = pose;
                b.lastAngle = pose.angle();
            }
            if (!(body->GetLinearVelocity() == v)) body->SetLinearVelocity(v);
            if (body->GetAngularVelocity() != w) body->SetAngularVelocity(w);
        } else if (moved) {
            // Moved by game code (or with a parent): a teleport that keeps the velocity.
            body->SetTransform(ToMetres({pose.tx, pose.ty}), pose.angle());
            if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
            b.last = pose;
            b.lastAngle = pose.angle();
        }
        SyncShapes(b, pose);
    }
}

int PhysicsWorld::ChooseSubSteps(float dt, bool& continuous) const {
    const float limit = 0.95f * kBox2DMaxTranslation, turnLimit = 0.95f * kBox2DMaxRotation;
    float maxMove2 = 0, maxTurn = 0, maxBullet2 = 0;
    for (auto& p : bodies_) {
        b2Body* body = p->body;
        if (body->GetType() == b2_staticBody || !body->IsAwake()) continue;
        const b2Vec2 v = body->GetLinearVelocity() + b2Vec2(p->pendingDvX, p->pendingDvY);
        const float move2 = v.LengthSquared() * dt * dt;
        maxMove2 = std::max(maxMove2, move2);
        if (body->IsBullet()) maxBullet2 = std::max(maxBullet2, move2);
        maxTurn = std::max(maxTurn, std::fabs(body->GetAngularVelocity()) * dt);
    }
    int n = std::max({static_cast<int>(std::ceil(std::sqrt(maxMove2) / limit)),
                      static_cast<int>(std::ceil(maxTurn / turnLimit)),
                      static_cast<int>(std::ceil(std::sqrt(maxBullet2) / kBulletTravel))});
    n = std::clamp(n, 1, kMaxSubSteps);
    // Continuous collision only when a body may pass through something within one Box2D step:
    // when it moves more than half of its own smallest extent plus the thinnest fixed obstacle
    // (further in, Box2D would push it out on the far side).
    continuous = false;
    float obstacle = -1;
    for (auto& p : bodies_)
        if (p->body->GetType() == b2_staticBody && p->solid && (obstacle < 0 || p->thickness < obstacle))
            obstacle = p->thickness;
    obstacle = std::max(0.0f, obstacle);
    const float sub2 = (dt / n) * (dt / n);
    for (auto& p : bodies_) {
        b2Body* body = p->body;
        if (body->GetType() != b2_dynamicBody || !body->IsAwake() || p->tunnelSize <= 0) continue;
        const b2Vec2 v = body->GetLinearVelocity() + b2Vec2(p->pendingDvX, p->pendingDvY);
        const float half = 0.5f * (p->tunnelSize + obstacle);
        if (v.LengthSquared() * sub2 > half * half) {
            continuous = true;
            break;
        }
    }
    return n;
}

void PhysicsWorld::WriteBack() {
    // Parents first: writing a parent moves its children's objects, which then get their own
    // body's pose (a body simulates in world space whatever its parent does).
    for (auto& v : byDepth_) v.clear();
    for (auto& p : bodies_) {
        p->pendingDvX = p->pendingDvY = 0;
        const b2BodyType type = p->body->GetType();
        if (type == b2_staticBody) continue;
        if (type == b2_kinematicBody &&
            !(p->rb && (p->rb->velocity_ != Vec2{} || p->rb->angularVelocity_ != 0)))
            continue;
        int depth = 0;
        for (Object* o = p->object->parent(); o; o = o->parent()) ++depth;
        if (static_cast<std::size_t>(depth) >= byDepth_.size())
            byDepth_.resize(static_cast<std::size_t>(depth) + 1);
        byDepth_[static_cast<std::size_t>(depth)].push_back(p.get());
    }
    for (auto& level : byDepth_)
        for (phys::Body* p : level) {
            b2Body* body = p->body;
            Transform& t = p->object->transform();
            const Affine& w = t.LocalToWorld();
            const phys::Pose2 cur = phys::Pose2::Of(w);
            // Asleep and where its object is: nothing to write.
            if (!body->IsAwake() && cur == p->last) continue;
            const Vec2 pos = ToUnits(body->GetPosition());
            const float z = w.t.z;
            const Vec3 axis = w.c2;  // where the object's depth axis points (mirrors flip it)
            // Unchanged since the last write: the turn is the body's own, no need to measure it.
            const float from = cur == p->last ? p->lastAngle : cur.angle();
            const float turn = std::remainder(body->GetAngle() - from, 2 * kPi);
            if (cur.tx != pos.x || cur.ty != pos.y) {
                if (p->object->parent())
                    t.SetPosition({pos.x, pos.y, z});
                else
                    t.SetLocalPosition({pos.x, pos.y, t.localPosition().z});
            }
            if (std::fabs(turn) > 1e-7f) {
                const float len = axis.Length();
                if (len > 0 && std::fabs(axis.x) + std::fabs(axis.y) < 1e-4f * len) {
                    // A flat object (turned about depth, maybe a half turn about y): its own
                    // angle about depth changes by the turn, against it when it faces away.
                    Vec3 e = t.localEulerAngles();
                    e.z += (axis.z > 0 ? 1.0f : -1.0f) * turn * kRad2Deg;
                    t.SetLocalEulerAngles(e);
                } else {
                    Quat q = Quat::AxisAngle({0, 0, 1}, turn * kRad2Deg) * t.rotation();
                    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                    t.SetRotation({q.x / l, q.y / l, q.z / l, q.w / l});
                }
            }
            p->last = phys::Pose2::Of(t.LocalToWorld());
            p->lastAngle = body->GetAngle();
            for (Collider* c : p->colliders)
                c->state_->lastWorld = phys::Pose2::Of(c->object().transform().LocalToWorld());
        }
}

void PhysicsWorld::FixedStep(World&, float dt) {
    if (dt <= 0) return;
    stepping_ = true;  // what the sync causes is delivered with the step's events
    ApplyLayerChanges();
    CreatePendingJoints();
    SyncBodiesToObjects(dt);
    bool continuous = false;
    const int n = ChooseSubSteps(dt, continuous);
    lastSubSteps_ = n;
    if (continuousMode_ != ContinuousMode::Auto) continuous = continuousMode_ == ContinuousMode::Always;
    lastContinuous_ = continuous;
    b2_->SetContinuousPhysics(continuous);
    contacts_.BeginStep();
    const float h = dt / static_cast<float>(n);
    for (int i = 0; i < n; ++i) b2_->Step(h, kVelocityIterations, kPositionIterations);
    b2_->ClearForces();
    WriteBack();
    stepping_ = false;
    contacts_.AddStays();
    contacts_.Dispatch();
}

void PhysicsWorld::Dump(World&, nlohmann::json& out) {
    nlohmann::json& p = out["physics"];
    p["bodies"] = bodies_.size();
    p["awake"] = awakeBodyCount();
    p["contacts"] = touchingPairs();
    p["subSteps"] = lastSubSteps_;
    p["continuous"] = lastContinuous_;
    if (!debug_) return;
    nlohmann::json list = nlohmann::json::array();
    for (auto& b : bodies_) {
        const b2Body* body = b->body;
        const char* type = body->GetType() == b2_dynamicBody     ? "dynamic"
                           : body->GetType() == b2_kinematicBody ? "kinematic"
                                                                 : "static";
        const Vec2 pos = ToUnits(body->GetPosition()), vel = ToUnits(body->GetLinearVelocity());
        list.push_back({{"object", b->object->Path()},
                        {"type", type},
                        {"position", {pos.x, pos.y}},
                        {"angle", body->GetAngle() * kRad2Deg},
                        {"velocity", {vel.x, vel.y}},
                        {"awake", body->IsAwake()},
                        {"shapes", b->colliders.size()}});
    }
    p["list"] = std::move(list);
}

}  // namespace eng
