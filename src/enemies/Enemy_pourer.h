#pragma once
// The pourer: takes the nearest free pourer place on the second floor, runs there and pours
// molten lead on whoever is below, again and again, each pour longer with the difficulty. With
// no free place it does not come at all. Its place is free again when it dies.
#include <string_view>

#include "enemies/EnemyController.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/Template.h"

class PourerPoint;

class Enemy_pourer : public EnemyController {
public:
    // ---- scene settings ----
    /// The molten lead made for each pour (a LeadController on its stream).
    eng::TemplateRef lead;
    /// A pour lasts pourTimeBase + pourTimeGain x timeFactor seconds.
    float pourTimeBase = 2;
    float pourTimeGain = 2;
    /// The tipping speeds up to 1 / (1 - tipSpeedGain) at full difficulty.
    float tipSpeedGain = 0.5f;

    // ---- state ----
    eng::Ref<PourerPoint> point;
    eng::Ref<eng::Object> leadInstance;

    // ---- overrides, in slot order ----
    void Init() override;
    void Attack() override;
    eng::Routine Die() override;

    // ---- steps of the attack animation ----
    void TriggerAttackAnim();
    eng::Routine StartPouring();

    float PourTime(float factor) const { return pourTimeBase + pourTimeGain * factor; }

    void OnAnimationEvent(std::string_view name) override;
    void AnimatorUses(eng::AnimatorNames& names) const override;
    void OnDestroy() override;
    void Settings(eng::SettingsVisitor& s) override;
};
