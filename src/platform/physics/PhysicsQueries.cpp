// Area, point and ray queries against the shapes in the physics world.
#include <box2d/b2_distance.h>

#include <algorithm>

#include "platform/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

namespace {

Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

bool Wanted(b2Fixture* f, std::uint32_t mask, bool triggers) {
    Collider* c = ColliderOf(f);
    // A fixture without a collider is passed over. The layer is a bit number in the mask: mask 4
    // (binary 100) lets through layer 2 alone.
    return c && (triggers || !f->IsSensor()) && ((mask >> c->object().layer()) & 1u);
}

}  // namespace

template <class F>
void PhysicsWorld::ForDormantFixtures(F&& f) {
    if (dormantBodies_ == 0) return;
    for (auto& b : bodies_)
        if (b->dormant) {
            // A quiet body's new pose may so far be only in its rest record; it must reach the
            // Box2D body before f reads the transform.
            Settle(*b);
            for (b2Fixture* fx = b->body->GetFixtureList(); fx; fx = fx->GetNext()) f(fx);
        }
}

namespace {

// Gathers the colliders whose fixtures pass the filter and the exact test, first through Box2D's
// broad phase, then among the dormant bodies. The box only narrows the candidates; test decides.
template <class Test>
std::vector<Collider*> Collect(b2World& world, const b2AABB& box, std::uint32_t mask, bool triggers,
                               std::size_t max, Test&& test, auto&& forDormant) {
    struct Callback : b2QueryCallback {
        std::vector<Collider*> found;
        std::uint32_t mask;
        bool triggers;
        std::size_t max;
        Test* test;
        bool ReportFixture(b2Fixture* f) override {
            if (!Wanted(f, mask, triggers)) return true;
            Collider* c = ColliderOf(f);
            // A collider may own several fixtures, such as one for each segment of a line, but is
            // listed once.
            if (std::find(found.begin(), found.end(), c) != found.end()) return true;
            if ((*test)(f)) found.push_back(c);
            return found.size() < max;
        }
    } cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.max = max;
    cb.test = &test;
    world.QueryAABB(&cb, box);
    // Dormant bodies have no proxies for Box2D's query to find.
    bool more = cb.found.size() < max;
    forDormant([&](b2Fixture* f) {
        if (!more) return;
        const b2Shape* shape = f->GetShape();
        for (int i = 0; i < shape->GetChildCount(); ++i) {
            b2AABB own;
            shape->ComputeAABB(&own, f->GetBody()->GetTransform(), i);
            // This stands in for the broad phase, sparing far fixtures the exact test.
            if (!b2TestOverlap(own, box)) continue;
            // Going through the same callback keeps filter, duplicates and max alike for both
            // passes. One overlapping child is enough, as the test covers the whole fixture.
            more = cb.ReportFixture(f);
            break;
        }
    });
    // found is a member of cb, so without the move it would be copied.
    return std::move(cb.found);
}

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, std::uint32_t mask,
                                                      bool triggers) {
    // Asked about a place out of the world (a NaN from game code): nothing is there.
    if (!InRange(center, kMaxCoordinate)) return {};
    b2CircleShape circle;
    circle.m_p = ToMetres(center);
    // The order of the arguments matters: max(0, NaN) gives 0, as does a negative radius, and an
    // infinite one is cut to the cap.
    circle.m_radius = std::min(std::max(0.0f, radius), 4 * kMaxCoordinate) * kMetresPerUnit;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(circle.m_radius, circle.m_radius);
    box.upperBound = circle.m_p + b2Vec2(circle.m_radius, circle.m_radius);
    return Collect(
        *b2_, box, mask, triggers, static_cast<std::size_t>(-1),
        [&](b2Fixture* f) {
            // Measured to the shapes themselves, not to the skin Box2D keeps around polygons and edges.
            const b2Shape* shape = f->GetShape();
            // With useRadii off, b2Distance takes a circle shape as its bare centre, so its radius
            // is added back here. A query of radius 1 m meets a 0.5 m circle whose centre is 1.4 m
            // away, since 1.4 < 1.5; merely touching at 1.5 does not count.
            const float extra = shape->GetType() == b2Shape::e_circle ? shape->m_radius : 0.0f;
            for (int i = 0; i < shape->GetChildCount(); ++i) {
                b2DistanceInput in;
                in.proxyA.Set(&circle, 0);
                in.proxyB.Set(shape, i);
                in.transformA = identity;
                in.transformB = f->GetBody()->GetTransform();
                in.useRadii = false;
                b2SimplexCache cache;
                // An empty cache makes b2Distance start afresh instead of from an earlier simplex.
                cache.count = 0;
                b2DistanceOutput out;
                b2Distance(&out, &cache, &in);
                if (out.distance < circle.m_radius + extra) return true;
            }
            return false;
        },
        [this](auto&& f) { ForDormantFixtures(f); });
}

Collider* PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::uint32_t mask, bool triggers) {
    auto all = OverlapCircleAll(center, radius, mask, triggers);
    // The first one found, which need not be the nearest.
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider*> PhysicsWorld::OverlapPointAll(Vec2 point, std::uint32_t mask, bool triggers) {
    if (!InRange(point, kMaxCoordinate)) return {};
    const b2Vec2 p = ToMetres(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
    // Edges have no inside and Box2D's TestPoint answers false for them, so an EdgeCollider2D is
    // not found by a point.
    return Collect(
        *b2_, box, mask, triggers, static_cast<std::size_t>(-1),
        [&](b2Fixture* f) { return f->TestPoint(p); }, [this](auto&& f) { ForDormantFixtures(f); });
}

Collider* PhysicsWorld::OverlapPoint(Vec2 point, std::uint32_t mask, bool triggers) {
    auto all = OverlapPointAll(point, mask, triggers);
    return all.empty() ? nullptr : all.front();
}

// Finds the nearest wanted fixture along the ray. Box2D's own cast runs first, and the dormant
// fixtures then have to beat its result.
bool PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit2D& hit, std::uint32_t mask,
                           bool triggers) {
    hit = {};
    // Only the heading of direction counts: (0, 5) with distance 10 ends 10 units up, not 50.
    const Vec2 d = direction.Normalized();
    // Box2D asserts on a ray with no length (a NaN one has none); a ray to infinity ends past
    // the world's far side.
    if (d == Vec2{} || !InRange(d, 2) || !InRange(origin, kMaxCoordinate) || !(distance > 0)) return false;
    distance = std::min(distance, 4 * kMaxCoordinate);
    struct Callback : b2RayCastCallback {
        std::uint32_t mask;
        bool triggers;
        b2Fixture* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            if (!Wanted(f, mask, triggers)) return -1;  // ignore, go on
            best = f;
            point = p;
            normal = n;
            fraction = frac;
            return frac;  // clip the ray: only nearer hits from now on
        }
    } cb;
    cb.mask = mask;
    cb.triggers = triggers;
    const b2Vec2 a = ToMetres(origin), b = ToMetres(origin + d * distance);
    b2_->RayCast(&cb, a, b);
    ForDormantFixtures([&](b2Fixture* f) {
        // Starts from the best hit so far: after one at 0.4, a dormant fixture at 0.25 replaces it
        // and one at 0.6 does not. Fractions stay comparable because both passes use the same a
        // and b.
        b2RayCastInput in{a, b, cb.fraction};
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2RayCastOutput out;
            if (f->RayCast(&out, in, i) && out.fraction < cb.fraction) {
                cb.ReportFixture(f, a + out.fraction * (b - a), out.normal, out.fraction);
                // The next child has to be nearer still. If the filter turned the fixture down,
                // cb.fraction is unchanged and so is this limit.
                in.maxFraction = cb.fraction;
            }
        }
    });
    if (!cb.best) return false;
    hit.collider = ColliderOf(cb.best);
    hit.point = ToUnits(cb.point);
    hit.normal = {cb.normal.x, cb.normal.y};
    // The fraction is of the capped distance, the length really cast: 0.25 of 20 units is 5.
    hit.distance = cb.fraction * distance;
    return true;
}

}  // namespace eng
