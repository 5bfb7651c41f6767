// Start-up, the movement decision, running, ladders, attacks, fleeing and fading. Hits, death
// and the ability effects are in EnemyControllerHits.cpp.
#include "enemies/EnemyController.h"

#include <cmath>

#include "arena/PhysicsLayers.h"
#include "arena/SpawnController.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "enemies/EnemyDump.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/Ability.h"
#include "weapons/GadgetController.h"

namespace {
// A turned enemy stands in front of the others; snapping to a ladder or an exit puts it back at 0.
constexpr float kTurnedDepth = 50;
// Within this many units of a destination counts as arrived.
constexpr float kArrival = 1;
}  // namespace

void EnemyController::AnimatorUses(eng::AnimatorNames& names) const {
    names.triggers = {"Run", "Climb", "Attack", "Escape"};
}

void EnemyController::Settings(eng::SettingsVisitor& s) {
    s("attackRange", attackRange);
    s("turnBeforeAttack", turnBeforeAttack);
    s("ID", ID);
    s("isTower", isTower);
    s("isSecondFloor", isSecondFloor);
    s("isOutOfScreen", isOutOfScreen);
    s("minPushingForce", minPushingForce);
    s("fireAbilitySound", fireAbilitySound);
    s("escapeScreams", escapeScreams);
    s("hitSounds", hitSounds);
    s("electricShockSound", electricShockSound);
    s("hitEffect", hitEffect);
    s("fireAbilityEffect", fireAbilityEffect);
    s("fireAbilityDebris", fireAbilityDebris);
    s("electricEffect", electricEffect);
    s("freezeEffect", freezeEffect);
    s("bodyCol", bodyCol);
    s("rotateHelper", rotateHelper);
    s("baseRunningSpeed", baseRunningSpeed);
    s("runningSpeedSpread", runningSpeedSpread);
    s("collisionPower", collisionPower);
    s("climbSpeed", climbSpeed);
    s("fireChance", fireChance);
    s("groundDrag", groundDrag);
    s("electricReach", electricReach);
    s("fireBlastRadius", fireBlastRadius);
    s("fireDebrisForce", fireDebrisForce);
    s("fireDebrisMin", fireDebrisMin);
    s("fireDebrisMax", fireDebrisMax);
    s("freezeDuration", freezeDuration);
}

void EnemyController::Awake() {
    EnemyDump::EnsureIn(world());
}

// Init runs once however often this is called; a repeat would start a second set of run and fade
// routines.
void EnemyController::Start() {
    if (initDone_) return;
    initDone_ = true;
    Init();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void EnemyController::Init() {
    canRun = true;
    rigs.clear();
    audioCont = world().FindObjectOfType<AudioController>();
    // The factor lies around 1: a spread of 0.2 gives 80% to 120% of the base speed.
    runningSpeed = baseRunningSpeed * world().random().Range(1 - runningSpeedSpread, 1 + runningSpeedSpread);

    std::vector<eng::RigidBody2D*> bodies;
    object().GetComponentsInChildren(bodies, true);
    // Bodies that carry a gadget are left out, so rigs holds the enemy's own parts.
    for (eng::RigidBody2D* b : bodies)
        if (!b->object().GetComponent<GadgetController>()) rigs.emplace_back(b);
    std::vector<eng::HingeJoint2D*> hinges;
    object().GetComponentsInChildren(hinges, true);
    joints.clear();
    for (eng::HingeJoint2D* j : hinges) joints.emplace_back(j);

    gameCont = world().FindObjectOfType<GameController>();
    spawnCont = world().FindObjectOfType<SpawnController>();
    // The arena's geometry and blast speed are the arena's data; a test without one gets the
    // arena's defaults.
    levelBoundary = spawnCont ? spawnCont->GetLevelBoundary() : SpawnController::kDefaultLevelBoundary;
    shockWaveSpeed = spawnCont ? spawnCont->GetShockWaveSpeed() : SpawnController::kDefaultShockWaveSpeed;
    // An ambient enemy starts without a player; Escape looks one up when it flees scared.
    if (!isAmbient) player = world().FindWithTag("Player");

    col = object().GetComponent<eng::Collider>();
    anim = object().GetComponent<eng::Animator>();
    rig = object().GetComponent<eng::RigidBody2D>();

    // This starts running at once, so the player, body, animator and boundary must have been found
    // by now.
    TasksBeforeStart();
    CheckAbility(false);
    freezeTime = 0;
    isElectricAbilityActive = abilityIndex == ability::Electric;
}

void EnemyController::TasksBeforeStart() {
    Vanish(true);
    isRunning = true;
    // Set only now, after the knight's shield has copied the value it had at creation.
    maxCollisionPower = collisionPower;
    // Both values must be set before RunSomewhere, which compares the enemy's height with them
    // when it is bound for a ladder.
    secondFloorHeight =
        spawnCont ? spawnCont->GetSecondFloorHeight() : SpawnController::kDefaultSecondFloorHeight;
    secondFloorMargin =
        spawnCont ? spawnCont->GetSecondFloorMargin() : SpawnController::kDefaultSecondFloorMargin;
    RunSomewhere();
    StartRoutine(StartWait());
}

// Attacks are held back for the first second. An enemy that reaches the player sooner waits in
// CantAttack until the flag is set.
eng::Routine EnemyController::StartWait() {
    co_await eng::Seconds(1);
    canAttack = true;
}

// The draw is a whole number from 0 to 99, so fireChance is a percentage: at 30, the draws 70 to
// 99 pass. With onEscape set nothing is rolled.
void EnemyController::CheckAbility(bool onEscape) {
    if (!onEscape && abilityIndex == ability::Fire && world().random().Range(0, 100) >= 100 - fireChance)
        FireAbility();
}

void EnemyController::FireAbility() {
    SetTint({1, 0, 0, 1});
    isFireAbilityActive = true;
    if (fireAbilityEffect)
        fireAbilityMarker = world().Instantiate(
            *fireAbilityEffect, transform().position() + eng::Vec3{0, 15, 0}, eng::Quat{}, &object());
}

// ---------------------------------------------------------------------------------------------
// Where to run

void EnemyController::RunSomewhere() {
    // A hit enemy's movement is over: a corpse neither runs, flees nor screams.
    if (!canRun || isHit) return;
    // The order of the tests below is the priority: ladder, ambient behaviour, fleeing, another
    // destination, and last the player. A fleeing enemy that still has toLadder set climbs first,
    // and ClimbLadder then calls back here to let it flee.
    if (anim) anim->SetTrigger("Run");
    isRunning = true;
    if (toLadder) {
        // No climb starts from within the margin of the upper floor or above it: with the floor at
        // 100 and a margin of 10, an enemy at 95 stays off the ladder.
        if (transform().position().y < secondFloorHeight - secondFloorMargin) StartRoutine(RunToLadder());
        return;
    }
    if (isAmbient) {
        if (isEscaping) {
            Escape(true);
        } else {
            // The goal is on the other side of x = 0, five times as far out: from -40 it runs to
            // 200.
            otherDestination = -5 * transform().position().x;
            StartRoutine(RunSomewhereElse(false));
        }
        return;
    }
    if (isEscaping)
        Escape(false);
    else if (toSomewhereElse)
        StartRoutine(RunSomewhereElse(true));
    else
        StartRoutine(RunToPlayer());
}

// Sets the velocity outright, with no vertical part, so it has to be called every frame of a run.
// It turns the enemy only when its facing disagrees with the direction; an x equal to its own
// counts as right.
void EnemyController::Run(float x) {
    const float d = x < transform().position().x ? -1.f : 1.f;
    if (rig) rig->SetVelocity({d * runningSpeed, 0});
    if ((d > 0 && toLeft) || (d < 0 && !toLeft)) Turn(true);
}

// The flag and the half turn about y must change together, since Run and TurnAtPlayer judge the
// facing by toLeft alone.
void EnemyController::Turn(bool withDepth) {
    toLeft = !toLeft;
    transform().Rotate({0, 180, 0});
    if (withDepth) SetRootDepth(kTurnedDepth);
}

void EnemyController::SetRootDepth(float z) {
    eng::Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, z});
}

eng::Object* EnemyController::PlayerObject() const {
    return player.get();
}

// Chases until the player is within attackRange horizontally, but never ends the chase for range
// while the enemy is outside the level boundary. With a range of 30 and a boundary of 250, an
// enemy at 260 keeps running to 250 even if the player is at 255.
eng::Routine EnemyController::RunToPlayer() {
    eng::Object* first = PlayerObject();
    if (!first) co_return;  // nobody to chase, nobody to attack
    eng::Vec2 diff = first->transform().position().xy() - transform().position().xy();
    for (;;) {
        // Fetched again each frame, because the player may be gone after a wait.
        eng::Object* p = PlayerObject();
        const bool outside = std::fabs(transform().position().x) > levelBoundary;
        if (isHit || !isRunning || !p || !(std::fabs(diff.x) > static_cast<float>(attackRange) || outside))
            break;
        const eng::Vec3 target = p->transform().position();
        diff = target.xy() - transform().position().xy();
        Run(eng::Clamp(target.x, -levelBoundary, levelBoundary));
        co_await eng::NextFrame();
    }
    // The loop also ends on a hit, a stop or a missing player, so the range is tested again before
    // attacking.
    if (!isHit && std::fabs(diff.x) <= static_cast<float>(attackRange)) {
        TriggerAttack();
        if (turnBeforeAttack) StartRoutine(TurnAtPlayer());
    }
}

// Reads otherDestination anew each frame, so a change made during the run redirects it. Arrival
// within kArrival stops the enemy and, if asked, starts the attack; a hit or a stop from elsewhere
// ends the run without either.
eng::Routine EnemyController::RunSomewhereElse(bool attackWhenReached) {
    float diff = otherDestination - transform().position().x;
    while (std::fabs(diff) > kArrival && !isHit && isRunning) {
        diff = otherDestination - transform().position().x;
        Run(otherDestination);
        co_await eng::NextFrame();
    }
    if (!isHit && std::fabs(diff) <= kArrival) {
        Stop();
        if (attackWhenReached) TriggerAttack();
    }
    co_await eng::NextFrame();
}

eng::Routine EnemyController::RunToLadder() {
    if (!spawnCont) co_return;
    // The ladder is picked once, from where the run begins, and kept for the whole run.
    const float ladder = spawnCont->GetClosestLadder(transform().position().x);
    float diff = std::fabs(ladder - transform().position().x);
    while (diff > kArrival && !isHit && isRunning) {
        Run(ladder);
        diff = std::fabs(ladder - transform().position().x);
        co_await eng::NextFrame();
    }
    if (diff <= kArrival && !isHit) {
        Stop();
        // The run may end up to a unit to the side, and the climb goes straight up, so x is set
        // exactly onto the ladder first.
        transform().SetPosition({ladder, transform().position().y, 0});
        StartRoutine(ClimbLadder());
    }
}

eng::Routine EnemyController::ClimbLadder() {
    if (anim) {
        anim->ResetTrigger("Run");
        anim->SetTrigger("Climb");
    }
    object().SetLayer(layer::kClimbing);
    // Climbs to the full floor height, without the margin that RunSomewhere allows.
    const float target = spawnCont ? spawnCont->GetSecondFloorHeight() : secondFloorHeight;
    while (transform().position().y < target) {
        // A move of its own that took over (a bomber's lit fuse) lets go of the ladder.
        if (isHit || !canRun) co_return;
        // Renewed each frame, so that gravity or a push does not wear the climb down.
        if (rig) rig->SetVelocity({0, climbSpeed});
        co_await eng::NextFrame();
    }
    if (isHit) co_return;
    if (anim) {
        anim->ResetTrigger("Climb");
        anim->SetTrigger("Run");
    }
    Stop();
    object().SetLayer(layer::kEscaped);
    // Must be cleared before the call below: RunSomewhere would otherwise take the ladder branch
    // again, find the enemy already up and leave it standing.
    toLadder = false;
    RunSomewhere();
}

// Keeps the enemy facing the player from the start of an attack until hasAttacked is set, or until
// it flees, is hit or loses the player. At equal x it keeps its facing.
eng::Routine EnemyController::TurnAtPlayer() {
    hasAttacked = false;
    for (;;) {
        eng::Object* p = PlayerObject();
        if (isEscaping || isHit || hasAttacked || !p) co_return;
        const float px = p->transform().position().x, x = transform().position().x;
        if (px > x && toLeft)
            Turn(true);
        else if (px < x && !toLeft)
            Turn(false);
        co_await eng::NextFrame();
    }
}

// ---------------------------------------------------------------------------------------------
// Attacks and leaps

void EnemyController::TriggerAttack() {
    // Too early to attack: CantAttack takes over and calls back here once canAttack is set, so the
    // animation and Attack start together.
    if (!canAttack) {
        StartRoutine(CantAttack());
        return;
    }
    if (anim) {
        anim->ResetTrigger("Run");
        anim->SetTrigger("Attack");
    }
    Attack();
}

eng::Routine EnemyController::CantAttack() {
    for (;;) {
        // An enemy hit while it waited does not attack afterwards.
        if (isHit) co_return;
        if (canAttack) {
            TriggerAttack();
            co_return;
        }
        co_await eng::NextFrame();
    }
}

// Holds the enemy in place while the player is within attackRange, then sends it running once
// canAttack is set. While canAttack is still false the range is tested again each frame, so a
// player who steps back in holds it again. A finished game or a missing player ends the hold.
eng::Routine EnemyController::WaitToRunAgain() {
    for (;;) {
        eng::Object* p = PlayerObject();
        while (!gameOver && p &&
               std::fabs(p->transform().position().x - transform().position().x) <=
                   static_cast<float>(attackRange)) {
            co_await eng::NextFrame();
            p = PlayerObject();
        }
        if (isHit) co_return;
        if (canAttack) {
            RunSomewhere();
            co_return;
        }
        co_await eng::NextFrame();
    }
}

void EnemyController::JumpOnPlayer(float jumpFactor, bool passesPlayer, bool differentSpeed) {
    AddSortingOrder(10);
    eng::Vec2 diff;
    if (eng::Object* p = PlayerObject()) diff = p->transform().position().xy() - transform().position().xy();
    // Ends the run loops, whose next Run call would replace the leap's velocity.
    isRunning = false;
    float k = 4;
    if (differentSpeed) {
        // With differentSpeed the push depends on height: for a jumpFactor of 100 the force is 400
        // towards a player above and 100 towards one level or below.
        k = diff.y > 0 ? 4.f : 1.f;
        // For a leap downwards the old speed is cleared, so it does not add to the push.
        if (diff.y < 0 && rig) rig->SetVelocity({0, 0});
    }
    object().SetLayer(passesPlayer ? layer::kLeapThrough : layer::kClimbing);
    if (rig) rig->AddForce(diff.Normalized() * (k * jumpFactor), eng::ForceMode2D::Force);
}

// ---------------------------------------------------------------------------------------------
// Fleeing, the end of a run, fades

void EnemyController::TriggerEscape() {
    // Set before the call, because RunSomewhere picks the fleeing branch by this flag.
    isEscaping = true;
    RunSomewhere();
}

void EnemyController::GameOver() {
    // Also releases an enemy held in WaitToRunAgain by a player in range.
    gameOver = true;
    isEscaping = true;
    RunSomewhere();
}

// Clearing the flag ends the run loops at their next test; the velocity Run set last has to be
// cleared separately.
void EnemyController::Stop() {
    isRunning = false;
    if (rig) rig->SetVelocity({0, 0});
}

void EnemyController::Escape(bool isScared) {
    object().SetLayer(layer::kEscaped);
    // Needed before the two routines below start, as both head for it. Without a spawner the
    // previous destination stands.
    if (spawnCont) otherDestination = spawnCont->GetNearestExit(this);
    if (isScared) {
        CheckAbility(true);
        Drop();
        if (anim) {
            anim->ResetTrigger("Run");
            anim->SetTrigger("Escape");
        }
        if (rotateHelper) {
            rotateHelper->transform().SetLocalRotation(eng::Quat{});
            rotateHelper->transform().SetLocalPosition({0, 0, 0});
        }
        if (eng::Object* p = world().FindWithTag("Player")) player = p;
    } else if (anim) {
        anim->SetTrigger("Run");
        anim->speed = 1;
    }
    // Two routines share the flight: this one does the running, and WaitToEscape watches the
    // position and removes the enemy at the exit. Both use kArrival, so they agree on when it is
    // there.
    StartRoutine(RunSomewhereElse(false));
    StartRoutine(WaitToEscape(otherDestination, isScared));
}

eng::Routine EnemyController::WaitToEscape(float destination, bool isScared) {
    if (isScared) {
        // The random delay spreads the screams of enemies that flee at the same moment.
        co_await eng::Seconds(world().random().Range(0.0f, 0.5f));
        // The upper bound of the draw is exclusive: three screams give an index of 0 to 2. An
        // empty list has no valid index and is skipped.
        if (!escapeScreams.empty())
            PlaySound(escapeScreams[static_cast<std::size_t>(
                world().random().Range(0, static_cast<int>(escapeScreams.size())))]);
    }
    while (std::fabs(transform().position().x - destination) > kArrival) {
        if (isHit) co_return;
        co_await eng::NextFrame();
    }
    if (isHit) co_return;
    Stop();
    transform().SetPosition({destination, transform().position().y, 0});
    isImmortal = true;
    // As a trigger the collider no longer rests on the ground, so gravity goes off first or the
    // enemy would fall while it fades.
    if (rig) rig->SetGravityScale(0);
    if (col) col->SetTrigger(true);
    Vanish(false);
    // Longer than the half-second fade, so the sprites are clear before the object goes.
    co_await eng::Seconds(1);
    world().Destroy(&object());
}

// Fades the sprites in when inverse is true and out when it is false, with one routine for each.
void EnemyController::Vanish(bool inverse) {
    for (eng::SpriteRenderer* s : Sprites()) StartRoutine(FadeColor(s, inverse));
}

// Takes half a second: at i = 0.125 the alpha is 0.25 fading in and 0.75 fading out. It writes
// materialColor while SetTint writes color, so a tint survives the fade. The sprite may vanish
// during a wait and is checked after each one.
eng::Routine EnemyController::FadeColor(eng::Ref<eng::SpriteRenderer> sprite, bool inverse) {
    float i = 0;
    while (i < 0.5f) {
        if (!sprite) co_return;
        i += world().clock().deltaTime();
        // The last step can carry i past 0.5, hence the clamp.
        const float a = eng::Clamp01(inverse ? 2 * i : 1 - 2 * i);
        sprite->materialColor.a = a;
        co_await eng::NextFrame();
    }
    if (!sprite) co_return;
    sprite->materialColor.a = inverse ? 1.f : 0.f;
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::vector<eng::SpriteRenderer*> EnemyController::Sprites() const {
    // Gathered afresh on each call, so parts added or dropped since the last one are accounted
    // for.
    std::vector<eng::SpriteRenderer*> out;
    object().GetComponentsInChildren(out);
    return out;
}

void EnemyController::SetTint(eng::Color color) {
    for (eng::SpriteRenderer* s : Sprites()) s->color = color;
}

// A relative shift keeps the order of the enemy's sprites among themselves.
void EnemyController::AddSortingOrder(int delta) {
    for (eng::SpriteRenderer* s : Sprites()) s->sortingOrder += delta;
}

void EnemyController::PlaySound(const eng::Asset<eng::AudioClip>& clip) {
    if (audioCont && clip) audioCont->PlaySound(clip);
}

// Walks the tree below the root with its own stack; the root's layer is left as it is.
void EnemyController::SetChildrenLayer(int layer) {
    // Every part of the body, however deep the rig nests its limbs; carried items are dropped
    // (and so no longer below the root) before a dying enemy changes layers.
    std::vector<eng::Object*> stack(object().children().begin(), object().children().end());
    while (!stack.empty()) {
        eng::Object* o = stack.back();
        stack.pop_back();
        o->SetLayer(layer);
        stack.insert(stack.end(), o->children().begin(), o->children().end());
    }
}
