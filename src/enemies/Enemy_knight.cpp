#include "enemies/Enemy_knight.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "arena/PhysicsLayers.h"
#include "audio/AudioController.h"
#include "effects/RotateTowards.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "player/Ability.h"
#include "progression/ChallengeController.h"
#include "weapons/ShieldController.h"
#include "weapons/WeaponController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_knight>("Enemy_knight");

// The aiming pivot's rest angle after a dash.
constexpr float kPivotRestAngle = 45;
// A dash raises the knight's sprites in front of the others; landing lowers them again.
constexpr int kDashSortingRaise = 10;

// 0 counts as positive, so a player straight above or level does not end the dash at once.
bool Positive(float v) {
    return v >= 0;
}

bool IsFloor(const eng::Collision& c) {
    return c.other && (c.other->CompareTag("Ground") || c.other->CompareTag("Platform"));
}

}  // namespace

void Enemy_knight::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("attackSound", attackSound);
    s("shadowAbilityDebris", shadowAbilityDebris);
    s("windUpGain", windUpGain);
    s("dashForce", dashForce);
    s("dashForceGain", dashForceGain);
    s("dashEndSpeed", dashEndSpeed);
    s("dashAfterglow", dashAfterglow);
    s("landingWait", landingWait);
    s("dashStallSpeed", dashStallSpeed);
    s("dashStallTime", dashStallTime);
    s("shieldHitBase", shieldHitBase);
    s("shieldHitDrop", shieldHitDrop);
}

void Enemy_knight::Init() {
    eng::Object& root = object();
    rotateTowards = root.GetComponentInChildren<RotateTowards>(true);
    if (rotateTowards) rotateTowards->SetIsRotating(false);
    // Our own channel carries the wind-up, so its pitch follows this knight's animation and no
    // one else's sound.
    audioSource = root.GetComponentInChildren<eng::AudioSource>();
    shieldCont = root.GetComponentInChildren<ShieldController>();
    weaponCont = root.GetComponentInChildren<WeaponController>();
    swordParticles.clear();
    trail.Reset();
    if (weaponCont) {
        std::vector<eng::ParticleSystem*> systems;
        weaponCont->object().GetComponentsInChildren(systems, true);
        for (eng::ParticleSystem* p : systems) swordParticles.emplace_back(p);
        trail = weaponCont->object().GetComponentInChildren<eng::TrailRenderer>(true);
    }
    challengeCont = world().FindObjectOfType<ChallengeController>();
    if (shieldCont) shieldCont->maxDamage = shieldHitBase - shieldHitDrop * timeFactor;
    isShadowAbilityActive = abilityIndex == ability::Shadow;
    EnemyController::Init();
}

void Enemy_knight::CheckAbility(bool onEscape) {
    EnemyController::CheckAbility(onEscape);
    isShadowAbilityActive = abilityIndex == ability::Shadow;
}

void Enemy_knight::Attack() {
    // The attack animation does the work: it calls the wind-up and then the dash.
}

void Enemy_knight::AnimatorUses(eng::AnimatorNames& names) const {
    EnemyController::AnimatorUses(names);
    names.events = {"PreparetoAttack", "StartAttack"};
}

void Enemy_knight::OnAnimationEvent(std::string_view name) {
    if (name == "PreparetoAttack") {
        PreparetoAttack();
    } else if (name == "StartAttack") {
        StartRoutine(StartAttack());
    }
}

void Enemy_knight::PreparetoAttack() {
    if (isHit || gameOver) return;
    canKnightAttack = true;
    const float speed = WindUpSpeed(timeFactor);
    if (anim) anim->speed = speed;
    if (rotateTowards) rotateTowards->SetIsRotating(true);
    if (audioSource) {
        audioSource->pitch = speed;
        audioSource->Play();
    }
}

eng::Routine Enemy_knight::StartAttack() {
    if (!canKnightAttack || gameOver || isHit) co_return;
    eng::Object* target = PlayerObject();
    if (!target) co_return;

    hasFirstAttacked = true;
    canRun = false;
    if (shieldCont) shieldCont->isImmortal = true;
    if (audioCont && attackSound) audioCont->PlaySound(attackSound);
    if (weaponCont) weaponCont->canAttack = true;
    // The dash: on the knight's own layer, through the player.
    object().SetLayer(layer::kDash);

    JumpOnPlayer(DashForce(timeFactor), true, false);
    if (rig) rig->SetGravityScale(0);
    hasAttacked = true;

    const eng::Vec2 start = (target->transform().position() - transform().position()).xy();
    eng::Vec2 diff = start;
    for (std::size_t i = 0; i < swordParticles.size() && i < 2; ++i)
        if (swordParticles[i]) swordParticles[i]->Play();
    if (trail) trail->emitting = true;
    if (rotateTowards) rotateTowards->SetIsRotating(false);

    // Until the knight has passed the player on either axis.
    float stalled = 0;
    while (Positive(diff.x) == Positive(start.x) && Positive(diff.y) == Positive(start.y) && !gameOver &&
           !isHit && stalled < dashStallTime) {
        target = PlayerObject();
        if (!target) break;
        diff = (target->transform().position() - transform().position()).xy();
        co_await eng::NextFrame();
        stalled = rig && rig->speed() < dashStallSpeed ? stalled + world().clock().deltaTime() : 0;
    }

    if (weaponCont) weaponCont->canAttack = false;
    canKnightAttack = false;
    if (rig) {
        rig->SetGravityScale(1);
        // A knight struck down mid-dash falls as it is; a stopped one has no direction to keep.
        if (!isHit && stalled < dashStallTime) rig->SetVelocity(rig->velocity().Normalized() * dashEndSpeed);
    }
    for (std::size_t i = 0; i < swordParticles.size() && i < 2; ++i)
        if (swordParticles[i]) swordParticles[i]->Stop();
    // A dash along the floor never leaves it, so no new touch would tell that it landed.
    if (floorContacts_ > 0) Land();
    co_await eng::Seconds(dashAfterglow);
    if (shieldCont) shieldCont->isImmortal = false;
    if (trail) trail->emitting = false;
}

void Enemy_knight::GroundCollision() {
    EnemyController::GroundCollision();
    if (hasAttacked) Land();
}

void Enemy_knight::OnCollisionEnter(const eng::Collision& collision) {
    EnemyController::OnCollisionEnter(collision);
    if (!IsFloor(collision)) return;
    ++floorContacts_;
    // Balconies and tower tops end a dash as the ground does.
    if (collision.other->CompareTag("Platform") && hasAttacked) Land();
}

void Enemy_knight::OnCollisionExit(const eng::Collision& collision) {
    EnemyController::OnCollisionExit(collision);
    if (IsFloor(collision) && floorContacts_ > 0) --floorContacts_;
}

void Enemy_knight::Land() {
    if (!hasAttacked || isHit) return;
    canRun = true;
    hasAttacked = false;
    if (anim) {
        anim->SetTrigger("Run");
        anim->speed = 1;
    }
    StartRoutine(WaitToRun());
    AddSortingOrder(-kDashSortingRaise);
}

eng::Routine Enemy_knight::WaitToRun() {
    co_await eng::Seconds(landingWait);
    if (isHit) co_return;
    if (rotateHelper) rotateHelper->transform().SetLocalEulerAngles({0, 0, kPivotRestAngle});
    RunSomewhere();
}

void Enemy_knight::PlayerCollision(eng::Vec3 collisionDirection) {
    const bool firstHit = !isHit;
    EnemyController::PlayerCollision(collisionDirection);
    // Only the smash that kills it turns it into a shadow, never a touch on its body later.
    if (!isShadowAbilityActive || !firstHit) return;
    // Without the shadow's template the knight falls as an ordinary body.
    if (!shadowAbilityDebris) return;
    world().Instantiate(*shadowAbilityDebris, transform().position(), eng::Quat{});
    world().Destroy(&object());
}

void Enemy_knight::ShieldBroken(eng::Vec3 direction) {
    PlayerCollision(direction);
}

eng::Routine Enemy_knight::Die() {
    // Counted once: blasts and weapons start the death again on a body still lying there.
    if (!hasFirstAttacked && !isDead && challengeCont) challengeCont->KnightKilledPlus();
    return EnemyController::Die();
}

void Enemy_knight::DumpState(nlohmann::json& out) const {
    out["hasFirstAttacked"] = hasFirstAttacked;
}
