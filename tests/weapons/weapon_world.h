#pragma once
// Small worlds for the weapon and knight tests: a player body that records what hurts it, a
// sound hub that records what it plays, and builders for carried items. The player stands
// still unless a test moves it: its own following of the finger is switched off.
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "enemies/EnemyController.h"
#include "enemies/enemy_access.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "player/PlayerController.h"
#include "support/sound_log.h"
#include "weapons/WeaponController.h"

namespace weapon_test {

struct Hit {
    float damage;
    int ID;
};

/// The player body, with its damage and burning noted instead of applied.
struct PlayerProbe : PlayerController {
    std::vector<Hit> hits;
    std::vector<int> burns;
    void Awake() override {}
    void OnEnable() override {}
    void Start() override {}
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
    void OnDisable() override {}
    void OnDestroy() override {}
    void OnCollisionEnter(const eng::Collision&) override {}
    void OnTriggerEnter(eng::Collider&) override {}
    void LifeLoss(float damage, int ID) override { hits.push_back({damage, ID}); }
    void TriggerBurn(int ID) override { burns.push_back(ID); }
    eng::Routine Burn(int) override { co_return; }
    void Die(bool) override {}
};

/// An enemy type that only counts its attacks.
struct ProbeEnemy : enemy_access::Exposed<EnemyController> {
    int attacks = 0;
    void Attack() override { ++attacks; }
};

inline void Steps(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) w.Tick(0.02);
}

/// A player body (tag "Player", layer 12) at `pos`: dynamic, no gravity, a circle of radius 5;
/// P is its controller (PlayerProbe or one derived from it).
template <class P = PlayerProbe>
P* MakePlayer(eng::World& w, eng::Vec2 pos) {
    eng::Object* o = w.CreateObject("Player");
    o->SetTag("Player");
    o->SetLayer(12);
    o->transform().SetPosition({pos.x, pos.y, 0});
    auto* rb = o->AddComponent<eng::RigidBody2D>();
    rb->SetGravityScale(0);
    o->AddComponent<eng::CircleCollider2D>()->SetRadius(5);
    return o->AddComponent<P>();
}

inline SoundLog* MakeSoundHub(eng::World& w) {
    return w.CreateObject("Audio")->AddComponent<SoundLog>();
}

/// A carried-style item at `pos` under `parent`: kinematic body, trigger box, one sprite, a
/// particle effect and a trail on a child "Tip", then the controller T.
template <class T>
T* MakeItem(eng::World& w, eng::Vec2 pos, eng::Object* parent = nullptr, eng::Vec2 size = {4, 20}) {
    eng::Object* o = w.CreateObject("Item", parent);
    o->SetLayer(19);
    o->transform().SetPosition({pos.x, pos.y, 0});
    auto* rb = o->AddComponent<eng::RigidBody2D>();
    rb->SetBodyType(eng::BodyType2D::Kinematic);
    auto* box = o->AddComponent<eng::BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(true);
    o->AddComponent<eng::SpriteRenderer>()->sortingOrder = 3;
    eng::Object* tip = w.CreateObject("Tip", o);
    tip->transform().SetLocalPosition({0, size.y / 2, 0});
    auto* ps = tip->AddComponent<eng::ParticleSystem>();
    ps->playOnAwake = false;
    auto* trail = tip->AddComponent<eng::TrailRenderer>();
    trail->emitting = false;
    return o->AddComponent<T>();
}

/// An enemy root (tag "Enemy", layer 11) at `pos`: dynamic, upright, no gravity, a 10 x 20 box.
template <class T = ProbeEnemy>
T* MakeEnemy(eng::World& w, eng::Vec2 pos, int ID = 0) {
    eng::Object* o = w.CreateObject("Enemy");
    o->SetTag("Enemy");
    o->SetLayer(11);
    o->transform().SetPosition({pos.x, pos.y, 0});
    auto* rb = o->AddComponent<eng::RigidBody2D>();
    rb->SetGravityScale(0);
    rb->SetFixedRotation(true);
    o->AddComponent<eng::BoxCollider2D>()->SetSize({10, 20});
    T* e = o->AddComponent<T>();
    e->ID = ID;
    enemy_access::ApplyTemplateNames(w, *e);
    return e;
}

/// A free weapon that hurts on contact.
inline WeaponController* MakeWeapon(eng::World& w, eng::Vec2 pos, float damage = 3,
                                    eng::Object* parent = nullptr) {
    auto* weapon = MakeItem<WeaponController>(w, pos, parent);
    weapon->damage = damage;
    weapon->canAttack = true;
    return weapon;
}

}  // namespace weapon_test
