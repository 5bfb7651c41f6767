#pragma once
// A thrown lance: points along its flight while it flies, so it lands tip first. Carried, it
// rides its carrier's hand like any weapon.
#include "weapons/WeaponController.h"

class LanceController : public WeaponController {
public:
    /// Below this speed (units/s) the flight gives no direction worth following.
    float minTurnSpeed = 5;
    /// Angle of the lance's tip in its own picture, counter-clockwise from the x axis.
    float tipAngle = 90;

    void PlayerHit() override;
    void TriggeredShoot(float shootPower, bool effectedByGravity, bool staysOnLayer,
                        eng::Vec3 targetPos) override;
    void FixedUpdate() override;
    void Settings(eng::SettingsVisitor& s) override;

    bool IsFlying() const { return flying_; }

private:
    bool flying_ = false;
};
