#include "enemies/Enemy_stealth.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "arena/PhysicsLayers.h"
#include "arena/SpawnController.h"
#include "effects/RotateTowards.h"
#include "enemies/ConnectingLimbController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "player/PlayerController.h"
#include "progression/ChallengeController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_stealth>("Enemy_stealth");

// A missed leap raises the sprites once more on landing (the leap already raised them).
constexpr int kLandingSortingRaise = 10;

eng::Vec3 Direction(const eng::RigidBody2D* body) {
    if (!body) return {};
    const eng::Vec2 d = body->velocity().Normalized();
    return {d.x, d.y, 0};
}

}  // namespace

void Enemy_stealth::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("breakingVelocityBase", breakingVelocityBase);
    s("breakingVelocityGain", breakingVelocityGain);
    s("damage", damage);
    s("stab", stab);
    s("fadeSound", fadeSound);
    s("isNoble", isNoble);
    s("visibleTime", visibleTime);
    s("visibleDrop", visibleDrop);
    s("hiddenTime", hiddenTime);
    s("hiddenGain", hiddenGain);
    s("fadeTime", fadeTime);
    s("leapForce", leapForce);
    s("landingWait", landingWait);
    s("gripSettleTime", gripSettleTime);
}

void Enemy_stealth::Init() {
    eng::Object& root = object();
    challengeCont = world().FindObjectOfType<ChallengeController>();
    limb = root.GetComponentInChildren<ConnectingLimbController>(true);
    limbCont = limb;
    rotateTowards = root.GetComponentInChildren<RotateTowards>(true);
    // The hand's animator is the first one below the body; the root's own drives the limbs.
    handAnim.Reset();
    std::vector<eng::Animator*> animators;
    root.GetComponentsInChildren(animators, true);
    for (eng::Animator* a : animators)
        if (&a->object() != &root) {
            handAnim = a;
            break;
        }
    if (handAnim) handAnim->SetEnabled(false);
    // A noble below the second floor climbs first. Decided before the base start-up makes its
    // movement decision, so only the run to the ladder starts (a chase beside it would steer
    // the other way every frame).
    const auto* spawner = world().FindObjectOfType<SpawnController>();
    const float secondFloor =
        spawner ? spawner->GetSecondFloorHeight() : SpawnController::kDefaultSecondFloorHeight;
    if (isNoble && transform().position().y < secondFloor) toLadder = true;

    EnemyController::Init();

    playerRig.Reset();
    playerCont.Reset();
    if (eng::Object* p = PlayerObject()) {
        playerRig = p->GetComponent<eng::RigidBody2D>();
        playerCont = p->GetComponent<PlayerController>();
    }
    if (anim) anim->SetTrigger("Run");
    // The grip's hinge ties the player: the ragdoll must never switch it on.
    if (limb && limb->GetJoint()) {
        const eng::HingeJoint2D* grip = limb->GetJoint();
        joints.erase(std::remove_if(joints.begin(), joints.end(),
                                    [grip](const eng::Ref<eng::HingeJoint2D>& j) { return j.get() == grip; }),
                     joints.end());
    }
    if (!isNoble) StartRoutine(Fade());
    minBreakingVelocity = breakingVelocityBase + breakingVelocityGain * timeFactor;
    if (rotateTowards) rotateTowards->SetIsRotating(false);
}

// ---------------------------------------------------------------------------------------------
// The invisibility cycle

eng::Routine Enemy_stealth::Fade() {
    bool faded = false;
    while (!isHit) {
        co_await WaitUnlessHit(visibleTime - visibleDrop * timeFactor);
        if (isHit) break;
        Vanish(false);
        faded = true;
        PlaySound(fadeSound);
        co_await WaitUnlessHit(fadeTime);
        if (isHit) break;
        isInvisible = true;
        co_await WaitUnlessHit(hiddenTime + hiddenGain * timeFactor);
        if (isHit) break;
        Vanish(true);
        co_await WaitUnlessHit(fadeTime);
        faded = false;
        isInvisible = false;
    }
    if (faded) {
        isInvisible = false;
        Vanish(true);
    }
}

// Each wait of the cycle is watched frame by frame: a body hit in the middle of it shows itself at
// once instead of lying invisible, or fading in after its death has faded it out.
eng::Routine Enemy_stealth::WaitUnlessHit(float seconds) {
    for (float t = 0; t < seconds && !isHit; t += world().clock().deltaTime()) co_await eng::NextFrame();
}

// ---------------------------------------------------------------------------------------------
// The leap and the grip

void Enemy_stealth::Attack() {
    if (anim) anim->speed = timeFactor + 1;
    Leap();
}

void Enemy_stealth::Leap() {
    canRun = false;
    hasAttacked = true;
    // Immune in the air: a touch now starts the grip instead of a kill.
    isImmortal = true;
    JumpOnPlayer(leapForce, false, true);
    canConnect = true;
}

void Enemy_stealth::OnCollisionEnter(const eng::Collision& collision) {
    if (!collision.other) return;
    const eng::Object& other = *collision.other;
    if (other.CompareTag("Ground")) {
        GroundCollision();
        return;
    }
    const bool scenery = other.CompareTag("Wall") || other.CompareTag("Platform");
    if (scenery && connected) {
        collided = true;
        return;
    }
    // A missed leap that comes down on a balcony or a tower top lands there as on the ground;
    // otherwise it would stay immune and never run again.
    if (other.CompareTag("Platform") && hasAttacked && !isHit) {
        Land();
        return;
    }
    if (!other.CompareTag("Player")) return;
    if (collision.otherBody && collision.otherBody->speed() > minPushingForce && !isImmortal && !isHit) {
        PlayerCollision(Direction(collision.otherBody));
    } else {
        TryHoldOn();
    }
}

void Enemy_stealth::OnTriggerEnter(eng::Collider& other) {
    // The side walls' openings (the gate, the gallery's way in) let the runners through, and a
    // clinging body hangs at the gate's height; the wall's face still scrapes it off.
    if (connected && other.object().CompareTag("Wall")) collided = true;
}

void Enemy_stealth::OnCollisionStay(const eng::Collision& collision) {
    // A leap from the gallery meets the body while still passing down through the floor; the
    // grip takes hold once it is through, if it still touches him.
    if (collision.other && collision.other->CompareTag("Player")) TryHoldOn();
}

void Enemy_stealth::TryHoldOn() {
    if (!hasAttacked || !canConnect || connected || isHit) return;
    // The grip's layer meets the floors: taken inside one, the floor would scrape it off at once.
    if (InsidePlatform()) return;
    StartRoutine(HoldOn());
}

bool Enemy_stealth::InsidePlatform() {
    const auto* box = object().GetComponent<eng::BoxCollider2D>();
    if (!box) return false;
    // The upright leaper's box, sampled by circles of its half width from foot to head.
    const eng::Vec2 size = box->size();
    const float r = size.x / 2;
    const eng::Vec2 centre = transform().position().xy() + box->offset();
    eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(world());
    for (float dy = -(size.y / 2 - r); dy <= size.y / 2 - r + 1e-3f; dy += r)
        for (eng::Collider* c :
             physics.OverlapCircleAll({centre.x, centre.y + dy}, r, eng::kAllLayers, false))
            if (c->CompareTagOrBody("Platform")) return true;
    return false;
}

eng::Routine Enemy_stealth::HoldOn() {
    if (rotateTowards) rotateTowards->SetIsRotating(true);
    connected = true;
    object().SetLayer(layer::kEscaped);
    if (limb) limb->ChangeConnection(true);
    Ragdoll();
    if (handAnim) handAnim->SetEnabled(true);

    // Held until a fast move tears it off or the scenery scrapes it off; a body killed by
    // something else, or a player who is gone, ends the grip too.
    // The hand takes hold at the body's pace, so the leap's momentum does not yank him; and the
    // bump of the landing leap is not read as a shake for the first gripSettleTime.
    if (const eng::RigidBody2D* body = playerRig.get())
        for (auto& r : rigs)
            if (r) r->SetVelocity(body->velocity());
    for (float held = 0;; held += world().clock().deltaTime()) {
        co_await eng::NextFrame();
        const eng::RigidBody2D* body = playerRig.get();
        if (collided || isHit || !body) break;
        if (held >= gripSettleTime && body->speed() >= BreakingSpeed()) break;
    }

    if (rotateTowards) rotateTowards->SetIsRotating(false);
    canConnect = false;
    collided = false;
    isImmortal = false;
    // Let go before the death so the falling body never drags the player.
    if (limb) limb->ChangeConnection(false);
    if (handAnim) handAnim->SetEnabled(false);
    connected = false;
    PlayerCollision(Direction(playerRig.get()));
}

void Enemy_stealth::HurtPlayer() {
    if (!connected || isHit) return;
    if (playerCont) playerCont->LifeLoss(damage, ID);
    PlaySound(stab);
}

// ---------------------------------------------------------------------------------------------
// Landing and the smash

void Enemy_stealth::GroundCollision() {
    EnemyController::GroundCollision();
    if (connected) {
        collided = true;  // the ground scrapes a clinging enemy off
        return;
    }
    if (hasAttacked && !isHit) Land();
}

void Enemy_stealth::Land() {
    AddSortingOrder(kLandingSortingRaise);
    isImmortal = false;
    hasAttacked = false;
    canConnect = false;
    if (anim) {
        anim->SetTrigger("Run");
        anim->speed = 1;
    }
    // Up to the second floor when below it; one already there chases at once (with the ladder
    // flag set up there it would never move again).
    toLadder = transform().position().y < secondFloorHeight - secondFloorMargin;
    StartRoutine(WaitToRun());
}

eng::Routine Enemy_stealth::WaitToRun() {
    canRun = true;
    co_await eng::Seconds(landingWait);
    if (isHit) co_return;
    RunSomewhere();
}

void Enemy_stealth::PlayerCollision(eng::Vec3 collisionDirection) {
    const bool firstHit = !isHit;
    EnemyController::PlayerCollision(collisionDirection);
    // Counted once, for the smash that kills it.
    if (!firstHit || !isInvisible) return;
    if (challengeCont) challengeCont->NinjaKilledPlus();
    isInvisible = false;
    Vanish(true);
}

void Enemy_stealth::OnAnimationEvent(std::string_view name) {
    if (name == "ToRight") ToRight();
}

void Enemy_stealth::DumpState(nlohmann::json& out) const {
    out["connected"] = connected;
    out["isInvisible"] = isInvisible;
    out["canConnect"] = canConnect;
    out["isImmortal"] = isImmortal;
    out["hasAttacked"] = hasAttacked;
    out["minBreakingVelocity"] = minBreakingVelocity;
    out["attackRange"] = attackRange;
}
