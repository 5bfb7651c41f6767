#pragma once
// An item that hurts: it takes life from the player on contact while `canAttack`, can be thrown
// at a point, may stick in the player or set him burning, and (when `hurtsEnemies`) kills the
// first enemy it enters. Lances, axes, spears, arrows and boomerangs extend it.
#include <string_view>

#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "weapons/GadgetController.h"

namespace eng {
struct AudioClip;
class Object;
}  // namespace eng

class AudioController;
class PlayerController;
class RotateOnDirection;
class SpawnController;

class WeaponController : public GadgetController {
public:
    // ---- scene settings ----
    /// Base damage per hit (the player randomises it).
    float damage = 0;
    bool isSticking = false;
    bool isBurning = false;
    /// The weapon has a direction-following part (its RotateOnDirection, on itself or a child)
    /// that points it along its flight: switched on by the throw, off by the hit.
    bool isTurning = false;
    /// A thrown weapon turns solid and spins, so it bounces.
    bool isRicocheting = false;
    /// A hit does not end the weapon's ability to hurt.
    bool continousAttack = false;
    eng::Asset<eng::AudioClip> impactSound;

    // ---- collaborators (found at creation; may be absent) ----
    eng::Ref<SpawnController> spawnCont;
    eng::Ref<AudioController> audioCont;
    /// The direction-following part (when isTurning).
    eng::Ref<RotateOnDirection> rotateOnDirection;

    // ---- state ----
    /// Hurts the player on contact while true; carriers switch it around their attacks.
    bool canAttack = false;
    eng::Ref<eng::Object> player;
    eng::Ref<PlayerController> playerCont;
    /// The enemy type charged with the damage: the carrier's, -1 for a free weapon.
    int ID = -1;
    /// Kills the first enemy it enters (scene setting; some weapons switch it on).
    bool hurtsEnemies = false;

    // ---- virtual operations, in slot order ----
    void Awake() override;
    void Drop(bool withVelocity) override;
    /// A hit on the player: damage, sound, sticking, burning; stops the trails.
    virtual void PlayerHit();
    /// Throws the weapon at `targetPos` (straight, at its position now).
    virtual void TriggeredShoot(float shootPower, bool effectedByGravity, bool staysOnLayer,
                                eng::Vec3 targetPos);

    // ---- operations ----
    void Shoot(float shootPower, bool effectedByGravity, bool staysOnLayer, eng::Vec3 targetPos) {
        TriggeredShoot(shootPower, effectedByGravity, staysOnLayer, targetPos);
    }
    void SetCanAttack(bool value) { canAttack = value; }
    /// The player's death blast flings a weapon stuck in him away along `diff`.
    void HitByShockWave(eng::Vec3 diff);
    /// Fixes the weapon to the player's body.
    void StickToPlayer();

    void OnTriggerEnter(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void Settings(eng::SettingsVisitor& s) override;

protected:
    /// Starts or stops every trail inside the weapon.
    void SetTrailsEmitting(bool emitting);
};
