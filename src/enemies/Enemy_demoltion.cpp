#include "enemies/Enemy_demoltion.h"

#include "arena/SpawnController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody2D.h"
#include "player/Ability.h"
#include "player/PlayerController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_demoltion>("Enemy_demoltion");

}  // namespace

void Enemy_demoltion::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("damage", damage);
    s("explosionRange", explosionRange);
    s("explosion", explosion);
    s("circularExplosion", circularExplosion);
    s("explosionSound", explosionSound);
    s("ignition", ignition);
    s("firstFloor", firstFloor);
    s("blastRadius", blastRadius);
    s("floorBand", floorBand);
    s("flatBlastRise", flatBlastRise);
    s("blastDepth", blastDepth);
    s("leapForce", leapForce);
    s("spinPerFrame", spinPerFrame);
}

void Enemy_demoltion::Init() {
    // It may leap at once: it attacks from above, where nobody walks into it by chance.
    canAttack = true;
    canRotate = true;
    audioSource = GetComponent<eng::AudioSource>();
    // Below the second floor it climbs first. Said before the base start-up makes its movement
    // decision, so only the run to the ladder starts: a chase started beside it would steer the
    // other way every frame and could leap from the ground.
    const auto* spawner = world().FindObjectOfType<SpawnController>();
    const float secondFloor =
        spawner ? spawner->GetSecondFloorHeight() : SpawnController::kDefaultSecondFloorHeight;
    if (transform().position().y < secondFloor) toLadder = true;
    EnemyController::Init();
}

void Enemy_demoltion::CheckAbility(bool onEscape) {
    EnemyController::CheckAbility(onEscape);
    isExplodingOnPlayer = abilityIndex != ability::SafeBombers;
}

void Enemy_demoltion::Attack() {
    Ignite();
    JumpOnPlayer(leapForce, false, true);
}

void Enemy_demoltion::Ignite() {
    canRun = false;
    PlaySound(ignition);
    if (audioSource) audioSource->Play();
    isAttacking = true;
    StartRoutine(RotateWhileJump());
}

eng::Routine Enemy_demoltion::RotateWhileJump() {
    while (!isHit && canRotate) {
        if (world().clock().timeScale() != 0) transform().Rotate({0, 0, spinPerFrame});
        co_await eng::NextFrame();
    }
}

void Enemy_demoltion::LightFuse() {
    Ignite();
    // No push: it only drops.
    JumpOnPlayer(0, false, true);
    // Already standing on the ground there is nothing left to drop onto: it goes off here.
    if (groundContacts_ > 0 && canAttack) Explode(false, {});
}

void Enemy_demoltion::OnCollisionEnter(const eng::Collision& collision) {
    if (!collision.other) return;
    const bool byPlayer = collision.other->CompareTag("Player");
    const bool onGround = collision.other->CompareTag("Ground");
    if (onGround) ++groundContacts_;
    eng::Vec3 direction;
    if (byPlayer && collision.otherBody) {
        const eng::Vec2 d = collision.otherBody->velocity().Normalized();
        direction = {d.x, d.y, 0};
    }
    if (((byPlayer && isExplodingOnPlayer) || (onGround && isAttacking)) && !isHit && canAttack) {
        Explode(byPlayer, direction);
        return;
    }
    if (byPlayer) {
        if (isExplodingOnPlayer) {
            // A frozen bomber cannot go off: it dies like anyone smashed.
            if (!canAttack) PlayerCollision(direction);
        } else if (!isAttacking && !isHit) {
            LightFuse();
        }
        return;
    }
    if (onGround) GroundCollision();
}

void Enemy_demoltion::OnCollisionExit(const eng::Collision& collision) {
    EnemyController::OnCollisionExit(collision);
    if (collision.other && collision.other->CompareTag("Ground") && groundContacts_ > 0) --groundContacts_;
}

void Enemy_demoltion::Explode(bool hurtPlayer, eng::Vec3 direction) {
    PlaySound(explosionSound);
    const eng::Vec3 p = transform().position();
    const bool nearFloor =
        p.y < firstFloor + floorBand || (p.y > secondFloorHeight && p.y < secondFloorHeight + floorBand);
    if (const eng::TemplateRef& blast = nearFloor ? explosion : circularExplosion; blast) {
        const eng::Vec3 at{p.x, nearFloor ? p.y + flatBlastRise : p.y, blastDepth};
        world().Instantiate(*blast, at, eng::Quat{});
    }
    if (hurtPlayer) {
        if (!player) player = world().FindWithTag("Player");
        if (eng::Object* body = PlayerObject())
            if (auto* playerCont = body->GetComponent<PlayerController>()) playerCont->LifeLoss(damage, ID);
        PlayerCollision(direction);
    } else {
        StartRoutine(Die());
    }
    if (spawnCont) spawnCont->Explosion(p, blastRadius, this);
    world().Destroy(&object());
}
