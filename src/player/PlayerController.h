#pragma once
// The player body: follows the finger every physics step, carries the run's life, takes damage,
// burns, dies and can be revived once by a rewarded video. A fresh body is made from the game
// controller's template at every run start and destroyed when the run ends.
//
// The template carries the body's physics body, collision shape and trail on its root, and its
// fire particle systems under the child its `fire` setting names (the burn starts them, nothing
// stops them).
#include <vector>

#include "enemies/EnemyTypes.h"
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
class Collider;
class Object;
class ParticleSystem;
class RigidBody2D;
class TrailRenderer;
}  // namespace eng

class AbilityController;
class AudioController;
class CameraController;
class ChallengeController;
class GameController;
class HealthBarController;
class SpawnController;
class UIController;

class PlayerController : public eng::Component {
public:
    static constexpr int kEnemyTypes = kEnemyTypeCount;

    // ---- scene settings ----
    eng::TemplateRef explosion;
    eng::TemplateRef shockWave;
    eng::TemplateRef comboExplosion;
    std::vector<eng::TemplateRef> abilityEffects;  // one look per ability index 0..10
    eng::Asset<eng::AudioClip> comboBomb;
    eng::TemplateRef arrow;
    eng::Asset<eng::AudioClip> healthSound;
    /// The sign the driver's `combo.show` makes, as the screen flow's combo sign looks.
    eng::TemplateRef comboSign;
    /// The fire particle systems' parent, which the burn starts.
    eng::Ref<eng::Object> fire;
    /// Full life.
    float defaultLife = 40;
    /// Velocity per unit the finger moved since the last physics step.
    float followGain = 50;
    /// Game seconds between two snaps to the finger.
    float snapInterval = 0.1f;
    /// Seconds a burn lasts (each second takes one life); a new burn while burning adds a frame.
    float burnDuration = 1;
    /// Game seconds after a kill in which the next kill continues the combo.
    float comboWindow = 2;
    /// The kill of a combo from which the sign shows (and counts), and from which the combo
    /// ability blasts.
    int comboSignFrom = 3;
    int comboBlastFrom = 4;
    float comboBlastRadius = 100;
    int fanArrows = 8;
    float arrowPower = 5000;

    // ---- state ----
    float life = defaultLife;
    std::vector<float> damageTaken = std::vector<float>(kEnemyTypes, 0.f);
    eng::Vec2 position;  // the finger's world position at the previous physics step
    bool isFollowing = true;
    bool isMobileBuild = false;
    bool isBurning = false;
    float burnTime = 0;
    int comboCount = 0;
    int comboSum = 0;
    float comboWaitTime = 0;
    bool comboBreaked = false;
    bool comboExplosionAbility = false;
    /// Set by the game controller when a one-more-chance video was watched to its end.
    bool oneMoreChance = false;
    bool gameOver = false;
    bool hasQuit = false;
    /// Set by the game controller on pause and resume; read by the challenge trackers.
    bool isPaused = false;
    /// The equipped ability's look, made under the body at its creation.
    eng::Ref<eng::Object> abilityLook;

    // ---- collaborators (found at creation; any may be absent) ----
    eng::Ref<GameController> gameCont;
    eng::Ref<CameraController> cameraCont;
    eng::Ref<HealthBarController> healthBarCont;
    eng::Ref<UIController> UICont;
    eng::Ref<SpawnController> spawnCont;
    eng::Ref<ChallengeController> challengeCont;
    eng::Ref<AbilityController> abilityCont;
    eng::Ref<AudioController> audioCont;

    // ---- operations ----
    /// Takes life; `ID` is the attacker's enemy type ID (0..10; others record nothing).
    virtual void LifeLoss(float damage, int ID);
    /// Starts the burn routine.
    virtual void TriggerBurn(int ID);
    /// The burn routine; molten lead starts it directly every physics step it touches the body.
    virtual eng::Routine Burn(int ID);
    /// Full life; `isAbility` adds the HUD's green flash.
    virtual void FillLife(bool isAbility);
    /// Ends the run (or, with `isQuit`, quits it).
    virtual void Die(bool isQuit);
    /// The combo blast around the body.
    virtual void AbilityExplosion();
    /// The fan of eight enemy-killing arrows.
    virtual void ArrowAbility();
    /// The combo routine for one kill at `position`; runs under the body.
    virtual eng::Routine StartCombo(eng::Vec3 position);
    /// Arms the combo blast.
    virtual void SetComboAbility();
    void EnemyKilled(eng::Vec3 position);
    void PauseGame();
    void ResumeGame();
    void OneMoreChance();

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void FixedUpdate() override;

    // ---- routines ----
    /// While following: the body jumps to the finger every 0.1 s of game time, so knocks by
    /// enemies never leave it far from where the player points.
    eng::Routine SnapToPointer();
    /// After a death: waits `waitTime` s of game time for a revival, else removes the body.
    eng::Routine DestroyPlayer(float waitTime);

    // ---- challenge trackers: run under the board, report to it (progression/ChallengeTrackers.cpp);
    // they go on reading what they saw last once the body is gone ----
    eng::Routine ChallengeDontGetHurt(int challengeIndex, int time);
    eng::Routine ChallengeDontBurn(int challengeIndex);
    eng::Routine ChallengeBurn(int challengeIndex, int time, bool oneGame);
    eng::Routine ChallengeMakeCombo(int challengeIndex, int number, int comboMult, bool inOneGame);
    eng::Routine ChallengeComboSum(int challengeIndex, int amount, bool inOneGame);

    // ---- pure arithmetic, public for tests ----
    /// Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -0.5 -> -0).
    static float RoundHalfToEven(float v);
    /// Where fan arrow `i` (0..count-1) is shot for the fan's random turn `a` (radians) from `body`.
    static eng::Vec3 ArrowTarget(eng::Vec2 body, float a, int i, int count);
    /// The fire particle systems the burn starts (found at creation).
    const std::vector<eng::Ref<eng::ParticleSystem>>& fireParticles() const { return fireParticles_; }
    /// The death explosion made by the latest Die, while it exists.
    eng::Object* explosionInstance() const { return explosionInstance_.get(); }

private:
    /// The finger's screen position (first touch on phones, the mouse elsewhere); false when no
    /// finger is on a phone's screen.
    bool PointerScreen(eng::Vec2& out) const;
    /// The pointer in world units through the main camera; false without pointer or camera.
    bool PointerWorld(eng::Vec2& out) const;
    void PlaySound(const eng::Asset<eng::AudioClip>& clip);
    void AddDriverHooks();

    eng::Ref<eng::RigidBody2D> body_;
    eng::Ref<eng::Collider> shape_;
    eng::Ref<eng::TrailRenderer> trail_;
    std::vector<eng::Ref<eng::ParticleSystem>> fireParticles_;
    eng::Ref<eng::Object> explosionInstance_;
    bool isDying_ = false;        // between Die and a revival or the removal: a second Die is ignored
    bool ignoresDamage_ = false;  // test hook only: the driver's `player.immortal 1`
};
