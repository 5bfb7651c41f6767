#pragma once
// The hidden stabber: fades out and back in at intervals while it chases, leaps at the player
// (immune in the air), grips him with one hand and stabs with the other until he shakes it off
// with a fast move or drags it against a wall, a platform or the ground, which kills it. A leap
// that misses lands, waits and chases again from the second floor. The noble variant climbs to
// the second floor first and never fades.
#include <string_view>

#include "enemies/EnemyController.h"
#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace eng {
struct AudioClip;
class Collider;
class Animator;
class RigidBody2D;
}  // namespace eng

class ChallengeController;
class ConnectingLimbController;
class PlayerController;
class RotateTowards;

class Enemy_stealth : public EnemyController {
public:
    Enemy_stealth() = default;
    Enemy_stealth(const Enemy_stealth&) = default;

    // ---- scene settings ----
    /// Player speed that tears the enemy off, before the factor timeFactor + 1; set at start-up
    /// to breakingVelocityBase + breakingVelocityGain x timeFactor.
    float minBreakingVelocity = 50;
    float breakingVelocityBase = 100;
    float breakingVelocityGain = 5000;
    /// Damage of one stab.
    float damage = 2;
    eng::Asset<eng::AudioClip> stab;
    /// Played as the body fades out.
    eng::Asset<eng::AudioClip> fadeSound;
    /// The noble variant: to the second floor first, never invisible.
    bool isNoble = false;
    /// The invisibility cycle (game seconds): visible visibleTime - visibleDrop x timeFactor,
    /// invisible hiddenTime + hiddenGain x timeFactor, each fade fadeTime.
    float visibleTime = 3.5f;
    float visibleDrop = 1.5f;
    float hiddenTime = 0.5f;
    float hiddenGain = 1.5f;
    float fadeTime = 0.5f;
    /// Force factor of the leap at the player.
    float leapForce = 1000;
    /// Before a landed enemy runs again.
    float landingWait = 0.5f;
    /// Game seconds after the grip before the player's speed can tear it off.
    float gripSettleTime = 0.2f;

    // ---- found at start-up ----
    eng::Ref<ConnectingLimbController> limb;
    eng::Ref<ConnectingLimbController> limbCont;
    eng::Ref<eng::RigidBody2D> playerRig;
    eng::Ref<PlayerController> playerCont;
    /// The stabbing hand, enabled only during a grip.
    eng::Ref<eng::Animator> handAnim;
    /// Turns the body toward the player while clinging.
    eng::Ref<RotateTowards> rotateTowards;
    eng::Ref<ChallengeController> challengeCont;

    // ---- state ----
    bool canConnect = false;
    /// The clinging enemy hit a wall, a platform or the ground.
    bool collided = false;
    bool connected = false;
    bool isInvisible = false;

    // ---- overrides, in slot order ----
    void Init() override;
    /// The leap.
    void Attack() override;
    /// The base version, then the landing of a missed leap or the end of a grip.
    void GroundCollision() override;
    /// The base version; a smash while invisible counts for the board.
    void PlayerCollision(eng::Vec3 collisionDirection) override;

    /// Replaces the base contact handling: the ground, walls during a grip, the player.
    void OnCollisionEnter(const eng::Collision& collision) override;
    /// A clinging body dragged into a side wall's face lets go.
    void OnTriggerEnter(eng::Collider& other) override;
    /// A leap still passing through a floor grips once it is through.
    void OnCollisionStay(const eng::Collision& collision) override;
    void OnAnimationEvent(std::string_view name) override;
    void DumpState(nlohmann::json& out) const override;
    void Settings(eng::SettingsVisitor& s) override;

    /// One stab: the player loses `damage`, charged to this type.
    void HurtPlayer();
    /// Animation event: faces right. None of the stealth clips calls it: they never turn the body
    /// round, and the flag must follow the root's half turn (Turn) or the clinging body's aim
    /// (RotateTowards) and the chase's turns would mirror the wrong way.
    void ToRight() { toLeft = false; }

    /// The player speed that ends a grip.
    float BreakingSpeed() const { return minBreakingVelocity * (timeFactor + 1); }
    bool GetConnected() const { return connected; }
    bool GetIsInvisible() const { return isInvisible; }
    bool GetCanConnect() const { return canConnect; }

protected:
    /// The leap itself, shared with the noble lancer after its throw.
    void Leap();
    /// The invisibility cycle.
    eng::Routine Fade();
    eng::Routine WaitUnlessHit(float seconds);
    /// The grip.
    eng::Routine HoldOn();
    eng::Routine WaitToRun();

private:
    /// A missed leap back on a floor: chase again after a pause.
    void Land();
    /// Starts the grip when the leap touches the player clear of every floor.
    void TryHoldOn();
    /// True while the root's box overlaps a collider tagged "Platform".
    bool InsidePlatform();
};
