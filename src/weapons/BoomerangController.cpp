/*
 * Runs a thrown weapon through flight, return and catch, or through a hunt for enemies.
 * TriggeredShoot launches it and starts TurnBack, which waits until the player is passed and then
 * pulls it home; contacts in OnTriggerEnter hurt the player, lead to Catch, or kill during a hunt.
 * The routines and the contact handler talk through flags: isConnected or isDropped ends TurnBack,
 * canConnect permits the catch, and isAbilityActive makes contacts deadly to enemies.
 */
#include "weapons/BoomerangController.h"

#include <vector>

#include "arena/PhysicsLayers.h"
#include "arena/SpawnController.h"
#include "audio/AudioController.h"
#include "effects/Rotator.h"
#include "enemies/EnemyController.h"
#include "enemies/Enemy_boomerang.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/TrailRenderer.h"
#include "player/PlayerController.h"
#include "weapons/ProjectileDump.h"

namespace {

const bool kRegistered = eng::RegisterComponent<BoomerangController>("BoomerangController");

bool Positive(float v) {
    return v >= 0;
}

/// The enemy on `o`, if `o` is an enemy that is not dead yet.
EnemyController* LivingEnemy(eng::Object* o) {
    EnemyController* e = o ? o->GetComponent<EnemyController>() : nullptr;
    return e && !e->GetIsDead() ? e : nullptr;
}

}  // namespace

void BoomerangController::Settings(eng::SettingsVisitor& s) {
    WeaponController::Settings(s);
    s("abilityShield", abilityShield);
    s("rotator", rotator);
    s("huntSpeed", huntSpeed);
    s("huntMaxKills", huntMaxKills);
    s("huntPickTime", huntPickTime);
    s("huntChaseTime", huntChaseTime);
    s("huntTrailColor", huntTrailColor);
}

void BoomerangController::Awake() {
    audioSource = GetComponent<eng::AudioSource>();
    defaultPos = transform().localPosition();
    defaultRot = transform().localRotation();
    WeaponController::Awake();
    defaultParent = object().parent();
    isConnected = true;
    // The thrower is found through the root, so this must run while the boomerang still hangs from
    // him.
    enemyCont = object().Root()->GetComponent<Enemy_boomerang>();
    enemy = enemyCont ? &enemyCont->object() : nullptr;
    enemiesKilled = 0;
    if (abilityShield) abilityShield->SetActive(false);
    ProjectileDump::EnsureIn(world());
}

// A sign change on either axis is enough: from (5, 0) to (3, -0.1) counts as passed, although x
// has not changed sign.
bool BoomerangController::HasPassed(eng::Vec2 start, eng::Vec2 now) {
    return Positive(now.x) != Positive(start.x) || Positive(now.y) != Positive(start.y);
}

void BoomerangController::TriggeredShoot(float shootPower, bool effectedByGravity, bool staysOnLayer,
                                         eng::Vec3 targetPos) {
    if (audioSource) audioSource->Play();
    // The given target serves only when there is no player.
    const eng::Vec3 at = player ? player->transform().position() : targetPos;
    WeaponController::TriggeredShoot(shootPower, effectedByGravity, staysOnLayer, at);
    ++throws;
    StartRoutine(TurnBack());
}

eng::Routine BoomerangController::TurnBack() {
    object().SetLayer(layer::kFlyingBoomerang);
    if (rotator) rotator->SetEnabled(true);
    isConnected = false;
    auto toPlayer = [this]() { return (player->transform().position() - transform().position()).xy(); };
    if (player) {
        const eng::Vec2 start = toPlayer();
        eng::Vec2 diff = start;
        // The player is tested again after each frame's wait, because toPlayer dereferences the
        // handle. Without a player the pull home starts at once.
        while (!HasPassed(start, diff) && !isDropped && player) {
            diff = toPlayer();
            co_await eng::NextFrame();
        }
    }
    // Set only now, so that touching the thrower on the way out is not a catch.
    canConnect = true;
    // Ends on a catch, a drop, the start of a hunt or the loss of the thrower. The force equals
    // the offset: a thrower 30 units left and 4 up gives (-30, 4).
    while (!isConnected && !isDropped && enemy) {
        // The pull grows with the distance, so it swings back like a thrown boomerang.
        if (world().clock().timeScale() > 0 && rig)
            rig->AddForce((enemy->transform().position() - transform().position()).xy());
        co_await eng::NextFrame();
    }
    // A hunt keeps the whirr it started.
    if (audioSource && !isAbilityActive) audioSource->Stop();
}

void BoomerangController::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTagOrBody("Player")) {
        if (canAttack) {
            if (audioCont && impactSound) audioCont->PlaySound(impactSound);
            // Cleared at the first hit, so touching the player again in this flight does no more
            // damage.
            canAttack = false;
            if (playerCont) playerCont->LifeLoss(damage, ID);
        }
    } else if (eng::Object* root = other.object().Root();
               enemy && root == enemy.get() && canConnect && enemyCont && enemyCont->GetCanConnect()) {
        Catch();
    }
    if (!isAbilityActive) return;
    eng::Object* root = other.object().Root();
    if (!root->CompareTag("Enemy")) return;
    if (EnemyController* e = LivingEnemy(root)) {
        e->TriggerDie();
        ++enemiesKilled;
    }
}

// The caller has already checked enemyCont, which is used here without a test. Setting isConnected
// ends the pull in TurnBack.
void BoomerangController::Catch() {
    canConnect = false;
    isConnected = true;
    if (rotator) {
        rotator->SetEnabled(false);
        rotator->transform().SetLocalRotation(eng::Quat{});
    }
    if (rig) {
        rig->SetVelocity({0, 0});
        rig->SetAngularVelocity(0);
        // Held again: it rides the hand as it did before the throw.
        rig->SetBodyType(eng::BodyType2D::Kinematic);
    }
    enemyCont->SetIsConnected(true);
    object().SetParent(defaultParent.get(), false);
    // The saved pose is relative to the hand, so it is set after the parent.
    transform().SetLocalPosition(defaultPos);
    transform().SetLocalRotation(defaultRot);
    object().SetLayer(layer::kCaughtBoomerang);
    SetTrailsEmitting(false);
    ++catches;
}

void BoomerangController::Drop(bool withVelocity) {
    // Stops TurnBack from pulling. This flag is separate from the dropped_ guard in
    // GadgetController, so a hunt can set it early and still call Drop at its end.
    isDropped = true;
    WeaponController::Drop(withVelocity);
    if (audioSource) {
        audioSource->Stop();
        audioSource->volume = 0;
    }
    SetTrailsEmitting(false);
}

void BoomerangController::SetTrailsColor(eng::Color c) {
    std::vector<eng::TrailRenderer*> trails;
    object().GetComponentsInChildren(trails, true);
    for (eng::TrailRenderer* t : trails) t->startColor = c;
}

eng::Routine BoomerangController::StartAbility() {
    if (abilityShield) abilityShield->SetActive(true);
    object().SetLayer(layer::kFlyingBoomerang);
    canAttack = false;
    isDropped = true;
    isAbilityActive = true;
    SetTrailsColor(huntTrailColor);
    if (audioSource) audioSource->Play();
    // Counts chase time over the whole hunt and is not reset per target. With the defaults, a
    // target picked at 9 s is chased until 15 s at the latest.
    float time = 0;
    eng::Ref<eng::Object> target = spawnCont ? spawnCont->GetRandomEnemy() : nullptr;
    for (;;) {
        // The limits are tested only between targets, so enemies struck on the way can take the
        // kills past huntMaxKills.
        if (!target || enemiesKilled >= huntMaxKills || time >= huntPickTime) {
            if (abilityShield) abilityShield->SetActive(false);
            Drop(false);
            co_return;
        }
        while (LivingEnemy(target.get()) && time < huntChaseTime) {
            const eng::Vec2 d = (target->transform().position() - transform().position()).xy();
            // Steers anew each frame at constant speed: an offset of (30, 40) at speed 200 gives
            // (120, 160).
            if (rig) rig->SetVelocity(d.Normalized() * huntSpeed);
            time += world().clock().deltaTime();
            co_await eng::NextFrame();
        }
        target = spawnCont ? spawnCont->GetRandomEnemy() : nullptr;
        co_await eng::NextFrame();
    }
}
