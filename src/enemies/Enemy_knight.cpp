#include "enemies/Enemy_knight.h"

#include <vector>

#include "audio/AudioController.h"
#include "platform/Object.h"
#include "platform/Resources.h"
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
#include "weapons/ShieldController.h"
#include "weapons/WeaponController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_knight>("Enemy_knight");

// The dash: on the knight's own layer, through the player.
constexpr int kDashLayer = 13;
// Speed the knight keeps, along its flight, once it has passed the player.
constexpr float kDashEndSpeed = 100;
// How long the shield stays immune and the trail glows after the dash.
constexpr float kDashAfterglow = 0.5f;
// Before the knight runs again after landing.
constexpr float kLandingWait = 0.5f;
// The aiming pivot's rest angle after a dash.
constexpr float kPivotRestAngle = 45;
// A dash that makes less headway than this (units/s) for this long (game s) is stopped by
// something it cannot pass, such as a balcony between it and the player above: it ends there.
constexpr float kDashStallSpeed = 1;
constexpr float kDashStallTime = 0.1f;
// A dash raises the knight's sprites in front of the others; landing lowers them again.
constexpr int kDashSortingRaise = 10;
// Shield life lost by a full hit: 50 at the start of a run, 25 at full difficulty.
constexpr float kShieldHitBase = 50;
constexpr float kShieldHitDrop = 25;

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
}

void Enemy_knight::Init() {
    eng::Object& root = object();
    rotateHelper = root.Find("TestBody_Body/RotateHelper");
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
    if (shieldCont) shieldCont->maxDamage = kShieldHitBase - kShieldHitDrop * timeFactor;
    isShadowAbilityActive = abilityIndex == 9;
    EnemyController::Init();
}

void Enemy_knight::CheckAbility(bool onEscape) {
    EnemyController::CheckAbility(onEscape);
    isShadowAbilityActive = abilityIndex == 9;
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
    object().SetLayer(kDashLayer);

    JumpOnPlayer(DashForce(timeFactor), true, false);
    if (rig) rig->SetGravityScale(0);
    hasAttacked = true;

    const eng::Vec2 start = (target->transform().position() - transform().position()).xy();
    eng::Vec2 diff = start;
    for (std::size_t i = 0; i < swordParticles.size() && i < 2; ++i)
        if (swordParticles[i]) swordParticles[i]->Play();
    if (trail) trail->emitting = true;

    // Until the knight has passed the player on either axis.
    float stalled = 0;
    while (Positive(diff.x) == Positive(start.x) && Positive(diff.y) == Positive(start.y) && !gameOver &&
           !isHit && stalled < kDashStallTime) {
        target = PlayerObject();
        if (!target) break;
        diff = (target->transform().position() - transform().position()).xy();
        co_await eng::NextFrame();
        stalled = rig && rig->speed() < kDashStallSpeed ? stalled + world().clock().deltaTime() : 0;
    }

    if (weaponCont) weaponCont->canAttack = false;
    canKnightAttack = false;
    if (rig) {
        rig->SetGravityScale(1);
        // A knight struck down mid-dash falls as it is; a stopped one has no direction to keep.
        if (!isHit && stalled < kDashStallTime)
            rig->SetVelocity(rig->velocity().Normalized() * kDashEndSpeed);
    }
    for (std::size_t i = 0; i < swordParticles.size() && i < 2; ++i)
        if (swordParticles[i]) swordParticles[i]->Stop();
    // A dash along the floor never leaves it, so no new touch would tell that it landed.
    if (floorContacts_ > 0) Land();
    co_await eng::Seconds(kDashAfterglow);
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
    co_await eng::Seconds(kLandingWait);
    if (isHit) co_return;
    if (rotateHelper) rotateHelper->transform().SetLocalEulerAngles({0, 0, kPivotRestAngle});
    RunSomewhere();
}

void Enemy_knight::PlayerCollision(eng::Vec3 collisionDirection) {
    const bool firstHit = !isHit;
    EnemyController::PlayerCollision(collisionDirection);
    // Only the smash that kills it turns it into a shadow, never a touch on its body later.
    if (!isShadowAbilityActive || !firstHit) return;
    const eng::Template* shadow = world().resources().Get<eng::Template>(kShadowTemplate);
    // Without the shadow's template the knight falls as an ordinary body.
    if (!shadow) return;
    world().Instantiate(*shadow, transform().position(), eng::Quat{});
    world().Destroy(&object());
}

void Enemy_knight::ShieldBroken(eng::Vec3 direction) {
    PlayerCollision(direction);
}
