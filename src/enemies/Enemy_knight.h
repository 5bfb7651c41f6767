#pragma once
// The knight: chases like any enemy, winds up, then dashes through the player with its sword
// armed and its shield immune; lands, waits and chases again. Its shield takes the player's hits
// and hands the breaking one back here.
#include <vector>

#include "enemies/EnemyController.h"
#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace eng {
struct AudioClip;
class AudioSource;
class Object;
class ParticleSystem;
class TrailRenderer;
}  // namespace eng

class ChallengeController;
class RotateTowards;
class ShieldController;
class WeaponController;

class Enemy_knight : public EnemyController {
public:
    // ---- scene settings ----
    /// Played when the dash starts.
    eng::Asset<eng::AudioClip> attackSound;
    /// What the shadow ability leaves of a smashed knight; without one it falls as a body.
    eng::TemplateRef shadowAbilityDebris;
    /// Wind-up speed (animation and sound) is 1 + windUpGain x timeFactor.
    float windUpGain = 4;
    /// Force factor of the dash's leap: dashForce x (1 + dashForceGain x timeFactor).
    float dashForce = 2000;
    float dashForceGain = 0.25f;
    /// Speed the knight keeps, along its flight, once it has passed the player.
    float dashEndSpeed = 100;
    /// How long the shield stays immune and the trail glows after the dash.
    float dashAfterglow = 0.5f;
    /// Before the knight runs again after landing.
    float landingWait = 0.5f;
    /// A dash that makes less headway than dashStallSpeed (units/s) for dashStallTime (game s) is
    /// stopped by something it cannot pass, such as a balcony between it and the player above.
    float dashStallSpeed = 1;
    float dashStallTime = 0.1f;
    /// Shield life lost by a full hit: shieldHitBase at the start of a run, shieldHitBase -
    /// shieldHitDrop at full difficulty.
    float shieldHitBase = 50;
    float shieldHitDrop = 25;

    // ---- found at start-up ----
    /// The channel that plays the wind-up sound (its clip), pitched to the animation.
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<WeaponController> weaponCont;
    eng::Ref<ShieldController> shieldCont;
    /// Every particle effect under the sword; the first two play during the dash.
    std::vector<eng::Ref<eng::ParticleSystem>> swordParticles;
    eng::Ref<eng::TrailRenderer> trail;
    /// Turns the aiming pivot toward the player during the wind-up only.
    eng::Ref<RotateTowards> rotateTowards;
    /// The board's knights counter; absent from scenes without a board.
    eng::Ref<ChallengeController> challengeCont;

    // ---- state ----
    bool canKnightAttack = false;
    /// The knight has dashed at least once (a knight killed before counts for a challenge).
    bool hasFirstAttacked = false;
    bool isShadowAbilityActive = false;

    // ---- overrides, in slot order ----
    void Init() override;
    void CheckAbility(bool onEscape) override;
    void Attack() override;
    void GroundCollision() override;
    void PlayerCollision(eng::Vec3 collisionDirection) override;
    /// A knight that dies before its first dash counts for the board.
    eng::Routine Die() override;

    // ---- steps of the attack animation ----
    /// The wind-up: arms the dash and speeds the animation and its sound up with the difficulty.
    void PreparetoAttack();
    /// The dash.
    eng::Routine StartAttack();
    /// Back on its feet after a dash: wait, then chase again.
    eng::Routine WaitToRun();

    /// The shield broke: the breaking hit goes to the knight.
    void ShieldBroken(eng::Vec3 direction);

    void OnAnimationEvent(std::string_view name) override;
    void AnimatorUses(eng::AnimatorNames& names) const override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;
    void DumpState(nlohmann::json& out) const override;
    void Settings(eng::SettingsVisitor& s) override;

    /// Wind-up speed for a difficulty: animation speed and sound pitch.
    float WindUpSpeed(float factor) const { return windUpGain * factor + 1; }
    /// Force factor of the dash's leap.
    float DashForce(float factor) const { return (dashForceGain * factor + 1) * dashForce; }
    /// The aiming pivot, turned back after a dash.
    eng::Object* GetRotateHelper() const { return rotateHelper.get(); }

private:
    /// Back on a floor after a dash: chase again.
    void Land();
    int floorContacts_ = 0;  // ground and platforms the root touches now
};
