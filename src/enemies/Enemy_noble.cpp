#include "enemies/Enemy_noble.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "arena/SpawnController.h"
#include "effects/Floating.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "player/Ability.h"
#include "progression/ChallengeController.h"
#include "progression/ShopController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_noble>("Enemy_noble");

}  // namespace

void Enemy_noble::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("shout", shout);
    s("starSound", starSound);
    s("starDisplay", starDisplay);
    s("minStars", minStars);
    s("maxStars", maxStars);
    s("starDisplayHeight", starDisplayHeight);
    s("starHoldTime", starHoldTime);
    s("starFadeTime", starFadeTime);
}

void Enemy_noble::Init() {
    shopCont = world().FindObjectOfType<ShopController>();
    EnemyController::Init();
}

void Enemy_noble::CheckAbility(bool onEscape) {
    isStarAbilityActive = abilityIndex == ability::NobleStars;
    EnemyController::CheckAbility(onEscape);
}

void Enemy_noble::Attack() {
    challengeCont = world().FindObjectOfType<ChallengeController>();
    // A noble shouts standing, it does not slide into its speech.
    Stop();
    if (anim) anim->speed = timeFactor + 1;
}

void Enemy_noble::AnimatorUses(eng::AnimatorNames& names) const {
    EnemyController::AnimatorUses(names);
    names.events = {"StartAttack"};
}

void Enemy_noble::OnAnimationEvent(std::string_view name) {
    if (name == "StartAttack") StartAttack();
}

void Enemy_noble::StartAttack() {
    // After the run's end nobody would sweep the help away again.
    if (!isHit && !gameOver) {
        hasAttacked = true;
        PlaySound(shout);
        std::vector<eng::ParticleSystem*> systems;
        object().GetComponentsInChildren(systems, true);
        for (eng::ParticleSystem* p : systems) p->Play(false);
        // Ours, so a noble struck down mid-call stops it.
        if (spawnCont) StartRoutine(spawnCont->NobleCall());
    }
    if (anim) anim->speed = 1;
    // It stays where it shouted until something sends it on; then it leaves.
    isEscaping = true;
}

void Enemy_noble::PlayerCollision(eng::Vec3 collisionDirection) {
    const bool firstHit = !isHit;
    EnemyController::PlayerCollision(collisionDirection);
    // One smash, one count: a body lying in the arena is touched again and again.
    if (firstHit && hasAttacked && challengeCont) challengeCont->NobleKilledPlus();
}

eng::Routine Enemy_noble::Die() {
    // Blasts and weapons start the death again on a body still lying there: one gift per noble.
    if (isStarAbilityActive && !isDead) StartRoutine(GiveStars());
    return EnemyController::Die();
}

eng::Routine Enemy_noble::GiveStars() {
    eng::World& w = world();
    PlaySound(starSound);
    const int n = maxStars > minStars ? w.random().Range(minStars, maxStars) : minStars;
    givenStars += n;
    if (shopCont) shopCont->rewardStars += n;

    if (!starDisplay) co_return;
    const eng::Vec3 at = transform().position() + eng::Vec3{0, starDisplayHeight, 0};
    eng::Object* sign = w.Instantiate(*starDisplay, {at.x, at.y, 0}, eng::Quat{});
    if (!sign) co_return;
    eng::Ref<eng::Object> signRef(sign);
    if (auto* label = sign->GetComponentInChildren<eng::Text>()) label->text = "+" + std::to_string(n);
    if (auto* floating = sign->GetComponentInChildren<Floating>()) StartRoutine(floating->Float());

    // The whole sign fades: its text and the star beside it.
    std::vector<eng::Graphic*> found;
    sign->GetComponentsInChildren(found);
    std::vector<std::pair<eng::Ref<eng::Graphic>, eng::Color>> graphics;
    for (eng::Graphic* g : found) graphics.emplace_back(g, g->color);
    auto fade = [&graphics](float alpha) {
        for (auto& [g, c] : graphics)
            if (g) g->color = {c.r, c.g, c.b, c.a * alpha};
    };
    co_await eng::Seconds(starHoldTime);
    for (float i = 0; i < starFadeTime; i += w.clock().deltaTime()) {
        if (!signRef) co_return;
        fade(1 - i / starFadeTime);
        co_await eng::NextFrame();
    }
    fade(0);
}

void Enemy_noble::DumpState(nlohmann::json& out) const {
    out["hasAttacked"] = hasAttacked;
    out["givenStars"] = givenStars;
}
