/*
 * Animates the experience bar and the level-up display with routines that start one another.
 * SetExpBar fills the bar for one level; a full bar starts LevelUp for that level and, below the
 * cap, another SetExpBar for the next, which runs beside the display. LevelUp ends by starting
 * StarEnumerator, which counts the stars and opens the lock. Close stops both display routines and
 * puts back the looks stored in Awake. isLevelUpActive, set by a level-up short of the cap, and
 * hasExpFloatedBack, true while the bar rests, decide whether the bar slides and which back-button
 * listener starts.
 */
#include "progression/LevelUpController.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "audio/AudioController.h"
#include "effects/Floating.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/ShopController.h"
#include "ui/ExpBarButtonController.h"
#include "ui/UIController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<LevelUpController>("LevelUpController");

// Takes null, so a lookup that finds no object ends as an empty reference, which the code below
// tests before use.
eng::Text* TextUnder(eng::Object* o) {
    return o ? o->GetComponentInChildren<eng::Text>(true) : nullptr;
}
eng::UiImage* ImageOf(eng::Object* o) {
    return o ? o->GetComponent<eng::UiImage>() : nullptr;
}
void SetText(const eng::Ref<eng::Text>& t, std::string s) {
    if (t) t->text = std::move(s);
}

}  // namespace

void LevelUpController::Settings(eng::SettingsVisitor& s) {
    s("expParticleBoundaries", expParticleBoundaries);
    s("lockSprite", lockSprite);
    s("unlockSprite", unlockSprite);
    s("icons", icons);
    s("iconBackgroundColors", iconBackgroundColors);
    s("levelUp", levelUp);
    s("choir", choir);
    s("sparkle", sparkle);
    s("fillTime", fillTime);
    s("growTime", growTime);
    s("growRate", growRate);
    s("popScale", popScale);
    s("shrinkTime", shrinkTime);
    s("shrinkRate", shrinkRate);
    s("rewardCountTime", rewardCountTime);
    s("unlockTime", unlockTime);
    s("unlockGrowth", unlockGrowth);
    s("floatOutTime", floatOutTime);
    s("floatBackTime", floatBackTime);
}

void LevelUpController::Awake() {
    eng::Object& o = object();
    helper = o.FindChild("Helper");
    image = o.Find("Helper/Image");
    levelText = TextUnder(image.get());
    levelUpText = o.Find("Helper/LevelUpText");
    rewards = o.Find("Helper/Rewards");
    stars = TextUnder(o.Find("Helper/Rewards/Stars"));
    iconBackground = ImageOf(o.Find("Helper/Rewards/Icon"));
    iconImage = ImageOf(o.Find("Helper/Rewards/Icon/Icon"));
    lockImage = ImageOf(o.Find("Helper/Rewards/Icon/Lock"));
    newSign = o.Find("Helper/Rewards/Icon/New");
    shine = o.Find("Helper/Rewards/Shine");
    confetti.clear();
    std::vector<eng::ParticleSystem*> ps;
    o.GetComponentsInChildren(ps, true);
    for (auto* p : ps) confetti.emplace_back(p);
    // The bar is not a child but sits beside this object, so it is looked up through the parent;
    // without one the bar references stay empty.
    if (eng::Object* parent = o.parent()) {
        if (eng::Object* bar = parent->Find("ExpBar/ExpBarCenter")) {
            expBar = ImageOf(bar);
            expParticles = bar->GetComponentInChildren<eng::ParticleSystem>(true);
        }
        maxLevelSign = parent->Find("ExpBar/MaximumLevel");
        currentLevel = TextUnder(parent->Find("ExpBar/CurrentLevel/Level"));
        nextLevelText = TextUnder(parent->Find("ExpBar/NextLevel/Level"));
        expBarText = TextUnder(parent->Find("ExpBar/NextLevel/Exp"));
    }
    eng::World& w = world();
    expButton = w.FindObjectOfType<ExpBarButtonController>(true);
    shopCont = w.FindObjectOfType<ShopController>(true);
    UICont = w.FindObjectOfType<UIController>(true);
    audioCont = w.FindObjectOfType<AudioController>(true);
    for (auto* p : {&newSign, &levelUpText, &rewards, &shine, &helper}) Show(*p, false);
    Show(maxLevelSign, false);
    maxExp = shopCont ? shopCont->GetMaxExp() : 0;
    // The display's resting looks, once: a later level-up must not take the last one's as its own.
    if (image) imageDefaultSize = image->transform().localScale();
    if (lockImage) lockDefaultSize = lockImage->transform().localScale();
    if (iconBackground) iconDefaultColor = iconBackground->color;
    if (iconImage) iconDefaultSprite = iconImage->sprite;
    w.AddDumpSection(this, [this](nlohmann::json& out) { out["level"] = Figures(); });
}

void LevelUpController::Start() {
    if (!shopCont) return;
    // Experience is a running total, and the level is derived from it through the shop's table.
    const int L = shopCont->GetLevelWithExp(shopCont->GetExp());
    SetText(currentLevel, "Level\n" + std::to_string(L));
    SetText(nextLevelText, "Level\n" + std::to_string(L + 1));
    SetExpText(shopCont->GetExp(), shopCont->GetLevelExp(L));
    hasExpFloatedBack = true;
}

void LevelUpController::Show(const eng::Ref<eng::Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}

void LevelUpController::SetExpText(int exp, int next) {
    SetText(expBarText, std::to_string(exp) + "/" + std::to_string(next) + " Exp");
}

// ---------------------------------------------------------------- the bar

void LevelUpController::ShowFinal(int exp, int level, float goal, int next) {
    if (expBar) expBar->SetFillAmount(goal);
    SetExpText(exp, next);
    SetText(currentLevel, "level\n" + std::to_string(level));
    SetText(nextLevelText, "level\n" + (exp == maxExp ? std::string("max") : std::to_string(level + 1)));
    if (exp == maxExp) Show(maxLevelSign, true);
}

// Fills the bar for one level and starts itself again for the next while experience is left over.
// `exp` is the total after the run, `level` the level being filled.
eng::Routine LevelUpController::SetExpBar(int exp, int level, bool onStart) {
    if (!shopCont) co_return;
    // Follow-up fills find isLevelUpActive set and leave the bar alone. ExpBarFloat is a toggle,
    // so calling it for a bar that is already out would send it back.
    if (!isLevelUpActive && hasExpFloatedBack && !onStart) StartRoutine(ExpBarFloat());
    const int N = shopCont->GetLevelExp(level);
    // Thresholds are totals, so the level spans S to N. If level 1 ends at 100 and level 2 at 300,
    // exp 150 gives min(150/100, 1) = 1 for level 1, then (150 - 100)/200 = 0.25 for level 2.
    const int S = level == 1 ? 0 : shopCont->GetLevelExp(level - 1);
    const float F0 = expBar ? expBar->fillAmount() : 0;
    // The counted text starts at the old total or at the level's start, whichever is higher, so a
    // follow-up fill does not count from below its own level.
    const int E0 = std::max(currentExp, shopCont->GetLevelExp(level - 1));
    // A level with no span (the cap reached) reads as full, never as 0/0.
    float G = N > S ? std::min(static_cast<float>(exp - S) / static_cast<float>(N - S), 1.0f) : 1.0f;
    if (G < 0) G = 1;
    const float b0 = expParticleBoundaries.x, b1 = expParticleBoundaries.y;
    // With the default boundaries a half-full bar puts the particles at -230 + 0.5 * 470 = 5.
    const float x0 = b0 + F0 * (b1 - b0), x1 = b0 + G * (b1 - b0);

    // On start the end state is shown at once: no fill, no slide, and no display even when the
    // level is full.
    if (onStart) {
        co_await eng::EndOfFrame();
        ShowFinal(exp, level, G, N);
        currentExp = exp;
        co_return;
    }
    // Already at the cap before this run, so there is nothing to fill and the back-button listener
    // starts without waiting for an animation.
    if (exp == maxExp && exp == E0) {
        if (UICont) UICont->StartRoutine(UICont->BackButtonListener(UIController::kGameOverTable));
        co_await eng::EndOfFrame();
        ShowFinal(exp, level, G, N);
        currentExp = exp;
        co_return;
    }

    if (expParticles) expParticles->Play();
    // The loop ends before k reaches 1, so the exact end values are set after it. A fillTime of 0
    // skips the loop and with it the division.
    for (float t = 0; t < fillTime; t += world().clock().deltaTime()) {
        const float k = t / fillTime;
        if (expParticles) {
            eng::Vec3 p = expParticles->transform().localPosition();
            p.x = x0 + k * (x1 - x0);
            expParticles->transform().SetLocalPosition(p);
        }
        if (expBar) expBar->SetFillAmount(F0 + (G - F0) * k);
        SetExpText(static_cast<int>(static_cast<float>(E0) + k * static_cast<float>(exp - E0)), N);
        co_await eng::NextFrame();
    }
    if (expParticles) expParticles->Stop();
    SetExpText(exp, N);
    if (expBar) expBar->SetFillAmount(G);

    // The level is not completed, so this is the last fill of the run. With a level-up active the
    // game-over listener is not started here; StarEnumerator starts the display's own one.
    if (G < 1) {
        if (!isLevelUpActive && UICont)
            UICont->StartRoutine(UICont->BackButtonListener(UIController::kGameOverTable));
        if (!hasExpFloatedBack) StartRoutine(ExpBarFloat());
    } else {
        // The completed level ends at the cap: the bar stays full and no further fill follows.
        if (N == maxExp) {
            Show(maxLevelSign, true);
            SetText(currentLevel, "level\n" + std::to_string(level + 1));
            SetText(nextLevelText, "level\nMax");
        } else {
            // Both must be set before the next SetExpBar starts: it takes its starting fill from
            // the bar, which would otherwise run down from 1, and it reads the flag to decide on
            // the slide and the listener.
            if (expBar) expBar->SetFillAmount(0);
            isLevelUpActive = true;
            SetText(currentLevel, "level\n" + std::to_string(level + 1));
            SetText(nextLevelText, "level\n" + std::to_string(level + 2));
            StartRoutine(SetExpBar(exp, level + 1, false));
        }
        // The display is taken over by each further level-up.
        if (display_ && IsRoutineRunning(display_)) StopRoutine(display_);
        // The reward runs as a routine of its own, so stopping the display alone would leave the
        // old count writing into the new display.
        if (reward_ && IsRoutineRunning(reward_)) StopRoutine(reward_);
        // Gets the level just completed, not the one reached; LevelUp adds the 1 itself.
        display_ = StartRoutine(LevelUp(level));
    }
    // The next fill counts its text from here, and at the cap this value is what sends it down the
    // short path above.
    currentExp = exp;
}

// Toggles the bar between out and resting, and brings it back by itself after floatOutTime. The
// flag flips first, so the movers and any older call still waiting see the new direction.
eng::Routine LevelUpController::ExpBarFloat() {
    hasExpFloatedBack = !hasExpFloatedBack;
    std::vector<Floating*> movers;
    if (eng::Object* parent = object().parent()) parent->GetComponentsInChildren(movers, true);
    for (Floating* f : movers) {
        if (expButton) expButton->StartRoutine(expButton->WaitToTurnOn());
        f->StartRoutine(hasExpFloatedBack ? f->FloatBack(floatBackTime) : f->Float());
    }
    if (hasExpFloatedBack) co_return;
    // Unscaled time keeps the wait running when game time is slowed or stopped. Another call that
    // sends the bar back ends the wait early.
    for (float t = 0; t < floatOutTime && !hasExpFloatedBack; t += world().clock().unscaledDeltaTime())
        co_await eng::NextFrame();
    // Tested again because the call is a toggle: a bar that is already back would be sent out once
    // more.
    if (!hasExpFloatedBack) StartRoutine(ExpBarFloat());
}

// ---------------------------------------------------------------- the display

eng::Routine LevelUpController::LevelUp(int level) {
    if (audioCont) audioCont->PlaySound(levelUp);
    Show(helper, true);
    shownLevel_ = level + 1;
    if (UICont) UICont->OpenLevelUp();
    SetText(levelText, "Level\n" + std::to_string(level + 1));
    eng::Clock& clock = world().clock();
    // Scales x and y alike and keeps the resting z.
    auto scale = [this](float s) {
        if (image) image->transform().SetLocalScale({s, s, imageDefaultSize.z});
    };
    const float s0 = imageDefaultSize.x;
    for (float t = 0; t < growTime; t += clock.deltaTime()) {
        scale(s0 + growRate * t);
        co_await eng::NextFrame();
    }
    // With the defaults and a resting scale of 1 the picture grows to about 1 + 1.2 * 0.5 = 1.6,
    // drops to 1.1 here and then shrinks by 0.4 * 0.25 = 0.1 to the final 1. Changing one of these
    // numbers alone makes the last step jump.
    scale(popScale);
    Show(levelUpText, true);
    Show(rewards, true);
    Show(shine, true);
    for (std::size_t i = 0; i < confetti.size() && i < 2; ++i)
        if (confetti[i]) confetti[i]->Play();
    for (float t = 0; t < shrinkTime; t += clock.deltaTime()) {
        scale(popScale - shrinkRate * t);
        co_await eng::NextFrame();
    }
    scale(1);
    // Kept in reward_ because this routine ends right after, while the reward still has seconds to
    // run and Close must be able to stop it.
    reward_ = StartRoutine(StarEnumerator(shopCont ? shopCont->GetLevelReward(level - 1) : 0, level - 1));
    // Ability level + 1 went on sale with the level reached.
    if (UICont) UICont->SetShopNewSign(true, level + 1);
}

eng::Routine LevelUpController::StarEnumerator(int amount, int level) {
    // Started on the shop, not on this object, so stopping reward_ does not cut the payment short.
    // It gets the same duration as the count shown here.
    if (shopCont) shopCont->StartRoutine(shopCont->EnumerateStars(amount, true, true, rewardCountTime));
    eng::Clock& clock = world().clock();
    SetText(stars, "0");
    // Shows whole stars, rounded down: for 50 stars, 25 at half time. The full amount is written
    // after the loop, which stops just short of it.
    for (float t = 0; t < rewardCountTime; t += clock.deltaTime()) {
        SetText(stars, std::to_string(static_cast<int>(t / rewardCountTime * static_cast<float>(amount))));
        co_await eng::NextFrame();
    }
    SetText(stars, std::to_string(amount));

    Show(newSign, true);
    const auto k = static_cast<std::size_t>(level);
    // An index outside the list leaves the default picture in place; the colour below follows the
    // same rule.
    if (iconImage && level >= 0 && k < icons.size()) iconImage->sprite = icons[k];
    if (iconBackground && level >= 0 && k < iconBackgroundColors.size())
        iconBackground->color = iconBackgroundColors[k];
    if (lockImage) lockImage->sprite = unlockSprite;
    if (audioCont) {
        audioCont->PlaySound(choir);
        audioCont->PlaySound(sparkle);
    }
    // Growth is added frame by frame to x and y, about unlockGrowth * unlockTime in total, while
    // the alpha falls from 1 towards 0. Close has to undo both.
    for (float t = 0; t < unlockTime && lockImage; t += clock.deltaTime()) {
        const float grow = unlockGrowth * clock.deltaTime();
        lockImage->transform().SetLocalScale(lockImage->transform().localScale() + eng::Vec3{grow, grow, 0});
        lockImage->color.a = 1 - t / unlockTime;
        co_await eng::NextFrame();
    }
    if (lockImage) lockImage->color.a = 0;
    // Started last, so the display's back-button listener begins only once the count and the
    // unlocking are over.
    if (UICont) UICont->StartRoutine(UICont->BackButtonListener(UIController::kLevelUp));
}

void LevelUpController::Close() {
    // A display closed before its reward finished stops here; the stars still count in the shop.
    if (display_ && IsRoutineRunning(display_)) StopRoutine(display_);
    // Both routines stop before the resets below; one still running would write its scale, text or
    // alpha over them in the next frame.
    if (reward_ && IsRoutineRunning(reward_)) StopRoutine(reward_);
    if (image) image->transform().SetLocalScale(imageDefaultSize);
    SetText(stars, "0");
    if (lockImage) {
        // Undoes what StarEnumerator did to the lock, so the next display begins with a closed,
        // opaque lock of normal size.
        lockImage->sprite = lockSprite;
        lockImage->transform().SetLocalScale(lockDefaultSize);
        lockImage->color.a = 1;
    }
    if (iconImage) iconImage->sprite = iconDefaultSprite;
    if (iconBackground) iconBackground->color = iconDefaultColor;
    for (auto* p : {&newSign, &levelUpText, &rewards, &shine, &helper}) Show(*p, false);
    if (UICont) UICont->isBackButtonActive = false;
    // A follow-up fill is not stopped by Close. If one is still running, it finds the flag cleared
    // at its end and starts the game-over listener, provided the level is not completed.
    isLevelUpActive = false;
}

// Missing texts are reported as null, and without a shop the level is 0.
nlohmann::json LevelUpController::Figures() const {
    nlohmann::json j;
    j["level"] = shopCont ? shopCont->GetLevelWithExp(currentExp) : 0;
    j["exp"] = currentExp;
    j["maxExp"] = maxExp;
    j["bar"] = expBar ? expBar->fillAmount() : 0.0f;
    j["barText"] = expBarText ? nlohmann::json(expBarText->text) : nlohmann::json();
    j["currentLevel"] = currentLevel ? nlohmann::json(currentLevel->text) : nlohmann::json();
    j["nextLevel"] = nextLevelText ? nlohmann::json(nextLevelText->text) : nlohmann::json();
    j["maxShown"] = maxLevelSign && maxLevelSign->activeSelf();
    j["barOut"] = !hasExpFloatedBack;
    j["isLevelUpActive"] = isLevelUpActive;
    // shownLevel_ keeps its value after Close, so the level is reported as 0 unless the display is
    // open.
    const bool open = helper && helper->activeSelf();
    j["display"] = {{"open", open},
                    {"level", open ? shownLevel_ : 0},
                    {"stars", stars ? nlohmann::json(stars->text) : nlohmann::json()},
                    {"rewardsShown", rewards && rewards->activeSelf()}};
    return j;
}
