#pragma once
// The archer: chases into bow range, stops and shoots at the player for as long as it lives,
// one arrow every drawing of the bow plus a pause that shrinks with the difficulty. Under the
// ricochet ability its arrows turn into the player's fan, and the fifth one caught kills it.
#include <cstdint>
#include <string_view>

#include "enemies/EnemyController.h"
#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
class Object;
}  // namespace eng

class ArrowController;

class Enemy_Archer : public EnemyController {
public:
    // ---- scene settings ----
    eng::TemplateRef arrow;
    /// The noble archer: longer range, falling arrows, never ricochet arrows.
    bool isNoble = false;
    eng::Asset<eng::AudioClip> shootSound;
    /// The hand that holds the arrow, under the aiming pivot.
    eng::Ref<eng::Object> arrowParent;
    /// Shot speed (units/s): shootPower + shootPowerGain x timeFactor.
    float shootPower = 200;
    float shootPowerGain = 50;
    /// A noble archer's attack range.
    std::int32_t nobleAttackRange = 50;
    /// Depth the arrow is made at, and its turn in the hand (degrees about the depth axis).
    float arrowDepth = 10;
    float arrowHoldAngle = 90;
    /// The pause after a shot: waitToShoot - waitToShootDrop x timeFactor seconds.
    float waitToShoot = 1;
    float waitToShootDrop = 1;
    /// Caught ricochet arrows it survives; the next one kills it.
    std::int32_t maxAbilityArrows = 4;

    // ---- state ----
    eng::Ref<ArrowController> arrowInstance;
    std::int32_t abilityArrowCount = 0;

    void Init() override;
    /// Stops running: from here it stands and shoots.
    void Attack() override;

    // ---- animation events ----
    void CreateArrow();
    void ShootArrow();
    eng::Routine WaitToShoot();

    /// A ricochet arrow of this archer reached the player.
    void AbilityArrowPlus();

    float ShootPower(float factor) const { return shootPower + shootPowerGain * factor; }
    std::int32_t GetAbilityArrowCount() const { return abilityArrowCount; }
    bool GetIsNoble() const { return isNoble; }

    void AnimatorUses(eng::AnimatorNames& names) const override;
    void OnAnimationEvent(std::string_view name) override;
    void Settings(eng::SettingsVisitor& s) override;
};
