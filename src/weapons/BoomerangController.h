#pragma once
// The boomerang: thrown at the player, it flies out (hurting him once), swings back to its
// thrower, pulled harder the farther it is, and is caught to be thrown again. When the player
// kills the thrower in mid-flight under the boomerang ability it goes hunting other enemies.
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "weapons/WeaponController.h"

namespace eng {
class AudioSource;
class Object;
}  // namespace eng

class Enemy_boomerang;
class Rotator;

class BoomerangController : public WeaponController {
public:
    // ---- scene settings ----
    /// Shown while it hunts.
    eng::Ref<eng::Object> abilityShield;
    /// Spins the blade's picture in flight.
    eng::Ref<Rotator> rotator;
    /// The hunt: speed (units/s), most kills, no new target after huntPickTime seconds and at
    /// most huntChaseTime seconds on one target.
    float huntSpeed = 200;
    int huntMaxKills = 7;
    float huntPickTime = 10;
    float huntChaseTime = 15;
    /// The trail while it hunts, the colour of the player's side.
    eng::Color huntTrailColor{0, 1, 1, 1};

    // ---- found at creation ----
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::Object> defaultParent;
    eng::Ref<Enemy_boomerang> enemyCont;
    eng::Ref<eng::Object> enemy;
    eng::Vec3 defaultPos{};
    eng::Quat defaultRot{};

    // ---- state ----
    bool canConnect = false;
    bool isConnected = true;
    bool isDropped = false;
    bool isAbilityActive = false;
    int enemiesKilled = 0;
    /// Throws and catches so far (read by the driver's dump).
    int throws = 0;
    int catches = 0;

    void Awake() override;
    void Drop(bool withVelocity) override;
    /// Thrown at the player where he is now, then swings back.
    void TriggeredShoot(float shootPower, bool effectedByGravity, bool staysOnLayer,
                        eng::Vec3 targetPos) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void Settings(eng::SettingsVisitor& s) override;

    /// The hunt (ability 7), owned by the boomerang.
    eng::Routine StartAbility();
    void TriggerAbility() { StartRoutine(StartAbility()); }

    /// The way out until it has passed the player, then the pull back to the thrower.
    eng::Routine TurnBack();

    /// The turn-back test: the signs of `now` differ from those of `start` (0 counts as positive).
    static bool HasPassed(eng::Vec2 start, eng::Vec2 now);

private:
    void Catch();
    void SetTrailsColor(eng::Color c);
};
