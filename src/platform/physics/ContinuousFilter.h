#pragma once
// Part of the physics step (PhysicsWorld::FixedStep); game code has no use for it.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace eng::phys {

// Box2D's time of impact, once the world's continuous collision is on, looks at every contact
// of an awake dynamic body with a fixed or kinematic one, touching or only near: the piles of
// ragdolls lying on the ground and the living enemies walking among them pay for it in every
// step a single body flies fast. Contacts between two bodies that cannot pass through anything
// this step are switched off after the solve, so that only continuous collision skips them,
// and on again once the Box2D step is over. Box2D reports every touching contact of an island
// right after solving it (post-solve): its bodies' velocities are final then, so a body found
// slow there also has its other contacts (those only near) switched off.
class ContinuousFilter : public b2ContactListener {
public:
    void Begin(int subSteps, float obstacle, float subStep) {
        on_ = true;
        ++step_;
        n2_ = static_cast<float>(subSteps * subSteps);
        obstacle_ = obstacle;
        sub2_ = subStep * subStep;
    }
    void End() { on_ = false; }
    /// After each Box2D step: the switched-off contacts are solid again.
    void Restore() {
        for (b2Contact* c : off_) c->SetEnabled(true);
        off_.clear();
        ++step_;
    }
    void PostSolve(b2Contact* c, const b2ContactImpulse*) override {
        if (!on_) return;
        b2Body* a = c->GetFixtureA()->GetBody();
        b2Body* b = c->GetFixtureB()->GetBody();
        const bool fastA = MayPassThrough(a), fastB = MayPassThrough(b);
        if (!fastA && !fastB && c->IsEnabled()) Off(c);
        if (!fastA) Settle(a);
        if (!fastB) Settle(b);
    }

private:
    void Off(b2Contact* c) {
        c->SetEnabled(false);
        off_.push_back(c);
    }
    // A slow dynamic body just solved: its contacts with slow shapes it only comes near.
    void Settle(b2Body* body) {
        auto* h = reinterpret_cast<Body*>(body->GetUserData().pointer);
        if (!h || body->GetType() != b2_dynamicBody || h->settledStep == step_) return;
        h->settledStep = step_;
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            b2Contact* k = e->contact;
            // Touching ones are reported themselves; two dynamic bodies get no time of impact.
            if (k->IsTouching() || !k->IsEnabled()) continue;
            if (e->other->GetType() == b2_dynamicBody && !e->other->IsBullet() && !body->IsBullet()) continue;
            if (k->GetFixtureA()->IsSensor() || k->GetFixtureB()->IsSensor()) continue;
            if (!MayPassThrough(e->other)) Off(k);
        }
    }
    // Fast before the step, or made fast by this step's solve (hit hard), or a bullet.
    bool MayPassThrough(b2Body* b) const {
        if (b->GetType() == b2_staticBody) return false;
        if (b->IsBullet()) return true;
        const auto* h = reinterpret_cast<const Body*>(b->GetUserData().pointer);
        if (!h) return true;
        if (h->tunnelSize <= 0) return false;
        if (h->reach2 > n2_) return true;
        const float half = 0.5f * (h->tunnelSize + obstacle_);
        return b->GetLinearVelocity().LengthSquared() * sub2_ > half * half;
    }

    bool on_ = false;
    std::uint32_t step_ = 0;
    float n2_ = 1, obstacle_ = 0, sub2_ = 0;
    std::vector<b2Contact*> off_;
};

}  // namespace eng::phys
