#pragma once
// A knight built in code on the smallest rig its behaviour needs: the root (body, box, animator,
// its own sound channel), the torso with its aiming pivot, a sword in the right hand and a shield
// in front, in the left. Facing left, as a new enemy does, so the shield is on its -x side.
#include "enemies/Enemy_knight.h"
#include "enemies/enemy_access.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "weapons/ShieldController.h"
#include "weapons/weapon_world.h"

namespace knight_test {

using namespace weapon_test;

/// A knight whose state the tests may read and set up.
struct TestKnight : enemy_access::Exposed<Enemy_knight> {};

struct KnightRig {
    TestKnight* knight = nullptr;
    WeaponController* sword = nullptr;
    ShieldController* shield = nullptr;
    eng::RigidBody2D* body = nullptr;
    eng::Object& root() const { return knight->object(); }
};

/// A static floor whose top is at y = `top`, tagged `tag`, from x0 to x1.
inline eng::Object* MakeFloor(eng::World& w, float top, float x0 = -400, float x1 = 400,
                              const char* tag = "Ground") {
    eng::Object* o = w.CreateObject(tag);
    o->SetTag(tag);
    o->SetLayer(16);
    o->transform().SetPosition({(x0 + x1) / 2, top - 5, 0});
    o->AddComponent<eng::BoxCollider2D>()->SetSize({x1 - x0, 10});
    return o;
}

/// A knight whose root stands at `pos` (feet 10 below), mass 1, ID 0.
inline KnightRig MakeKnight(eng::World& w, eng::Vec2 pos, int attackRange = 30) {
    KnightRig k;
    eng::Object* root = w.CreateObject("Knight");
    root->SetTag("Enemy");
    root->SetLayer(11);
    root->transform().SetPosition({pos.x, pos.y, 0});
    k.body = root->AddComponent<eng::RigidBody2D>();
    k.body->SetFixedRotation(true);
    k.body->SetMass(1);
    root->AddComponent<eng::BoxCollider2D>()->SetSize({8, 20});
    root->AddComponent<eng::Animator>();
    auto* channel = root->AddComponent<eng::AudioSource>();
    channel->SetClip(w.resources().Get<eng::AudioClip>("KnightWindUp"));
    k.knight = root->AddComponent<TestKnight>();
    k.knight->attackRange = attackRange;
    k.knight->ID = 0;
    k.knight->attackSound =
        eng::Asset<eng::AudioClip>(w.resources().Get<eng::AudioClip>("KnightDash"), "KnightDash");

    eng::Object* torso = w.CreateObject("TestBody_Body", root);
    torso->SetLayer(11);
    torso->AddComponent<eng::RigidBody2D>()->SetBodyType(eng::BodyType2D::Kinematic);
    auto* torsoBox = torso->AddComponent<eng::BoxCollider2D>();
    torsoBox->SetSize({6, 10});
    torsoBox->SetTrigger(true);
    w.CreateObject("RotateHelper", torso)->transform().SetLocalPosition({0, 4, 0});

    eng::Object* handR = w.CreateObject("HandR", torso);
    handR->transform().SetLocalPosition({-3, 0, 0});
    k.sword = MakeItem<WeaponController>(w, {pos.x - 3, pos.y + 6}, handR, {2, 12});
    k.sword->damage = 5;
    // A second effect under the sword: the first two play during the dash.
    auto* glint = w.CreateObject("Glint", &k.sword->object())->AddComponent<eng::ParticleSystem>();
    glint->playOnAwake = false;

    eng::Object* handL = w.CreateObject("HandL", torso);
    handL->transform().SetLocalPosition({-8, 0, 0});
    k.shield = MakeItem<ShieldController>(w, {pos.x - 10, pos.y}, handL, {6, 8});
    k.shield->hitSound =
        eng::Asset<eng::AudioClip>(w.resources().Get<eng::AudioClip>("ShieldHit"), "ShieldHit");
    k.shield->breakSound =
        eng::Asset<eng::AudioClip>(w.resources().Get<eng::AudioClip>("ShieldBreak"), "ShieldBreak");
    enemy_access::ApplyTemplateNames(w, *k.knight);
    return k;
}

}  // namespace knight_test
