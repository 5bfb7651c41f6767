// The second half of EnemyController: the player's hit, the ragdoll death and its one kill
// report, dropping carried items, and the enemy side of the abilities (fire, electricity,
// freeze), shock waves and the opening illumination.
#include <cmath>

#include "arena/PhysicsLayers.h"
#include "arena/SpawnController.h"
#include "audio/SoundSourceController.h"
#include "core/GameController.h"
#include "effects/RotateTowards.h"
#include "enemies/EnemyController.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "weapons/GadgetController.h"
#include "weapons/WeaponController.h"

namespace {

void SetPivotsRotating(eng::Object& root, bool rotating) {
    std::vector<RotateTowards*> pivots;
    root.GetComponentsInChildren(pivots, true);
    for (RotateTowards* p : pivots) p->SetIsRotating(rotating);
}

// Parts of a dying body stay on the escaped enemies' layer this long before they fall apart.
constexpr float kDyingFirstTime = 0.5f;
// A body slower than this has settled and fades.
constexpr float kSettledSpeed = 0.5f;
// The hit flash is drawn in front of the fighters.
constexpr float kHitEffectDepth = -50;
const eng::Color kElectricTint{0, 1, 1, 1};
const eng::Color kFrozenTint{0, 0, 0.5f, 1};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Contacts

void EnemyController::OnCollisionEnter(const eng::Collision& collision) {
    if (!collision.other) return;
    if (collision.other->CompareTag("Player") && collision.otherBody &&
        collision.otherBody->speed() > minPushingForce && !isImmortal) {
        const eng::Vec2 d = collision.otherBody->velocity().Normalized();
        PlayerCollision({d.x, d.y, 0});
        return;
    }
    if (collision.other->CompareTag("Ground")) GroundCollision();
}

void EnemyController::OnCollisionExit(const eng::Collision& collision) {
    if (collision.other && collision.other->CompareTag("Ground") && rig) rig->SetLinearDrag(0);
}

void EnemyController::GroundCollision() {
    if (isHit && rig) rig->SetLinearDrag(groundDrag);
}

// ---------------------------------------------------------------------------------------------
// The hit and the death

void EnemyController::PlayerCollision(eng::Vec3 collisionDirection) {
    if (isHit) return;
    isHit = true;
    if (hitEffect) {
        const eng::Vec3 p = transform().position();
        world().Instantiate(*hitEffect, {p.x, p.y, kHitEffectDepth}, transform().rotation());
    }
    if (isElectricAbilityActive) ElectricDeath();
    if (isFireAbilityActive) FireExplosion(collisionDirection);
    StartRoutine(Die());
}

void EnemyController::TriggerDie() {
    StartRoutine(Die());
}

eng::Routine EnemyController::Die() {
    if (isDead) co_return;
    isDead = true;
    if (gameCont) gameCont->EnemyKilled(ID, isHit, isEscaping, transform().position());
    isHit = true;

    AddSortingOrder(10);
    Ragdoll();
    Drop();
    if (!hitSounds.empty())
        PlaySound(hitSounds[static_cast<std::size_t>(
            world().random().Range(0, static_cast<int>(hitSounds.size())))]);
    // The enemy's own channels (a knight's wind-up) fall silent with it.
    std::vector<SoundSourceController*> channels;
    object().GetComponentsInChildren(channels, true);
    for (SoundSourceController* c : channels) c->SetVolume(false);

    SetChildrenLayer(layer::kEscaped);
    co_await eng::Seconds(kDyingFirstTime);
    SetChildrenLayer(layer::kDash);
    while (rig && rig->speed() > kSettledSpeed) co_await eng::NextFrame();
    Vanish(false);
    co_await eng::Seconds(1);
    world().Destroy(&object());
}

void EnemyController::Ragdoll() {
    if (anim) anim->SetEnabled(false);
    if (rig) rig->SetFixedRotation(false);
    if (bodyCol) bodyCol->SetTrigger(false);
    for (auto& r : rigs)
        if (r) r->SetKinematic(false);
    for (auto& j : joints)
        if (j) j->SetEnabled(true);
}

void EnemyController::Drop() {
    // A dropped item leaves the hierarchy; only what is still below the root is dropped.
    auto stillCarried = [this](eng::Component* c) { return c && object().IsAncestorOf(&c->object()); };
    std::vector<GadgetController*> found;
    object().GetComponentsInChildren(found, true);
    std::vector<eng::Ref<GadgetController>> gadgets(found.begin(), found.end());
    for (auto& g : gadgets)
        if (stillCarried(g.get())) g->Drop(true);
    std::vector<WeaponController*> foundWeapons;
    object().GetComponentsInChildren(foundWeapons, true);
    std::vector<eng::Ref<WeaponController>> weapons(foundWeapons.begin(), foundWeapons.end());
    for (auto& w : weapons)
        if (stillCarried(w.get())) w->Drop(true);
}

// ---------------------------------------------------------------------------------------------
// Abilities and blasts

void EnemyController::ElectricDeath() {
    if (electricEffect) {
        eng::Object* body = bodyCol ? &bodyCol->object() : &object();
        world().Instantiate(*electricEffect, transform().position(), eng::Quat{}, body);
    }
    PlaySound(electricShockSound);
    SetTint(kElectricTint);
    if (!spawnCont) return;
    // Depth is a drawing order (a turned enemy stands at 50), so the reach is measured in the
    // plane of the arena.
    const eng::Vec2 here = transform().position().xy();
    for (EnemyController* e : spawnCont->GetCurrentEnemies()) {
        if (!e || e->isDead) continue;
        if (eng::Vec2::Distance(e->transform().position().xy(), here) >= electricReach) continue;
        e->StartRoutine(e->Die());
        e->ElectricDeath();
    }
}

void EnemyController::FireExplosion(eng::Vec3 direction) {
    PlaySound(fireAbilitySound);
    if (spawnCont) spawnCont->Explosion(transform().position(), fireBlastRadius, this);
    if (fireAbilityDebris) {
        const int n = world().random().Range(fireDebrisMin, fireDebrisMax);
        for (int i = 0; i < n; ++i) {
            eng::Object* debris =
                world().Instantiate(*fireAbilityDebris, transform().position(), eng::Quat{});
            if (!debris) break;
            const float a = world().random().Range(-0.5f, 0.5f), b = world().random().Range(-0.5f, 0.5f);
            if (auto* body = debris->GetComponent<eng::RigidBody2D>())
                body->AddForce(eng::Vec2{direction.x + a, direction.y + b} * fireDebrisForce);
        }
    }
    if (fireAbilityMarker) world().Destroy(fireAbilityMarker.get());
    world().Destroy(&object());
}

void EnemyController::HitByShockWave(eng::Vec3 diff) {
    StartRoutine(Die());
    const eng::Vec2 d{diff.x, diff.y};
    // At the very centre there is no "away": the blast throws the body straight up.
    const eng::Vec2 v = d.Length() > 1e-6f ? d.Normalized() * shockWaveSpeed : eng::Vec2{0, shockWaveSpeed};
    for (auto& r : rigs)
        if (r) r->SetVelocity(v);
}

void EnemyController::Freeze() {
    StartRoutine(FreezeEnumerator());
}

eng::Routine EnemyController::FreezeEnumerator() {
    const float previous = freezeTime;
    freezeTime = freezeDuration;
    if (previous != 0) co_return;

    Stop();
    if (freezeEffect) {
        const eng::Vec3 p = transform().position();
        world().Instantiate(*freezeEffect, {p.x, p.y, 0}, eng::Quat{});
    }
    if (anim) anim->speed = 0;
    canAttack = false;
    SetTint(kFrozenTint);
    SetPivotsRotating(object(), false);
    SetWeaponsCanAttack(false);

    while (freezeTime > 0) {
        freezeTime -= world().clock().deltaTime();
        co_await eng::NextFrame();
    }
    freezeTime = 0;
    if (anim) anim->speed = 1;
    RunSomewhere();
    canAttack = true;
    SetTint(eng::Color::White());
    SetPivotsRotating(object(), true);
    SetWeaponsCanAttack(true);
}

void EnemyController::SetWeaponsCanAttack(bool value) {
    std::vector<WeaponController*> weapons;
    object().GetComponentsInChildren(weapons, true);
    for (WeaponController* w : weapons) w->canAttack = value;
}

eng::Routine EnemyController::Illuminate(float waitTime, float currentTime) {
    // Owned by the spawn point, so it may outlive the enemy: from here on it touches only the
    // sprites, through weak references.
    struct Saved {
        eng::Ref<eng::SpriteRenderer> sprite;
        eng::Color color;
    };
    std::vector<Saved> saved;
    for (eng::SpriteRenderer* s : Sprites()) saved.push_back({s, s->color});
    eng::World& w = world();
    auto tint = [&saved](float f) {
        bool any = false;
        for (auto& s : saved)
            if (s.sprite) {
                s.sprite->color = {s.color.r * f, s.color.g * f, s.color.b * f, 1};
                any = true;
            }
        return any;
    };
    if (waitTime <= 0) co_return;
    if (currentTime <= 1) {
        if (!tint(currentTime / waitTime)) co_return;
        co_await eng::Seconds(1);
    }
    for (float i = 0; i < waitTime - currentTime; i += w.clock().deltaTime()) {
        if (!tint((currentTime + i) / waitTime)) co_return;
        co_await eng::NextFrame();
    }
    for (auto& s : saved)
        if (s.sprite) s.sprite->color = s.color;
}
