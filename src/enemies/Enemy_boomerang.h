#pragma once
// The boomerang thrower: chases into range, throws its boomerang at the player and waits for it
// to come back; each catch leads into the next throw. Killed while the boomerang is away under
// the boomerang ability, it sends the boomerang hunting the other enemies.
#include <string_view>

#include "enemies/EnemyController.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

class BoomerangController;

class Enemy_boomerang : public EnemyController {
public:
    // ---- scene settings ----
    /// Throw speed (units/s): shootPower + shootPowerGain x timeFactor.
    float shootPower = 75;
    float shootPowerGain = 25;

    // ---- state ----
    eng::Ref<BoomerangController> boomCont;
    bool isConnected = true;
    bool canConnect = true;
    bool isAbilityActive = false;
    bool abilityStarted = false;

    void Init() override;
    /// The throw's clip runs faster with the difficulty.
    void Attack() override;
    /// The hunt under the ability, then the ordinary hit.
    void PlayerCollision(eng::Vec3 collisionDirection) override;
    /// Lets go of the boomerang, then dies as every enemy does.
    eng::Routine Die() override;

    /// The throw (animation event), then the wait for the catch.
    eng::Routine ShootBoomerang();

    float ShootPower(float factor) const { return shootPower + shootPowerGain * factor; }
    bool GetCanConnect() const { return canConnect; }
    bool GetIsConnected() const { return isConnected; }
    void SetIsConnected(bool value) { isConnected = value; }

    void AnimatorUses(eng::AnimatorNames& names) const override;
    void OnAnimationEvent(std::string_view name) override;
    void Settings(eng::SettingsVisitor& s) override;
};
