#pragma once
// The base of every enemy: start-up, where to run, running and turning, the attack trigger,
// fleeing and fading, the hit by the player, the ragdoll death and the enemy side of the
// player's abilities. One instance sits on the root object (tag "Enemy") of each enemy; every
// type derives from it and overrides the virtual operations below.
//
// Everything an enemy decides runs in routines it owns, so they end with the enemy. The sounds,
// effects, limbs and tuning it uses are settings of the enemy's template, so the scene checker
// sees every name; the state is the types' business, other classes go through the accessors.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
class Animator;
class Collider;
class HingeJoint2D;
class Object;
class RigidBody2D;
class SpriteRenderer;
}  // namespace eng

class AudioController;
class GameController;
class SpawnController;

class EnemyController : public eng::Component {
public:
    EnemyController() = default;
    EnemyController(const EnemyController&) = default;

    // ---- virtual operations, in slot order ----
    /// Runs once before the first frame (from Start). Types override it and call this one.
    virtual void Init();
    /// The ability hook; `onEscape` is true for a scared escape.
    virtual void CheckAbility(bool onEscape);
    /// The type's attack, called by TriggerAttack.
    virtual void Attack() = 0;
    /// Touching the ground.
    virtual void GroundCollision();
    /// Smashed by the player; `collisionDirection` is the player's normalised velocity.
    virtual void PlayerCollision(eng::Vec3 collisionDirection);
    /// The death sequence; reports the kill in its first step.
    virtual eng::Routine Die();

    // ---- hooks (types that override Settings or Awake call these too) ----
    void Settings(eng::SettingsVisitor& s) override;
    /// The animator triggers the chase sets (checked against the controller when loading).
    void AnimatorUses(eng::AnimatorNames& names) const override;
    void Awake() override;
    /// Runs Init() once.
    void Start() override;
    /// The player's smash (a body tagged "Player" faster than minPushingForce) or the ground.
    void OnCollisionEnter(const eng::Collision& collision) override;
    /// Leaving the ground ends a hit body's drag.
    void OnCollisionExit(const eng::Collision& collision) override;
    /// The type's own state for the driver's dump (its entry in "enemies").
    virtual void DumpState(nlohmann::json& out) const { (void)out; }

    // ---- operations for the spawner, weapons and effects ----
    void SetTimeFactor(float value) { timeFactor = value; }
    void SetIsAmbient(bool value) { isAmbient = value; }
    void SetAbilityIndex(int value) { abilityIndex = value; }
    void SetIsImmortal(bool value) { isImmortal = value; }
    void TriggerEscape();
    void GameOver();
    void Stop();
    /// Fades every sprite: `inverse` true fades in, false fades out (0.5 s).
    void Vanish(bool inverse);
    bool GetToLeft() const { return toLeft; }
    bool GetIsTower() const { return isTower; }
    bool GetIsOutOfScreen() const { return isOutOfScreen; }
    bool GetIsSecondFloor() const { return isSecondFloor; }
    float GetMaxCollisionPower() const { return maxCollisionPower; }
    bool GetIsHit() const { return isHit; }
    int GetID() const { return ID; }
    bool GetIsDead() const { return isDead; }
    bool GetIsImmortal() const { return isImmortal; }
    bool GetIsEscaping() const { return isEscaping; }
    bool GetIsAmbient() const { return isAmbient; }
    bool GetIsRunning() const { return isRunning; }
    float GetTimeFactor() const { return timeFactor; }
    float GetFreezeTime() const { return freezeTime; }
    int GetAbilityIndex() const { return abilityIndex; }
    bool GetIsFireAbilityActive() const { return isFireAbilityActive; }
    /// The limb bodies (found at start-up): what a throw or a blast moves.
    const std::vector<eng::Ref<eng::RigidBody2D>>& GetRigs() const { return rigs; }

    // ---- hits, death and abilities ----
    void TriggerDie();
    void HitByShockWave(eng::Vec3 diff);
    void Freeze();
    /// Dark-to-normal tint of an enemy made while the arena lights up. Started by the spawn
    /// point (which owns it); it holds only weak references, so it ends if the enemy goes.
    eng::Routine Illuminate(float waitTime, float currentTime);

protected:
    // ---- scene settings: what the enemy is ----
    std::int32_t attackRange = 0;
    bool turnBeforeAttack = true;
    std::int32_t ID = 0;
    bool isTower = false;
    bool isSecondFloor = false;
    bool isOutOfScreen = false;
    float minPushingForce = 0;

    // ---- scene settings: sounds, effects and limbs ----
    eng::Asset<eng::AudioClip> fireAbilitySound;
    std::vector<eng::Asset<eng::AudioClip>> escapeScreams;
    std::vector<eng::Asset<eng::AudioClip>> hitSounds;
    eng::Asset<eng::AudioClip> electricShockSound;
    eng::TemplateRef hitEffect;
    /// The burning marker of a fire-marked enemy, its burst's fragments, the arcs of an
    /// electrocuted one and the frost of a frozen one.
    eng::TemplateRef fireAbilityEffect;
    eng::TemplateRef fireAbilityDebris;
    eng::TemplateRef electricEffect;
    eng::TemplateRef freezeEffect;
    /// The body shape (a trigger while alive) and the aiming pivot of the types that aim.
    eng::Ref<eng::Collider> bodyCol;
    eng::Ref<eng::Object> rotateHelper;

    // ---- scene settings: tuning ----
    /// Running speed before the per-enemy spread of runningSpeedSpread either way.
    float baseRunningSpeed = 20;
    float runningSpeedSpread = 0.25f;
    /// The player's speed at which a smash does its full damage to a shield.
    float collisionPower = 300;
    float climbSpeed = 25;
    /// Chances in 100 that an enemy of a fire run is fire-marked.
    std::int32_t fireChance = 15;
    /// Linear drag of a hit body on the ground, so corpses do not slide across the arena.
    float groundDrag = 10;
    /// Living enemies this close to an electrocuted one are electrocuted too.
    float electricReach = 50;
    float fireBlastRadius = 25;
    float fireDebrisForce = 10000;
    /// Fragments of a fire burst: at least this many, fewer than the maximum.
    std::int32_t fireDebrisMin = 10;
    std::int32_t fireDebrisMax = 15;
    float freezeDuration = 2;

    // ---- found at start-up ----
    eng::Ref<GameController> gameCont;
    eng::Ref<AudioController> audioCont;
    eng::Ref<SpawnController> spawnCont;
    eng::Ref<eng::Object> player;
    eng::Ref<eng::RigidBody2D> rig;
    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::Collider> col;
    std::vector<eng::Ref<eng::HingeJoint2D>> joints;
    std::vector<eng::Ref<eng::RigidBody2D>> rigs;

    // ---- state ----
    // The arena's geometry, copied from the spawner at start-up.
    float secondFloorHeight = 0;
    float secondFloorMargin = 0;
    float levelBoundary = 0;
    float maxCollisionPower = 0;
    float runningSpeed = 0;
    float shockWaveSpeed = 0;
    eng::Ref<eng::Object> fireAbilityMarker;
    bool isImmortal = false;
    bool isRunning = false;
    bool isHit = false;
    bool toLeft = true;
    float timeFactor = 0;
    float otherDestination = 0;
    bool isEscaping = false;
    bool toSomewhereElse = false;
    bool toLadder = false;
    bool hasAttacked = false;
    bool gameOver = false;
    bool isAmbient = false;
    bool canRun = true;
    bool isFireAbilityActive = false;
    bool isElectricAbilityActive = false;
    bool isDead = false;
    float freezeTime = 0;
    std::int32_t abilityIndex = -1;
    bool canAttack = false;

    // ---- operations for the types ----
    /// The movement decision: ladder, fixed spot, exit or the player.
    void RunSomewhere();
    /// One frame of running towards x (turns the root when needed).
    void Run(float x);
    void TriggerAttack();
    void JumpOnPlayer(float jumpFactor, bool passesPlayer, bool differentSpeed);
    void Escape(bool isScared);
    /// Turns the root a half turn about y and flips `toLeft`; `withDepth` puts it at depth 50.
    void Turn(bool withDepth);
    void Ragdoll();
    /// Drops every carried gadget and weapon.
    void Drop();
    void FireAbility();
    void ElectricDeath();
    void FireExplosion(eng::Vec3 direction);

    // ---- routines ----
    eng::Routine RunToPlayer();
    eng::Routine RunSomewhereElse(bool attackWhenReached);
    eng::Routine RunToLadder();
    eng::Routine ClimbLadder();
    eng::Routine TurnAtPlayer();
    eng::Routine CantAttack();
    eng::Routine StartWait();
    eng::Routine WaitToEscape(float destination, bool isScared);
    eng::Routine FadeColor(eng::Ref<eng::SpriteRenderer> sprite, bool inverse);
    eng::Routine FreezeEnumerator();
    /// Stands while the player is within attackRange, then chases again (once canAttack).
    eng::Routine WaitToRunAgain();

    // ---- helpers shared with the types ----
    /// Every sprite in the enemy's hierarchy that still exists.
    std::vector<eng::SpriteRenderer*> Sprites() const;
    void SetTint(eng::Color color);
    void AddSortingOrder(int delta);
    /// Plays a one-shot on the sound player's channel (skipped without one or without a clip).
    void PlaySound(const eng::Asset<eng::AudioClip>& clip);
    /// The player's object if it still exists.
    eng::Object* PlayerObject() const;
    void TasksBeforeStart();
    void SetChildrenLayer(int layer);
    void SetRootDepth(float z);
    /// `canAttack` of every weapon the enemy carries.
    void SetWeaponsCanAttack(bool value);

private:
    bool initDone_ = false;
};
