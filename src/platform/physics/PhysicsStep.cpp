// The physics step: objects to bodies, Box2D, bodies to objects, events. Fixture building lives
// here too, since shapes are rebuilt when objects change.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/ShapeGeometry.h"

namespace eng {

namespace {

// The per-body loops chase pointers (body, object, Box2D body) that a crowded step has pushed out
// of the cache: asking for them a few bodies ahead hides most of the wait.
constexpr std::size_t kAhead = 4;
inline void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}
inline void PrefetchBody(const phys::Body& b) {
    // A quiet body's step reads its own rest record, not Box2D's body.
    Prefetch(b.quiet ? static_cast<const void*>(&b.restX) : b.body);
    Prefetch(&b.object->transform());
    Prefetch(reinterpret_cast<const char*>(&b.object->transform()) + 64);
}

// How far (metres) a kinematic body with nothing near it may move in one step and still be put
// there at rest: well inside the margin Box2D keeps around every shape for finding contacts.
constexpr float kRestingMove = 0.5f * b2_aabbExtension;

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

// The farthest a shape's point may lie from its body's origin, in metres.
constexpr float kMaxReach = kMaxCoordinate * kMetresPerUnit;

// The collider's shapes in its body's frame, in metres. Degenerate pieces (no area, no length)
// are left out rather than handed to Box2D, which would replace them with a 2 m box. False, with
// `out` unusable, when a point or radius is not finite or out of reach (a size or a transform
// gone wrong): the collider keeps the shapes it has.
bool ConvertShapes(const Collider& c, const phys::Rel2& rel, std::vector<BuiltShape>& out) {
    std::vector<Collider::LocalShape> local;
    c.BuildShapes(local);
    out.clear();
    for (const auto& s : local) {
        BuiltShape b;
        switch (s.kind) {
            case Collider::LocalShape::Kind::Circle: {
                const float r = s.radius * rel.MaxScale() * kMetresPerUnit;
                const Vec2 at = rel.Apply(s.center) * kMetresPerUnit;
                if (!(std::fabs(at.x) + std::fabs(at.y) + r <= kMaxReach)) return false;  // (false for NaN)
                if (!(r > 0)) continue;
                b.type = b2Shape::e_circle;
                b.circle.m_p = {at.x, at.y};
                b.circle.m_radius = r;
                break;
            }
            case Collider::LocalShape::Kind::Polygon: {
                std::vector<Vec2> pts;
                for (Vec2 p : s.points) {
                    pts.push_back(rel.Apply(p) * kMetresPerUnit);
                    if (!InRange(pts.back(), kMaxReach)) return false;
                }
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
                const Vec2 a0 = rel.Apply(s.points[0]) * kMetresPerUnit,
                           e0 = rel.Apply(s.points[1]) * kMetresPerUnit;
                if (!InRange(a0, kMaxReach) || !InRange(e0, kMaxReach)) return false;
                const b2Vec2 a{a0.x, a0.y}, e{e0.x, e0.y};
                if ((e - a).Length() < b2_linearSlop) continue;
                b.type = b2Shape::e_edge;
                b.edge.SetTwoSided(a, e);
                break;
            }
        }
        out.push_back(b);
    }
    return true;
}

phys::Rel2 RelOf(const Collider& c, const phys::Body& b) {
    const phys::Pose2 frame = phys::Pose2::Of(b.object->transform().LocalToWorld());
    const phys::Pose2 own = phys::Pose2::Of(c.object().transform().LocalToWorld());
    return phys::Rel2::Between(frame, own);
}

}  // namespace

bool PhysicsWorld::BuildFixtures(Collider& c, phys::Body& b) {
    Touch(b);
    const phys::Rel2 rel = RelOf(c, b);
    const phys::Pose2 own = phys::Pose2::Of(c.object().transform().LocalToWorld());
    std::vector<BuiltShape> shapes;
    // (An object out of range has no place for its shapes, however well they convert.)
    if (!own.Within(kMaxCoordinate) || !ConvertShapes(c, rel, shapes)) {
        Refuse(c.object(), "size, point or transform for its shapes",
               "its collider keeps the shapes it had (if any)");
        c.state_->lastWorld = own;
        if (c.state_->fixtures.empty()) {
            // Nothing built: the next good pose or size builds it (no pose is near a NaN one).
            constexpr float nan = std::numeric_limits<float>::quiet_NaN();
            c.state_->builtWorld = {nan, nan, nan, nan, nan, nan};
            c.state_->rel = {nan, nan, nan, nan, nan, nan};
        }
        return false;
    }
    for (b2Fixture* f : c.state_->fixtures) b.body->DestroyFixture(f);
    c.state_->fixtures.clear();
    c.state_->rel = rel;
    c.state_->lastWorld = c.state_->builtWorld = own;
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
    Touch(b);  // (its shapes' boxes are re-fitted where Box2D's body is)
    const phys::Rel2 rel = RelOf(c, b);
    const phys::Pose2 own = phys::Pose2::Of(c.object().transform().LocalToWorld());
    std::vector<BuiltShape> shapes;
    if (!own.Within(kMaxCoordinate) || !ConvertShapes(c, rel, shapes)) {
        // Refused: nothing to rebuild either.
        Refuse(c.object(), "size, point or transform for its shapes", "its collider keeps the shapes it had");
        return true;
    }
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
    c.state_->lastWorld = c.state_->builtWorld = phys::Pose2::Of(c.object().transform().LocalToWorld());
    // Same pose: only re-fits the shapes' boxes in the broad phase.
    b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
    if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
    return true;
}

// ---------------------------------------------------------------- agreeing

void PhysicsWorld::Agree(phys::Body& b, const Affine& w, float angle) {
    b.last = phys::Pose2::Of(w);
    b.lastZ = w.t.z;
    b.lastAngle = angle;
}

void PhysicsWorld::Placed(phys::Body& b) {
    const Affine& w = b.object->transform().LocalToWorld();
    // The object's angle in the body's count of turns: the body's, plus what rounding left
    // between the two.
    const Vec2 d = phys::Pose2::Of(w).direction();
    const b2Rot& q = b.body->GetTransform().q;
    Agree(b, w, b.body->GetAngle() + (q.c * d.y - q.s * d.x));
    // How the object's own angle about depth follows a turn of the body: a mirror in the world
    // matrix turns it the other way, unless the object's own scale is what mirrors it (then its
    // own frame turns with the body). Depth parts below a millionth of the scale are rounding (a
    // half turn about y leaves them).
    const Vec3 s = b.object->transform().localScale();
    b.turnSign = b.last.mirrored() != (s.x * s.y < 0) ? -1.0f : 1.0f;
    const float c = std::cos(b.lastAngle), sn = std::sin(b.lastAngle);
    b.u00 = c * w.c0.x + sn * w.c0.y;
    b.u10 = -sn * w.c0.x + c * w.c0.y;
    b.u01 = c * w.c1.x + sn * w.c1.y;
    b.u11 = -sn * w.c1.x + c * w.c1.y;
    b.depthScale = w.c2.z;
    const float scale = std::max(
        {std::fabs(b.u00) + std::fabs(b.u10), std::fabs(b.u01) + std::fabs(b.u11), std::fabs(w.c2.z)});
    const float det = b.u00 * b.u11 - b.u01 * b.u10, tiny = 1e-6f * scale;
    b.planar = std::fabs(w.c0.z) <= tiny && std::fabs(w.c1.z) <= tiny && std::fabs(w.c2.x) <= tiny &&
               std::fabs(w.c2.y) <= tiny && std::fabs(det) > tiny * scale && std::fabs(w.c2.z) > tiny;
    b.invDet = b.planar ? 1 / det : 1.0f;
    b.planarPass = 0;
}

// ---------------------------------------------------------------- objects to bodies

void PhysicsWorld::SyncShapes(phys::Body& b, const phys::Pose2& bodyPose) {
    for (std::size_t i = 0; i < b.colliders.size(); ++i) {
        Collider& c = *b.colliders[i];
        const bool own = &c.object() == b.object;
        const phys::Pose2 pose = own ? bodyPose : phys::Pose2::Of(c.object().transform().LocalToWorld());
        if (pose == c.state_->lastWorld) continue;
        // A shape on the body's own object only changes when its scale, mirroring or skew does;
        // turning and moving with the body leave it as it is.
        const bool same = own && pose.SameShapeAs(c.state_->builtWorld);
        c.state_->lastWorld = pose;
        if (same) continue;
        const phys::Rel2 rel = phys::Rel2::Between(bodyPose, pose);
        if (rel.Near(c.state_->rel)) continue;
        // Scaled, mirrored or moved on its body: the shapes change, the contacts stay.
        if (!UpdateFixturesInPlace(c, b)) RebuildCollider(c);
        BodyMassChanged(b);
        UpdateTunnelSize(b);
    }
}

bool PhysicsWorld::SyncQuiet(phys::Body& b, const phys::Pose2& pose, float inv) {
    // What the whole sync below does for a dormant body at rest, with Box2D's body left where
    // it is (asleep, no speed, no contacts): the pose is kept in restX.. until Settle.
    if (NearDynamic(b, ToMetres({pose.tx, pose.ty}))) return false;  // it could be touched now
    if (pose == b.last) {
        b.followVX = b.followVY = b.followW = 0;
        b.reach2 = 0;
        return true;
    }
    if (!pose.Within(kMaxCoordinate)) return false;
    const b2Vec2 target = ToMetres({pose.tx, pose.ty});
    const b2Vec2 move = target - b2Vec2(b.restX, b.restY);
    if (move.LengthSquared() > kBox2DMaxTranslation * kBox2DMaxTranslation) return false;  // a jump
    // Its one shape changes only with a new scale, mirroring or skew (see SyncShapes).
    if (b.quietShape && !pose.SameShapeAs(b.quietBuilt)) return false;
    const Vec2 d = pose.direction();
    const float turn = std::atan2(b.restC * d.y - b.restS * d.x, b.restC * d.x + b.restS * d.y);
    b.followVX = inv * move.x;
    b.followVY = inv * move.y;
    b.followW = inv * turn;
    b.restX = target.x;
    b.restY = target.y;
    b.restAngle += turn;
    b2Rot q;
    q.Set(b.restAngle);  // as Box2D's SetTransform makes it
    b.restC = q.c;
    b.restS = q.s;
    b.stale = true;
    b.last = pose;
    b.lastAngle = b.restAngle;
    b.reach2 = 0;
    return true;
}

void PhysicsWorld::NoteQuiet(phys::Body& b) {
    b2Body* body = b.body;
    b.quiet = b.dormant && b.resting && b.ownShapesOnly && b.colliders.size() <= 1 && !body->IsAwake() &&
              body->GetLinearVelocity() == b2Vec2_zero && body->GetAngularVelocity() == 0;
    if (!b.quiet) return;
    b.restX = body->GetPosition().x;
    b.restY = body->GetPosition().y;
    b.restAngle = body->GetAngle();
    b.restC = body->GetTransform().q.c;
    b.restS = body->GetTransform().q.s;
    b.quietShape = !b.colliders.empty();
    if (b.quietShape) b.quietBuilt = b.colliders.front()->state_->builtWorld;
}

void PhysicsWorld::SyncBodiesToObjects(float dt) {
    const float inv = 1.0f / dt;
    if (obstacleDirty_) {
        // The thinnest fixed obstacle: what a fast body could pass through.
        float obstacle = -1;
        for (auto& p : bodies_)
            if (p->body->GetType() == b2_staticBody && p->solid && (obstacle < 0 || p->thickness < obstacle))
                obstacle = p->thickness;
        thinnestObstacle_ = std::max(0.0f, obstacle);
        obstacleDirty_ = false;
    }
    measure_ = {};
    fast_.clear();
    cellsMapped_ = false;
    mapStep_ = dt;
    phys::Body* lastStale = nullptr;
    for (std::size_t i = 0, n = bodies_.size(); i < n; ++i) {
        if (i + 2 * kAhead < n) Prefetch(bodies_[i + 2 * kAhead].get());
        if (i + kAhead < n) PrefetchBody(*bodies_[i + kAhead]);
        phys::Body& b = *bodies_[i];
        const phys::Pose2 pose = phys::Pose2::Of(b.object->transform().LocalToWorld());
        if (b.quiet) {
            const bool quietMove = !(pose == b.last);
            if (SyncQuiet(b, pose, inv)) {
                if (quietMove) lastStale = &b;
                continue;
            }
            Touch(b);
        }
        b2Body* body = b.body;
        bool moved = !(pose == b.last);
        // Moved out of range (or to NaN) by game code: the body stays where it was, with its
        // shapes, until the object comes back.
        const bool refused = moved && !pose.Within(kMaxCoordinate);
        if (refused) {
            Refuse(*b.object, "pose", "its body stays at its last good pose");
            moved = false;
        }
        if (body->GetType() == b2_kinematicBody) {
            b2Vec2 v = b.rb ? ToMetres(b.rb->velocity_) : b2Vec2_zero;
            float w = b.rb ? b.rb->angularVelocity_ * kDeg2Rad : 0.0f;
            // Nothing near it (no contact, not even a pair of overlapping boxes), no joint and no
            // speed of its own: the body rests where its object is, out of Box2D's islands,
            // instead of moving there by velocity. Whatever comes near makes a contact first, and
            // from the next step on the body moves by velocity again.
            bool rest = v == b2Vec2_zero && w == 0 && !body->GetContactList() && !body->GetJointList() &&
                        body->IsSleepingAllowed();
            // Resting, and no dynamic shape on a layer it collides with anywhere near: out of the
            // broad phase (a crowd's limbs would otherwise pair with every limb of the crowd).
            const bool dormant = rest && !NearDynamic(b, ToMetres({pose.tx, pose.ty}));
            if (dormant != b.dormant) SetDormant(b, dormant);
            if (moved) {
                const b2Vec2 target = ToMetres({pose.tx, pose.ty});
                const b2Vec2 move = target - body->GetPosition();
                if (move.LengthSquared() > kBox2DMaxTranslation * kBox2DMaxTranslation) {
                    // A jump, not a motion (its object was placed elsewhere): what it passes over
                    // should not be hit at thousands of units per second.
                    body->SetTransform(target, pose.angle());
                    Placed(b);
                } else {
                    // The turn is measured between the two directions, so it is already the
                    // short way round.
                    const Vec2 d = pose.direction();
                    const b2Rot& q = body->GetTransform().q;
                    const float turn = std::atan2(q.c * d.y - q.s * d.x, q.c * d.x + q.s * d.y);
                    // Arrive at the object's pose at the end of this step.
                    v += inv * move;
                    w += inv * turn;
                    // (Box2D does not move a dormant body: it is put there however far.)
                    rest = dormant || (rest && std::sqrt(move.LengthSquared()) + std::fabs(turn) * b.radius <=
                                                   kRestingMove);
                    if (rest) body->SetTransform(target, body->GetAngle() + turn);
                    b.last = pose;
                    b.lastAngle = rest ? body->GetAngle() : body->GetAngle() + turn;
                }
            }
            b.resting = rest;
            if (rest) {
                b.followVX = v.x;
                b.followVY = v.y;
                b.followW = w;
                v.SetZero();
                w = 0;
            }
            if (!(body->GetLinearVelocity() == v)) body->SetLinearVelocity(v);
            if (body->GetAngularVelocity() != w) body->SetAngularVelocity(w);
            if (rest && body->IsAwake()) body->SetAwake(false);
        } else if (moved && !pose.Near(b.last)) {
            // Moved by game code (or with a parent): a teleport that keeps the velocity. (Not
            // when only worked out again: the world matrix a write-back left may differ in its
            // last bits from the one its parent and local values give.)
            body->SetTransform(ToMetres({pose.tx, pose.ty}), pose.angle());
            if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
            Placed(b);
        }
        // Shapes on the body's own object only change with it; others may move on their own.
        if (!refused && (moved || !b.ownShapesOnly)) SyncShapes(b, pose);
        Measure(b, dt);
        if (b.dormant) NoteQuiet(b);
    }
    // Moving a body tells Box2D to look for new contacts at the start of its step; one quiet body
    // put in place says it for all of them (as every one of them would have).
    if (lastStale) Settle(*lastStale);
}

namespace {
// How far beyond their shapes a dynamic body and a dormant one are looked at: Box2D pairs
// shapes whose boxes, fattened by 0.1 m and by their motion, overlap; this is well outside that.
constexpr float kNearMargin = 1.0f;  // metres
}  // namespace

void PhysicsWorld::MapDynamicBodies(float dt) {
    dynamicCells_.fill(0);
    if (!dynamicLayers_) return;
    auto cellX = [](float x) {
        return std::clamp(static_cast<int>((x - kMapLeft) / kCellSize), 0, kCellsX - 1);
    };
    auto cellY = [](float y) {
        return std::clamp(static_cast<int>((y - kMapBottom) / kCellSize), 0, kCellsY - 1);
    };
    for (auto& p : bodies_) {
        b2Body* body = p->body;
        if (body->GetType() != b2_dynamicBody || !p->layers || !body->IsEnabled()) continue;
        // Where the step starts it (its object, if game code moved it) and all it can travel.
        const phys::Pose2 pose = phys::Pose2::Of(p->object->transform().LocalToWorld());
        const b2Vec2 a = ToMetres({pose.tx, pose.ty}), c = body->GetPosition();
        const float r = p->radius + 2 * body->GetLinearVelocity().Length() * dt + kNearMargin;
        const int x0 = cellX(std::min(a.x, c.x) - r), x1 = cellX(std::max(a.x, c.x) + r);
        const int y0 = cellY(std::min(a.y, c.y) - r), y1 = cellY(std::max(a.y, c.y) + r);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                dynamicCells_[static_cast<std::size_t>(y * kCellsX + x)] |= p->layers;
    }
}

bool PhysicsWorld::NearDynamic(const phys::Body& b, b2Vec2 at) {
    const std::uint32_t reach = Reach(b.layers);
    if (!(reach & dynamicLayers_)) return false;
    if (!cellsMapped_) {
        MapDynamicBodies(mapStep_);
        cellsMapped_ = true;
    }
    const float r = b.radius + kNearMargin;
    auto cellX = [](float x) {
        return std::clamp(static_cast<int>((x - kMapLeft) / kCellSize), 0, kCellsX - 1);
    };
    auto cellY = [](float y) {
        return std::clamp(static_cast<int>((y - kMapBottom) / kCellSize), 0, kCellsY - 1);
    };
    // Box2D's body may still be elsewhere (it is put at `at` in this step): both count.
    const b2Vec2 c = b.body->GetPosition();
    const int x0 = cellX(std::min(at.x, c.x) - r), x1 = cellX(std::max(at.x, c.x) + r);
    const int y0 = cellY(std::min(at.y, c.y) - r), y1 = cellY(std::max(at.y, c.y) + r);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (dynamicCells_[static_cast<std::size_t>(y * kCellsX + x)] & reach) return true;
    return false;
}

// ---------------------------------------------------------------- sub-steps and continuous collision

void PhysicsWorld::Measure(phys::Body& p, float dt) {
    b2Body* body = p.body;
    p.reach2 = 0;
    const b2BodyType type = body->GetType();
    if (type == b2_staticBody || !body->IsAwake()) return;
    const b2Vec2 v = body->GetLinearVelocity() + b2Vec2(p.pendingDvX, p.pendingDvY);
    const float move2 = v.LengthSquared() * dt * dt;
    measure_.maxMove2 = std::max(measure_.maxMove2, move2);
    if (body->IsBullet()) measure_.maxBullet2 = std::max(measure_.maxBullet2, move2);
    measure_.maxTurn = std::max(measure_.maxTurn, std::fabs(body->GetAngularVelocity()) * dt);
    // A body passes through something within one Box2D step when it moves more than half of
    // its own smallest extent plus the thinnest fixed obstacle (further in, Box2D pushes it out
    // on the far side). reach2 is that move over that distance, squared, for a whole step.
    if (p.tunnelSize > 0) {
        const float half = 0.5f * (p.tunnelSize + thinnestObstacle_);
        p.reach2 = move2 / (half * half);
        if (type == b2_dynamicBody && p.reach2 > 1) {
            measure_.maxReach2 = std::max(measure_.maxReach2, p.reach2);
            fast_.push_back(&p);
        }
    }
}

int PhysicsWorld::ChooseSubSteps(float dt, bool& continuous) {
    const float limit = 0.95f * kBox2DMaxTranslation, turnLimit = 0.95f * kBox2DMaxRotation;
    int n = std::max({static_cast<int>(std::ceil(std::sqrt(measure_.maxMove2) / limit)),
                      static_cast<int>(std::ceil(measure_.maxTurn / turnLimit)),
                      static_cast<int>(std::ceil(std::sqrt(measure_.maxBullet2) / kBulletTravel))});
    n = std::clamp(n, 1, kMaxSubSteps);
    // Continuous collision only when some dynamic body may pass through something within one
    // Box2D step, and only if there is something within its reach this step.
    const float n2 = static_cast<float>(n * n);
    continuous = false;
    if (measure_.maxReach2 > n2)
        for (phys::Body* p : fast_)
            if (p->reach2 > n2 && MayReachSomething(*p, dt)) {
                continuous = true;
                break;
            }
    return n;
}

bool PhysicsWorld::MayReachSomething(phys::Body& b, float dt) {
    // Box2D's time of impact only looks at fixed and kinematic shapes (any shape for a bullet)
    // whose boxes overlap the body's. A box around the body as large as twice its move this
    // step stays clear of them also if a hit in the step turns it round.
    struct Near : b2QueryCallback {
        b2Body* self;
        bool found = false;
        bool ReportFixture(b2Fixture* f) override {
            b2Body* other = f->GetBody();
            if (other == self || f->IsSensor()) return true;
            found = other->GetType() != b2_dynamicBody || self->IsBullet() || other->IsBullet();
            return !found;
        }
    } query;
    query.self = b.body;
    const b2Vec2 v = b.body->GetLinearVelocity() + b2Vec2(b.pendingDvX, b.pendingDvY);
    const float r = b.radius + 2 * v.Length() * dt + b2_aabbExtension;
    const b2Vec2 c = b.body->GetPosition();
    b2AABB box;
    box.lowerBound = {c.x - r, c.y - r};
    box.upperBound = {c.x + r, c.y + r};
    b2_->QueryAABB(&query, box);
    return query.found;
}

// ---------------------------------------------------------------- bodies to objects

void PhysicsWorld::RebuildWriteOrder() {
    // Parents first, and with each body the nearest body above it that moves its own. Tree by
    // tree, each in depth-first order: a ragdoll's limbs are written right after its torso,
    // while the transforms that writing the torso marked are still in the cache.
    for (auto& p : bodies_) p->isUp = false;
    // Each tree once, in the order its first body was made: sorted by root to drop repeats,
    // then back into first-seen order (no set to fill, as this runs in crowded steps).
    std::vector<std::pair<Object*, std::size_t>>& roots = orderRoots_;
    roots.clear();
    for (auto& p : bodies_) {
        if (!p->rb) continue;  // a collider's own fixed body: never written
        Object* top = p->object;
        while (top->parent()) top = top->parent();
        if (!roots.empty() && roots.back().first == top) continue;  // a ragdoll's limbs come together
        roots.push_back({top, roots.size()});
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? std::less<Object*>()(a.first, b.first) : a.second < b.second;
    });
    roots.erase(std::unique(roots.begin(), roots.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                roots.end());
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    writeOrder_.clear();
    std::vector<std::pair<Object*, phys::Body*>>& stack = orderStack_;
    for (const auto& [root, first] : roots) {
        stack.assign(1, {root, nullptr});
        while (!stack.empty()) {
            auto [o, up] = stack.back();
            stack.pop_back();
            if (auto it = bodyOn_.find(o); it != bodyOn_.end()) {
                phys::Body* p = it->second;
                p->up = up;
                if (up) up->isUp = true;
                writeOrder_.push_back(p);
                up = p;
            }
            const auto& children = o->children();
            for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back({*c, up});
        }
    }
    orderBodies_ = bodyVersion_;
    orderHierarchy_ = world_.hierarchyChanges();
}

Vec3 PhysicsWorld::ToParent(phys::Body& b, Object& parent, Vec3 p) {
    phys::Body* up = b.up && b.up->object == &parent ? b.up : nullptr;
    if (up && up->planarPass == pass_) {
        // The parent's world matrix was made from its body's turn in this pass: its inverse is
        // the turn undone and the unturned columns inverted.
        const b2Transform& xf = up->body->GetTransform();
        const Vec2 origin = ToUnits(xf.p);
        const float dx = p.x - origin.x, dy = p.y - origin.y;
        const float x = xf.q.c * dx + xf.q.s * dy, y = -xf.q.s * dx + xf.q.c * dy;
        const float k = up->invDet;
        return {(up->u11 * x - up->u01 * y) * k, (up->u00 * y - up->u10 * x) * k,
                (p.z - up->lastZ) / up->depthScale};
    }
    // Otherwise worked out once per pass for all the parent's children (a ragdoll's limbs).
    phys::Body* keeper = up ? up : &b;
    if (keeper != &b && keeper->inversePass == pass_) return keeper->inverse.Point(p);
    keeper->inverse = parent.transform().LocalToWorld().Inverse();
    keeper->inversePass = keeper == &b ? 0 : pass_;
    return keeper->inverse.Point(p);
}

namespace {
float WrapAngle(float a) {
    return std::fabs(a) > kPi ? std::remainder(a, 2 * kPi) : a;
}
}  // namespace

void PhysicsWorld::WriteBody(phys::Body& b, float inherited) {
    b2Body* body = b.body;
    Transform& t = b.object->transform();
    Object* parent = b.object->parent();
    const Vec2 pos = ToUnits(body->GetPosition());
    const float angle = body->GetAngle();
    // The body's turn since the object last agreed with it, less what the bodies above turned
    // the object by in this pass: the turn of its own angle.
    const float turn = WrapAngle(angle - b.lastAngle - inherited);
    if (b.planar && body->GetType() == b2_dynamicBody) {
        // The world matrix straight from the body's pose: the unturned columns turned by the
        // body's angle. The local pose follows from the parent's inverse and the turn.
        const b2Rot& q = body->GetTransform().q;
        Affine w;
        w.c0 = {q.c * b.u00 - q.s * b.u10, q.s * b.u00 + q.c * b.u10, 0};
        w.c1 = {q.c * b.u01 - q.s * b.u11, q.s * b.u01 + q.c * b.u11, 0};
        w.c2 = {0, 0, b.depthScale};
        w.t = {pos.x, pos.y, b.lastZ};
        const Vec3 local = parent ? ToParent(b, *parent, w.t) : Vec3{pos.x, pos.y, t.localPosition().z};
        Vec3 e = t.localEulerAngles();
        e.z += b.turnSign * turn * kRad2Deg;
        // A spinning body's angle would grow without end; kept within a half turn it keeps its
        // precision, as every step adds a turn to it. (Taking 360 off is exact there.)
        if (e.z > 180.0f)
            e.z -= 360.0f;
        else if (e.z < -180.0f)
            e.z += 360.0f;
        // Adding turns in degrees to an angle that goes back to radians gathers rounding: now and
        // then (every 32nd write of a body) the angle is set to what gives the world matrix
        // exactly, so that working the world matrix out again from the local values agrees.
        // Staggered by the order bodies were made in, never by where they sit in memory: that
        // changes from run to run, and a seeded run must repeat itself bit for bit.
        if (((pass_ + b.phase) & 31u) == 0) {
            const Affine own = Affine::TRS(local, Quat::Euler(e), t.localScale());
            const Affine again = parent ? parent->transform().LocalToWorld() * own : own;
            const Vec2 d = phys::Pose2::Of(again).direction(), want = phys::Pose2::Of(w).direction();
            e.z +=
                b.turnSign * std::atan2(d.x * want.y - d.y * want.x, d.x * want.x + d.y * want.y) * kRad2Deg;
        }
        t.SetLocalWithWorld(local, e, w);
        Agree(b, w, angle);
        b.planarPass = pass_;
    } else {
        // Tilted out of the picture plane (or kinematic, whose object animation may have turned
        // or scaled since it was placed): turned about the world's depth axis as a whole, and
        // measured afresh.
        t.SetLocalPosition(parent ? ToParent(b, *parent, {pos.x, pos.y, b.lastZ})
                                  : Vec3{pos.x, pos.y, t.localPosition().z});
        if (std::fabs(turn) > 1e-7f) {
            Quat r = Quat::AxisAngle({0, 0, 1}, turn * kRad2Deg) * t.rotation();
            const float l = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
            t.SetRotation({r.x / l, r.y / l, r.z / l, r.w / l});
        }
        Placed(b);
    }
    // Shapes on other objects below: where they are now. (Those on the body's own object are
    // only looked at again when it moves, see SyncShapes.)
    if (!b.ownShapesOnly)
        for (Collider* c : b.colliders)
            if (&c->object() != b.object)
                c->state_->lastWorld = phys::Pose2::Of(c->object().transform().LocalToWorld());
}

void PhysicsWorld::WriteBack() {
    // Parents first: writing a parent moves its children's objects, which then get their own
    // body's pose (a body simulates in world space whatever its parent does).
    ++pass_;
    if (orderBodies_ != bodyVersion_ || orderHierarchy_ != world_.hierarchyChanges()) RebuildWriteOrder();
    for (std::size_t i = 0, n = writeOrder_.size(); i < n; ++i) {
        if (i + 2 * kAhead < n) {
            Prefetch(writeOrder_[i + 2 * kAhead]);
            Prefetch(reinterpret_cast<const char*>(writeOrder_[i + 2 * kAhead]) + 64);
        }
        if (i + kAhead < n) PrefetchBody(*writeOrder_[i + kAhead]);
        phys::Body* p = writeOrder_[i];
        p->pendingDvX = p->pendingDvY = 0;
        b2Body* body = p->body;
        const b2BodyType type = body->GetType();
        const bool writes =
            type == b2_dynamicBody ||
            (type == b2_kinematicBody && (p->rb->velocity_ != Vec2{} || p->rb->angularVelocity_ != 0));
        // Bodies that neither write their objects nor carry one that does have nothing to do.
        if (!writes && !p->isUp) continue;
        p->pass = pass_;
        p->passTurn = 0;
        // Moved in this pass by a body above (the objects between ride along).
        phys::Body* up = p->up;
        const bool carried = up && up->pass == pass_ && up->moved;
        p->moved = carried;
        const float inherited = carried ? up->passTurn : 0.0f;
        if (!writes) {
            p->passTurn = inherited;
            continue;
        }
        if (!carried && !body->IsAwake()) continue;  // asleep where it was
        // Awake but where its object already is (a body settling, held still): nothing to write.
        if (!carried && p->planar && type == b2_dynamicBody && body->GetAngle() == p->lastAngle &&
            p->planarPass != 0) {
            const Vec2 at = ToUnits(body->GetPosition());
            if (at.x == p->last.tx && at.y == p->last.ty) continue;
        }
        const float before = p->lastAngle;
        WriteBody(*p, inherited);
        p->moved = true;
        p->passTurn = WrapAngle(p->lastAngle - before);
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
    // In the game's mode continuous collision is for the contacts of fast bodies only.
    if (continuous && continuousMode_ == ContinuousMode::Auto)
        continuousFilter_.Begin(n, thinnestObstacle_, h);
    for (int i = 0; i < n; ++i) {
        b2_->Step(h, kVelocityIterations, kPositionIterations);
        continuousFilter_.Restore();
    }
    continuousFilter_.End();
    if (forcesPending_) b2_->ClearForces();
    forcesPending_ = false;
    WriteBack();
    stepping_ = false;
    contacts_.AddStays(world_.componentChanges());
    contacts_.Dispatch();
}

void PhysicsWorld::Dump(World&, nlohmann::json& out) {
    nlohmann::json& p = out["physics"];
    p["bodies"] = bodies_.size();
    p["awake"] = awakeBodyCount();
    p["contacts"] = touchingPairs();
    p["dormant"] = dormantBodies_;
    p["subSteps"] = lastSubSteps_;
    p["continuous"] = lastContinuous_;
    if (!debug_) return;
    box2d();  // every body where it belongs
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
