/*
 * Keeps the star total and animates its label, swaps the equipped ability with its preview, and
 * answers lookups in the progression tables. SetData hands in the saved values at launch, and the
 * entry that is bought and active calls back into Equipped. A run gathers rewardStars from
 * StartGame on, and StartRewardStars holds them until CanEnumerate has been called. Here stars
 * changes in SetData and EnumerateStars, where isEnumerating makes a second change join the
 * running count instead of starting its own. Timed work runs as routines, so references are tested
 * again after a wait.
 */
#include "progression/ShopController.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

#include "audio/AudioController.h"
#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "ui/AbilityButtonController.h"
#include "ui/AbilityStateButtonController.h"
#include "ui/UIController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<ShopController>("ShopController");

// The whole number a counter shows; 0 for anything else (the label is ours, but never trust text).
int ShownNumber(const eng::Text* t) {
    if (!t) return 0;
    int v = 0;
    const char* b = t->text.data();
    const auto r = std::from_chars(b, b + t->text.size(), v);
    // Parsing stops at the first character that is no digit, so "12x" gives 12. Text that does not
    // start with a number, or a number too big for int, gives 0.
    return r.ec == std::errc() ? v : 0;
}

// Element i of a list, or nullptr outside it.
template <class L>
auto At(const L& v, int i) -> decltype(&v[0]) {
    // The sign is tested before the cast, since -1 as std::size_t would be a huge index.
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
}

// Takes the state of an entry's button, which tells equipped from owned where the record has just
// kBought for both.
const char* StateName(int state) {
    static const char* const kNames[] = {"locked", "forSale", "owned", "equipped"};
    return state >= 0 && state < 4 ? kNames[state] : "?";
}

}  // namespace

// Run state such as stars, exp and activeAbility is not offered to the visitor; it arrives through
// SetData.
void ShopController::Settings(eng::SettingsVisitor& s) {
    s("starsText", starsText);
    s("gameOverStars", gameOverStars);
    s("abilities", abilities);
    s("abilityPrices", abilityPrices);
    s("levelExp", levelExp);
    s("levelReward", levelReward);
    s("trailColors", trailColors);
    s("particles", particles);
    s("abilityTrail", abilityTrail);
    s("light", light);
    s("baseLight", baseLight);
    s("activeAbilityImage", activeAbilityImage);
    s("particleParent", particleParent);
    s("extraTrails", extraTrails);
    s("shadowParticles", shadowParticles);
    s("charge", charge);
    s("choir", choir);
    s("sparkle", sparkle);
    s("explosion", explosion);
    s("rewardCountTime", rewardCountTime);
    s("gameOverCountTime", gameOverCountTime);
    s("soundThreshold", soundThreshold);
    s("pulseThreshold", pulseThreshold);
    s("pulseStep", pulseStep);
    s("pulseStretch", pulseStretch);
    s("pulseRise", pulseRise);
    s("pulseColor", pulseColor);
    s("chargeTime", chargeTime);
    s("chargeSpeed", chargeSpeed);
    s("buyLightTime", buyLightTime);
    s("buyLightHold", buyLightHold);
    s("particleOffset", particleOffset);
    s("redTrailAbility", redTrailAbility);
    s("shadowAbility", shadowAbility);
    s("thinTrailAbility", thinTrailAbility);
    s("thinTrailWidth", thinTrailWidth);
    s("trailWidth", trailWidth);
}

void ShopController::Awake() {
    FindCollaborators();
    countSound = GetComponent<eng::AudioSource>();
    // Taken before a pulse can tint the label, so StarsPulse has the true colour to go back to.
    if (starsText) walletColor_ = starsText->color;
    world().AddDumpSection(this, [this](nlohmann::json& out) { out["shop"] = Figures(); });
}

// Fills just the references that are still empty, so it can be called again without replacing a
// collaborator already found.
void ShopController::FindCollaborators() {
    eng::World& w = world();
    if (!gameCont) gameCont = w.FindObjectOfType<GameController>(true);
    if (!UICont) UICont = w.FindObjectOfType<UIController>(true);
    if (!audioCont) audioCont = w.FindObjectOfType<AudioController>(true);
}

// Null for an index outside the list and also for an empty slot inside it, so callers need a
// single test.
AbilityButtonController* ShopController::Entry(int index) const {
    const auto* e = At(abilities, index);
    return e ? e->get() : nullptr;
}

// Writes the label alone; stars may already hold a different total while a count runs.
void ShopController::ShowWallet(int amount) {
    if (starsText) starsText->text = std::to_string(amount);
}

// ---------------------------------------------------------------- launch and runs

void ShopController::SetData(int starsAmount, const IntList& ownedAbilities, int active, int e) {
    FindCollaborators();  // the game controller may have been made after the shop
    stars = starsAmount;
    ShowWallet(stars);
    // The equipped entry restores itself through Equipped, which saves: the launch's one write.
    for (int i = 0; i < static_cast<int>(abilities.size()); ++i)
        if (AbilityButtonController* entry = Entry(i))
            if (const auto* state = At(ownedAbilities, i)) entry->SetOwned(*state, i == active);
    // Set here as well because SetOwned starts Equipped just for a kBought entry; without one, the
    // saved index would otherwise be lost.
    activeAbility = active;
    exp = e;
}

// Lowering canEnumerate makes the next StartRewardStars wait for a new CanEnumerate call instead
// of passing on the last run's.
void ShopController::StartGame() {
    canEnumerate = false;
    rewardStars = 0;
    if (gameOverStars) gameOverStars->text = "0";
}

// Reward stars are just added up and reach the wallet later through EnumerateRewardStars. Other
// stars are counted at once, and soundTime has no effect if a count is already running.
void ShopController::GiveStars(bool isReward, int starsAmount, float soundTime) {
    if (isReward)
        rewardStars += starsAmount;
    else
        StartRoutine(EnumerateStars(starsAmount, true, true, soundTime));
}

eng::Routine ShopController::StartRewardStars() {
    while (!canEnumerate) co_await eng::NextFrame();
    // EnumerateRewardStars reads its starting value from this label, so the reset has to come
    // before it is started.
    if (gameOverStars) gameOverStars->text = "0";
    // Doubling is offered only when the run earned something to double.
    if (rewardStars > 0 && UICont) UICont->SetDoubleStarButton(true);
    StartRoutine(EnumerateRewardStars());
}

void ShopController::CanEnumerate() {
    canEnumerate = true;
}

// Runs two counts side by side: the wallet over rewardCountTime through EnumerateStars, and the
// game-over label over gameOverCountTime in the loop below.
eng::Routine ShopController::EnumerateRewardStars() {
    // Copied so that a StartGame during the count, which zeroes rewardStars, cannot change the
    // amount being shown.
    const int amount = rewardStars;
    StartRoutine(EnumerateStars(amount, true, true, rewardCountTime));
    // A second count (the doubled reward) goes on from what the counter shows.
    const int base = ShownNumber(gameOverStars.get());
    for (float t = 0; t < gameOverCountTime; t += world().clock().deltaTime()) {
        // With 30 stars, a base of 30 and a time of 1 s, the label reads 30 + 15 = 45 at half a
        // second.
        if (gameOverStars)
            gameOverStars->text = std::to_string(base + static_cast<int>(t / gameOverCountTime * amount));
        co_await eng::NextFrame();
    }
    // The loop ends before showing the full amount, and with a time of 0 it does not run at all,
    // so the exact total is written here.
    if (gameOverStars) gameOverStars->text = std::to_string(base + amount);
}

// A time of 0 skips the counting loop, so the label drops straight to the new total.
void ShopController::SpendMoney(int amount) {
    StartRoutine(EnumerateStars(amount, false, false, 0));
}

// rewardStars keeps its value until StartGame, so the same amount is paid a second time: a run of
// 30 brings 60 in total.
void ShopController::DoubleReward() {
    StartRoutine(EnumerateRewardStars());
}

// ---------------------------------------------------------------- the wallet

eng::Routine ShopController::EnumerateStars(int starsAmount, bool ascending, bool playSound,
                                            float soundTime) {
    const int d = ascending ? starsAmount : -starsAmount;
    // Two counts at once would both write the label and share defaultAmount, so a later change
    // only moves the total.
    if (isEnumerating) {
        // The running count's label catches up at its own end.
        stars += d;
        SaveStars();
        co_return;
    }
    // Both thresholds are exclusive: with the default values a gain of 10 plays the sound without
    // a pulse, and 11 does both.
    if (playSound && starsAmount > soundThreshold) StartRoutine(CountingSound(soundTime));
    // Must be set before StarsPulse starts, because its loop ends as soon as this flag is false.
    isEnumerating = true;
    if (ascending && starsAmount > pulseThreshold) StartRoutine(StarsPulse());
    defaultAmount = stars;
    // The total changes before the count is shown, so GetStars already returns the new amount
    // while the label is still moving.
    stars += d;
    for (float t = 0; t < soundTime; t += world().clock().deltaTime()) {
        // stars is read anew on each frame, so a joined change bends the count. From 100 with 50
        // added over 2 s the label reads 125 after 1 s; if 20 were spent by then, it reads 100 +
        // 15 = 115.
        ShowWallet(defaultAmount +
                   static_cast<int>(t / soundTime * static_cast<float>(stars - defaultAmount)));
        co_await eng::NextFrame();
    }
    ShowWallet(stars);
    // Cleared before saving; this also tells StarsPulse to stop.
    isEnumerating = false;
    SaveStars();
}

eng::Routine ShopController::CountingSound(float soundTime) {
    if (!countSound) co_return;
    countSound->Play();
    co_await eng::Seconds(soundTime);
    // The source is tested again because it may have gone during the wait.
    if (countSound) countSound->StopClip();
}

// Alternates between a raised, stretched look and the normal one for as long as the count runs.
// The count is noticed as over only after the normal look is back, so the wallet is not left
// stretched.
eng::Routine ShopController::StarsPulse() {
    if (!starsText) co_return;
    eng::Transform& tr = starsText->transform();
    // Both looks are worked out from these starting values, so repeated pulses do not add up to a
    // drift.
    const eng::Vec3 pos0 = tr.localPosition(), scale0 = tr.localScale();
    while (isEnumerating && starsText) {
        starsText->color = pulseColor;
        tr.SetLocalScale({scale0.x, scale0.y * (1 + pulseStretch), scale0.z});
        tr.SetLocalPosition(pos0 + eng::Vec3{0, pulseRise, 0});
        co_await eng::Seconds(pulseStep);
        // tr belongs to the label, so it must not be touched once the label is gone.
        if (!starsText) co_return;
        starsText->color = walletColor_;
        tr.SetLocalScale(scale0);
        tr.SetLocalPosition(pos0);
        if (!isEnumerating) break;
        co_await eng::Seconds(pulseStep);
    }
}

void ShopController::SaveStars() {
    if (gameCont) gameCont->SaveStars(stars);
}

// ---------------------------------------------------------------- the store

void ShopController::BuyAbility(int abilityIndex, int price, const eng::Asset<eng::Sprite>& newImage,
                                eng::Color lightColor) {
    if (UICont) StartRoutine(UICont->TurnOffShopButtons());
    StartRoutine(EnumerateStars(price, false, false, 0));
    if (gameCont) gameCont->BuyAbility(abilityIndex);
    // Passing true for wait delays the new look by chargeTime. With the default times the purchase
    // light is full at 1 s and out at 1.4 s, just before the equip lands at 1.5 s.
    StartRoutine(Equipped(abilityIndex, newImage, lightColor, true));
    StartRoutine(BuyEffects());
}

eng::Routine ShopController::BuyEffects() {
    if (!baseLight) co_return;
    std::vector<eng::ParticleSystem*> ps;
    baseLight->object().GetComponentsInChildren(ps, true);
    // Played before the first co_await, so the raw pointers collected above are not kept across a
    // frame.
    for (auto* p : ps) p->Play();
    for (float t = 0; t < buyLightTime && baseLight; t += world().clock().deltaTime()) {
        baseLight->SetFillAmount(t / buyLightTime);
        co_await eng::NextFrame();
    }
    // The loop stops short of a full fill, so the last step is set here before the hold.
    if (baseLight) baseLight->SetFillAmount(1);
    co_await eng::Seconds(buyLightHold);
    if (baseLight) baseLight->SetFillAmount(0);
}

// newImage is taken by value because the routine can outlive the call that started it, and a
// reference to the caller's temporary would dangle after the wait.
eng::Routine ShopController::Equipped(int abilityNumber, eng::Asset<eng::Sprite> newImage,
                                      eng::Color lightColor, bool wait) {
    // The choice goes to the game controller before the wait, so it does not depend on the charge
    // playing to its end.
    if (gameCont) gameCont->SetAbility(abilityNumber);
    // Unequipping comes before Equip below because both can be the same entry, as at launch with
    // ability 0; the other order would leave it unequipped.
    if (AbilityButtonController* old = Entry(activeAbility)) old->Unequip();
    if (wait) {
        if (audioCont) {
            audioCont->ChangeSpeed(chargeSpeed);
            audioCont->PlaySound(charge);
        }
        co_await eng::Seconds(chargeTime);
        if (audioCont) {
            // Back to normal speed before the landing sounds, which would otherwise be requested
            // at chargeSpeed.
            audioCont->ChangeSpeed(1);
            audioCont->PlaySound(choir);
            audioCont->PlaySound(sparkle);
            audioCont->PlaySound(explosion);
        }
    }
    activeAbility = abilityNumber;
    if (AbilityButtonController* entry = Entry(abilityNumber)) entry->Equip();

    // The preview of the equipped ability.
    if (activeAbilityImage) activeAbilityImage->sprite = newImage;
    // An ability without a colour in the table gets a white trail.
    const eng::Color* trail = At(trailColors, abilityNumber);
    const eng::Color trailColor = trail ? *trail : eng::Color::White();
    if (abilityTrail) abilityTrail->startColor = abilityTrail->endColor = trailColor;
    if (light) light->color = lightColor;
    if (extraTrails) {
        std::vector<eng::TrailRenderer*> trails;
        extraTrails->GetComponentsInChildren(trails, true);
        // The extra trails stay in the scene for other abilities and are hidden by a fully
        // transparent colour.
        const eng::Color c = abilityNumber == redTrailAbility ? eng::Color{1, 0, 0, 1} : eng::Color::Clear();
        for (auto* t : trails) t->startColor = t->endColor = c;
    }
    const bool shadow = abilityNumber == shadowAbility;
    if (shadowParticles) {
        shadowParticles->SetActive(shadow);
        if (shadow) {
            // Has to follow the colouring above, which would make the main trail visible again.
            if (abilityTrail) abilityTrail->startColor = abilityTrail->endColor = eng::Color::Clear();
            std::vector<eng::ParticleSystem*> ps;
            shadowParticles->GetComponentsInChildren(ps, true);
            for (auto* p : ps) p->Play();
        }
    }
    if (abilityTrail)
        abilityTrail->startWidth = abilityNumber == thinTrailAbility ? thinTrailWidth : trailWidth;

    if (particleParent) {
        // Removes one earlier effect before adding the next, so copies do not pile up. The parent
        // may carry a particle system itself and must not be destroyed, since the new copy is
        // placed under it.
        if (auto* old = particleParent->GetComponentInChildren<eng::ParticleSystem>(true))
            if (&old->object() != particleParent.get()) world().Destroy(&old->object());
        // An empty template is allowed: the old effect is gone and no new one appears.
        if (const eng::TemplateRef* t = At(particles, abilityNumber); t && *t)
            if (eng::Object* copy = world().Instantiate(**t, particleParent.get()))
                copy->transform().SetLocalPosition(particleOffset);
    }
}

void ShopController::UnlockAbility(int index) {
    if (AbilityButtonController* entry = Entry(index)) entry->SetOwned(kForSale, false);
}

// Enabling marks the one entry at index, while disabling ignores index and clears the sign on the
// whole store.
void ShopController::SetNewSigns(bool enable, int index) {
    if (enable) {
        if (AbilityButtonController* entry = Entry(index)) entry->SetNewSign(true);
        return;
    }
    for (auto& e : abilities)
        if (e) e->SetNewSign(false);
}

// Drops trail points and particles left from before the shop was shown, then restarts the shadow
// particles if their ability is equipped.
void ShopController::ShopOpened() {
    if (extraTrails) {
        std::vector<eng::TrailRenderer*> trails;
        extraTrails->GetComponentsInChildren(trails, true);
        for (auto* t : trails) t->Clear();
    }
    if (shadowParticles) {
        std::vector<eng::ParticleSystem*> ps;
        shadowParticles->GetComponentsInChildren(ps, true);
        for (auto* p : ps) p->Clear();
        if (activeAbility == shadowAbility)
            for (auto* p : ps) p->Play();
    }
    if (abilityTrail) abilityTrail->Clear();
}

// ---------------------------------------------------------------- tables

int ShopController::GetAbilityPrice(int index) const {
    // The index is that of the table, one below the ability number: ability 3 is asked for as 2.
    // Outside the table the price is 0.
    const auto* p = At(abilityPrices, index);
    return p ? *p : 0;
}

// Counts the thresholds that e has reached, which relies on ascending order. With thresholds 0,
// 100, 250 an e of 99 gives level 1, 100 gives 2, and 250 or more gives 3.
int ShopController::GetLevelWithExp(int e) {
    std::size_t i = 0;
    while (i < levelExp.size() && e >= levelExp[i]) ++i;
    return static_cast<int>(i);
}

// With thresholds 0, 100, 250 level 1 is completed at 100 and level 2 at 250; level 3 is past the
// end and also gives 250.
int ShopController::GetLevelExp(int level) const {
    if (levelExp.empty()) return 0;
    if (level < 0) return levelExp.front();
    const auto* v = At(levelExp, level);
    return v ? *v : levelExp.back();
}

int ShopController::GetLevelReward(int level) const {
    const auto* v = At(levelReward, level);
    return v ? *v : 0;
}

int ShopController::GetMaxExp() {
    return levelExp.empty() ? 0 : levelExp.back();
}

// ---------------------------------------------------------------- dump

nlohmann::json ShopController::Figures() const {
    nlohmann::json j;
    j["wallet"] = stars;
    // Read back from the label, so it differs from wallet while a count is running.
    j["shown"] = ShownNumber(starsText.get());
    j["rewardStars"] = rewardStars;
    j["gameOverShown"] = ShownNumber(gameOverStars.get());
    j["isEnumerating"] = isEnumerating;
    j["canEnumerate"] = canEnumerate;
    j["equipped"] = activeAbility;
    nlohmann::json list = nlohmann::json::array();
    // Empty slots still add an element, so positions in the list match ability indices.
    for (const auto& e : abilities) {
        const AbilityButtonController* a = e.get();
        const AbilityStateButtonController* b = a ? a->stateButton.get() : nullptr;
        list.push_back({{"state", b ? StateName(b->state) : "?"},
                        {"price", a ? a->price : 0},
                        {"new", a && a->newSign && a->newSign->activeSelf()}});
    }
    j["abilities"] = std::move(list);
    return j;
}
