#pragma once
// Small builders and an event recorder shared by the physics tests.
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

namespace phys_test {

using namespace eng;

/// Writes "kind:self>other" lines for every contact or trigger event it hears, with the last
/// collision kept for inspection.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    Collision lastEnter;
    bool hasEnter = false;
    int stays = 0;
    void Note(const char* kind, const Object& other) {
        if (log) log->push_back(std::string(kind) + ":" + object().name() + ">" + other.name());
    }
    void OnCollisionEnter(const Collision& c) override {
        lastEnter = c;
        hasEnter = true;
        Note("enter", *c.other);
    }
    void OnCollisionStay(const Collision& c) override {
        ++stays;
        Note("stay", *c.other);
    }
    void OnCollisionExit(const Collision& c) override { Note("exit", *c.other); }
    void OnTriggerEnter(Collider& c) override { Note("tenter", c.object()); }
    void OnTriggerStay(Collider& c) override {
        ++stays;
        Note("tstay", c.object());
    }
    void OnTriggerExit(Collider& c) override { Note("texit", c.object()); }
};

inline void Steps(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Tick(0.02);
}

/// An object at `pos` with a box and, unless static without body, a rigid body.
inline Object* Box(World& w, const std::string& name, Vec2 pos, Vec2 size, BodyType2D type,
                   bool withBody = true, Object* parent = nullptr) {
    Object* o = w.CreateObject(name, parent);
    o->transform().SetPosition({pos.x, pos.y, 0});
    if (withBody) {
        auto* rb = o->AddComponent<RigidBody2D>();
        rb->SetBodyType(type);
    }
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    return o;
}

inline Object* Ground(World& w, float y = 0, float halfWidth = 1000) {
    Object* o = w.CreateObject("Ground");
    o->transform().SetPosition({0, y, 0});
    o->AddComponent<EdgeCollider2D>()->SetPoints({{-halfWidth, 0}, {halfWidth, 0}});
    return o;
}

inline std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

}  // namespace phys_test
