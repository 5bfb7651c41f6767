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

class ShieldController;
class WeaponController;

class Enemy_knight : public EnemyController {
public:
    /// Name of the template the shadow ability leaves behind.
    static constexpr const char* kShadowTemplate = "ShadowAbilityDebris";

    // ---- scene settings ----
    /// Played when the dash starts.
    eng::Asset<eng::AudioClip> attackSound;

    // ---- found at start-up ----
    /// The channel that plays the wind-up sound (its clip), pitched to the animation.
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<WeaponController> weaponCont;
    eng::Ref<ShieldController> shieldCont;
    /// Every particle effect under the sword; the first two play during the dash.
    std::vector<eng::Ref<eng::ParticleSystem>> swordParticles;
    eng::Ref<eng::TrailRenderer> trail;
    /// The aiming pivot, turned back after a dash.
    eng::Ref<eng::Object> rotateHelper;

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
    void Settings(eng::SettingsVisitor& s) override;

    /// Wind-up speed for a difficulty: animation speed and sound pitch.
    static float WindUpSpeed(float timeFactor) { return 4 * timeFactor + 1; }
    /// Force factor of the dash's leap.
    static float DashForce(float timeFactor) { return (0.25f * timeFactor + 1) * 2000; }

private:
    /// Back on a floor after a dash: chase again.
    void Land();
    int floorContacts_ = 0;  // ground and platforms the root touches now
};
