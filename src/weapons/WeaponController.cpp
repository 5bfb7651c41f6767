#include "weapons/WeaponController.h"

#include <vector>

#include "arena/PhysicsLayers.h"
#include "arena/SpawnController.h"
#include "audio/AudioController.h"
#include "effects/RotateOnDirection.h"
#include "enemies/EnemyController.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/TrailRenderer.h"
#include "player/PlayerController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<WeaponController>("WeaponController");

}  // namespace

void WeaponController::Settings(eng::SettingsVisitor& s) {
    GadgetController::Settings(s);
    s("damage", damage);
    s("isSticking", isSticking);
    s("isBurning", isBurning);
    s("isTurning", isTurning);
    s("isRicocheting", isRicocheting);
    s("continousAttack", continousAttack);
    s("impactSound", impactSound);
    s("canAttack", canAttack);
    s("hurtsEnemies", hurtsEnemies);
}

void WeaponController::Awake() {
    GadgetController::Awake();
    spawnCont = world().FindObjectOfType<SpawnController>();
    audioCont = world().FindObjectOfType<AudioController>();
    FindBodyAndShape();
    rotateOnDirection = object().GetComponentInChildren<RotateOnDirection>(true);
    if (eng::Object* p = world().FindWithTag("Player")) {
        player = p;
        playerCont = p->GetComponent<PlayerController>();
    }
    // A carried weapon charges its damage to its carrier's type; a free one keeps -1.
    std::vector<EnemyController*> carriers;
    object().Root()->GetComponentsInChildren(carriers);
    for (EnemyController* e : carriers)
        if (e->enabled()) ID = e->GetID();
}

void WeaponController::Drop(bool withVelocity) {
    canAttack = false;
    GadgetController::Drop(withVelocity);
}

void WeaponController::PlayerHit() {
    if (!playerCont) return;
    if (!continousAttack) canAttack = false;
    if (audioCont && impactSound) audioCont->PlaySound(impactSound);
    playerCont->LifeLoss(damage, ID);
    // The hit may have ended the player; what follows needs him.
    if (isSticking && player) StickToPlayer();
    if (isBurning && playerCont) playerCont->TriggerBurn(ID);
    SetTrailsEmitting(false);
    // Stuck or spent, it follows no flight any more.
    if (isTurning && rotateOnDirection) rotateOnDirection->SetEnabled(false);
}

void WeaponController::TriggeredShoot(float shootPower, bool effectedByGravity, bool staysOnLayer,
                                      eng::Vec3 targetPos) {
    canAttack = true;
    object().SetParent(nullptr, true);
    const eng::Vec2 from = transform().position().xy();
    if (rig) {
        rig->SetBodyType(eng::BodyType2D::Dynamic);
        // Straight at where the target is now; a target on the weapon itself gives no direction.
        rig->SetVelocity((targetPos.xy() - from).Normalized() * shootPower);
        if (effectedByGravity) rig->SetGravityScale(1);
    }
    if (isTurning && rotateOnDirection) {
        // Its art points along its length; which half of the line of flight is forward depends on
        // the side the target is on.
        rotateOnDirection->SetPlusRot(targetPos.x > from.x ? 180.0f : 0.0f);
        rotateOnDirection->SetEnabled(true);
    }
    if (!staysOnLayer) object().SetLayer(layer::kItems);
    if (isRicocheting) {
        if (col) col->SetTrigger(false);
        if (rig) rig->AddTorque(static_cast<float>(world().random().Range(-180, 180)));
    }
    SetTrailsEmitting(true);
}

void WeaponController::HitByShockWave(eng::Vec3 diff) {
    object().SetParent(nullptr, true);
    if (!rig) return;
    const float length = diff.xy().Length();
    // Straight up when the blast's centre is the weapon itself.
    const eng::Vec2 direction = length > 1e-6f ? diff.xy() / length : eng::Vec2{0, 1};
    // Flung off the player by his death blast, as fast as the arena's blasts throw bodies.
    rig->SetVelocity(direction *
                     (spawnCont ? spawnCont->GetShockWaveSpeed() : SpawnController::kDefaultShockWaveSpeed));
}

void WeaponController::StickToPlayer() {
    if (!player) return;
    if (rig) rig->SetVelocity({0, 0});
    object().SetParent(player.get(), true);
    if (rig) rig->SetBodyType(eng::BodyType2D::Kinematic);
    DestroyParticles();
}

void WeaponController::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTagOrBody("Player")) {
        if (canAttack) PlayerHit();
        return;
    }
    if (!hurtsEnemies) return;
    eng::Object* enemyRoot = other.object().Root();
    // Never its own carrier.
    if (enemyRoot == object().Root() || !enemyRoot->CompareTag("Enemy")) return;
    auto* enemy = enemyRoot->GetComponent<EnemyController>();
    if (!enemy) return;
    // Disarmed before the kill: one weapon, one enemy.
    hurtsEnemies = false;
    canAttack = false;
    enemy->TriggerDie();
    if (rig) rig->SetVelocity({0, 0});
    object().SetParent(enemyRoot, true);
    if (rig) rig->SetBodyType(eng::BodyType2D::Kinematic);
    world().Destroy(this);
}

void WeaponController::OnCollisionEnter(const eng::Collision& collision) {
    if (collision.otherCollider && collision.otherCollider->CompareTagOrBody("Player") && canAttack)
        PlayerHit();
}

void WeaponController::SetTrailsEmitting(bool emitting) {
    std::vector<eng::TrailRenderer*> trails;
    object().GetComponentsInChildren(trails, true);
    for (eng::TrailRenderer* t : trails) t->emitting = emitting;
}
