#include "weapons/ArrowController.h"

#include <cmath>
#include <vector>

#include "arena/PhysicsLayers.h"
#include "audio/AudioController.h"
#include "enemies/Enemy_Archer.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "player/PlayerController.h"
#include "progression/ChallengeController.h"
#include "weapons/ProjectileDump.h"

namespace {

const bool kRegistered = eng::RegisterComponent<ArrowController>("ArrowController");

constexpr float kDegrees = 57.29578f;

}  // namespace

void ArrowController::Settings(eng::SettingsVisitor& s) {
    WeaponController::Settings(s);
    s("isNoble", isNoble);
    s("ricochetParticles", ricochetParticles);
    s("fanTrailColor", fanTrailColor);
    s("tipAngle", tipAngle);
    s("minTurnSpeed", minTurnSpeed);
    s("sparkShapeTurn", sparkShapeTurn);
    s("stuckLifetime", stuckLifetime);
}

void ArrowController::Awake() {
    ricochetAbility = kOrdinary;
    challengeCont = world().FindObjectOfType<ChallengeController>();
    WeaponController::Awake();
    ProjectileDump::EnsureIn(world());
}

void ArrowController::SetRicochetAbility(int value, Enemy_Archer* enemy) {
    ricochetAbility = value;
    parentEnemy = enemy;
}

void ArrowController::TriggeredShoot(float shootPower, bool effectedByGravity, bool staysOnLayer,
                                     eng::Vec3 targetPos) {
    WeaponController::TriggeredShoot(shootPower, effectedByGravity, staysOnLayer, targetPos);
    // The hand that drew it points it roughly; the flight points it exactly.
    PointAlongFlight();
    falling_ = rig && rig->gravityScale() != 0;
    // A fan arrow starts inside the body it leaves. At its speed it is out again within one
    // step, before the step's contacts are told, so it meets him here.
    // Only the fan is fast enough to jump over an enemy between two steps.
    if (rig) rig->SetBullet(ricochetAbility == kFan);
    if (ricochetAbility == kFan && player)
        if (auto* body = player->GetComponent<eng::Collider>();
            body && body->enabled() && body->OverlapPoint(transform().position().xy()))
            PlayerHit();
}

void ArrowController::FixedUpdate() {
    if (falling_) PointAlongFlight();
}

void ArrowController::PointAlongFlight() {
    if (!rig || rig->isKinematic()) return;
    const eng::Vec2 v = rig->velocity();
    if (v.Length() < minTurnSpeed) return;
    rig->SetAngularVelocity(0);
    rig->SetRotation(std::atan2(v.y, v.x) * kDegrees - tipAngle);
}

void ArrowController::PlayerHit() {
    if (!playerCont) return;
    if (ricochetAbility == kFan) {
        // A fan arrow leaving the body: it turns against the enemies and hurts nobody else.
        if (ricochetParticles) {
            eng::Object* sparks =
                world().Instantiate(*ricochetParticles, transform().position(), eng::Quat{});
            std::vector<eng::ParticleSystem*> systems;
            if (sparks) sparks->GetComponentsInChildren(systems, true);
            for (eng::ParticleSystem* p : systems) p->shapeRotation = transform().angle2D() + sparkShapeTurn;
        }
        hurtsEnemies = true;
        object().SetLayer(layer::kFanArrow);
        std::vector<eng::TrailRenderer*> trails;
        object().GetComponentsInChildren(trails, true);
        for (eng::TrailRenderer* t : trails) t->startColor = fanTrailColor;
        if (audioCont && impactSound) audioCont->PlaySound(impactSound);
        return;
    }
    if (ricochetAbility == kRicochet) {
        playerCont->ArrowAbility();
        if (Enemy_Archer* archer = parentEnemy.get()) archer->AbilityArrowPlus();
        world().Destroy(&object());
        return;
    }
    canAttack = false;
    falling_ = false;
    if (audioCont && impactSound) audioCont->PlaySound(impactSound);
    playerCont->LifeLoss(damage, ID);
    if (isSticking && player) {
        StickToPlayer();
        world().Destroy(&object(), stuckLifetime);
    }
    SetTrailsEmitting(false);
}

void ArrowController::OnTriggerExit(eng::Collider& other) {
    if (!other.CompareTagOrBody("LevelBoundary")) return;
    if (isNoble || !canAttack || ricochetAbility == kFan) return;
    // A contact ended by a change of body type is no way out: the arrow's shape is still inside.
    if (col && other.OverlapPoint(transform().TransformPoint({col->offset().x, col->offset().y, 0}).xy()))
        return;
    // Counted once: whatever the arrow leaves next, it is no longer in play.
    canAttack = false;
    if (ChallengeController* board = challengeCont.get()) board->MissedArrowPlus();
    if (ProjectileDump* dump = world().FindObjectOfType<ProjectileDump>(true)) ++dump->missedArrows;
}
