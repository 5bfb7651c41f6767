#pragma once
// The noble: chases like any enemy, stops at a distance and shouts for help, and the spawner
// sends reinforcements from the gate nearest the player. It never fights itself; it stays where
// it shouted, marked as escaping. Under the star ability a dying noble gives reward stars.
#include <string_view>

#include "enemies/EnemyController.h"
#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
}

class ChallengeController;
class ShopController;

class Enemy_noble : public EnemyController {
public:
    // ---- scene settings ----
    /// The call for help.
    eng::Asset<eng::AudioClip> shout;
    /// Played when stars are given.
    eng::Asset<eng::AudioClip> starSound;
    /// The floating "+N" sign.
    eng::TemplateRef starDisplay;
    /// Reward stars of one noble: a whole number from minStars up to, not including, maxStars.
    int minStars = 5;
    int maxStars = 10;
    /// Units above the noble where the sign appears.
    float starDisplayHeight = 10;
    /// Seconds the sign holds before it fades, and how long it fades.
    float starHoldTime = 0.5f;
    float starFadeTime = 0.5f;

    // ---- collaborators (may be absent) ----
    eng::Ref<ChallengeController> challengeCont;
    eng::Ref<ShopController> shopCont;

    // ---- state ----
    bool isStarAbilityActive = false;
    /// Stars this noble has given (0 until it dies under the star ability).
    int givenStars = 0;

    // ---- overrides, in slot order ----
    void Init() override;
    void CheckAbility(bool onEscape) override;
    /// Stops and draws breath, faster with the difficulty; the animation shouts.
    void Attack() override;
    void PlayerCollision(eng::Vec3 collisionDirection) override;
    eng::Routine Die() override;

    /// The shout (animation event): the spawner's reinforcements, under this noble.
    void StartAttack();
    eng::Routine GiveStars();

    void OnAnimationEvent(std::string_view name) override;
    void AnimatorUses(eng::AnimatorNames& names) const override;
    void DumpState(nlohmann::json& out) const override;
    void Settings(eng::SettingsVisitor& s) override;
};
