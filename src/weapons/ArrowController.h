#pragma once
// An archer's arrow. It flies point first, hurts the player like any weapon and counts as missed
// when it leaves the level still armed. Under the ricochet ability an archer's arrow that reaches
// the player turns into the player's fan of arrows, and those fan arrows kill enemies.
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Template.h"
#include "weapons/WeaponController.h"

class ChallengeController;
class Enemy_Archer;

class ArrowController : public WeaponController {
public:
    /// What `ricochetAbility` holds.
    static constexpr int kOrdinary = 0;
    static constexpr int kRicochet = 1;
    static constexpr int kFan = 2;

    // ---- scene settings ----
    /// A noble archer's arrow: never counts as missed.
    bool isNoble = false;
    /// Sparks of a fan arrow as it leaves the player.
    eng::TemplateRef ricochetParticles;
    /// A fan arrow's trail, so the player's arrows read apart from the archers'.
    eng::Color fanTrailColor{0, 1, 1, 1};
    /// Angle of the arrow's point in its own picture, counter-clockwise from the x axis.
    float tipAngle = -90;
    /// Below this speed (units/s) the flight gives no direction to point along.
    float minTurnSpeed = 5;
    /// An arrow stuck in the body falls away after this long (game time): a body that lives
    /// long would otherwise carry every arrow that ever hit it.
    float stuckLifetime = 6;
    /// Degrees added to the arrow's angle for the sparks' emission, so they spray across it.
    float sparkShapeTurn = 90;

    // ---- found at creation (the board may be absent) ----
    eng::Ref<ChallengeController> challengeCont;

    // ---- state ----
    /// The archer a caught ricochet arrow is charged to.
    eng::Ref<Enemy_Archer> parentEnemy;
    int ricochetAbility = kOrdinary;

    void Awake() override;
    void PlayerHit() override;
    void TriggeredShoot(float shootPower, bool effectedByGravity, bool staysOnLayer,
                        eng::Vec3 targetPos) override;
    /// A falling (noble) arrow keeps pointing along its curve.
    void FixedUpdate() override;
    /// Leaving the level while armed is a miss.
    void OnTriggerExit(eng::Collider& other) override;
    void Settings(eng::SettingsVisitor& s) override;

    void SetRicochetAbility(int value, Enemy_Archer* enemy);

private:
    void PointAlongFlight();
    bool falling_ = false;
};
