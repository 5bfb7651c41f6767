#pragma once
// Relays the stab event of a clinging enemy's hand animation to the enemy at the hand's root.
#include <string_view>

#include "platform/Component.h"
#include "platform/Handle.h"

class Enemy_stealth;

class StealthStabController : public eng::Component {
public:
    eng::Ref<Enemy_stealth> enemyCont;

    void Start() override;
    /// The stab (animation event of the hand).
    void HurtPlayer();

    void OnAnimationEvent(std::string_view name) override;
    void AnimatorUses(eng::AnimatorNames& names) const override;
};
