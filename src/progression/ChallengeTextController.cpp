/*
 * Fills the three challenge lines of a group with their check marks and, in a floating group,
 * plays the sequence that pays a completed challenge and swaps in its successor. SetText writes
 * text and check together for the slots it is given. Completed starts one Float routine per line
 * that has to move; a plain group only clears its checks and, after a replacement, rewrites its
 * lines. A Float asks the board for the set to show only once its line has slid away, so the board
 * must hold that set by then. Scene references may be absent, and the null tests let the remaining
 * steps go on.
 */
#include "progression/ChallengeTextController.h"

#include <nlohmann/json.hpp>

#include "effects/Floating.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/ChallengeController.h"
#include "progression/ShopController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<ChallengeTextController>("ChallengeTextController");

// Gives null for a slot outside the list as well as for an empty entry, so callers need one test
// even when a scene fills fewer than three slots.
template <class T>
T* Slot(const std::vector<eng::Ref<T>>& v, int s) {
    return s >= 0 && s < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(s)].get() : nullptr;
}

}  // namespace

void ChallengeTextController::Settings(eng::SettingsVisitor& s) {
    s("easyText", easyText);
    s("mediumText", mediumText);
    s("hardText", hardText);
    s("checks", checks);
    s("movers", movers);
    s("stars", stars);
    s("starSprite", starSprite);
    s("checkSprite", checkSprite);
    s("starColor", starColor);
    s("checkColor", checkColor);
    s("isFloating", isFloating);
    s("remainingFormat", remainingFormat);
    s("rewardStars", rewardStars);
    s("rewardSoundTime", rewardSoundTime);
    s("checkWait", checkWait);
    s("quitCheckWait", quitCheckWait);
    s("blinkTime", blinkTime);
    s("blinks", blinks);
    s("floatAwayTime", floatAwayTime);
    s("floatBackTime", floatBackTime);
}

void ChallengeTextController::Awake() {
    challengeCont = world().FindObjectOfType<ChallengeController>(true);
    shopCont = world().FindObjectOfType<ShopController>(true);
}

eng::Text* ChallengeTextController::Label(int slot) const {
    switch (slot) {
        case 0:
            return easyText.get();
        case 1:
            return mediumText.get();
        case 2:
            return hardText.get();
        default:
            return nullptr;
    }
}

// Only an unfinished cumulative challenge with a nonzero goal gets the suffix: goal 10 with
// progress 4 shows 6 left. A format without the key is appended unchanged.
std::string ChallengeTextController::LineText(const Challenge& c, const std::string& remainingFormat) {
    std::string text = c.challengeText;
    if (!c.isOneRun && c.goalData != 0 && !c.isCompleted) {
        std::string suffix = remainingFormat;
        const std::string key = "{left}";
        if (auto at = suffix.find(key); at != std::string::npos)
            suffix.replace(at, key.size(), std::to_string(c.goalData - c.challengeData));
        text += suffix;
    }
    return text;
}

void ChallengeTextController::ShowCheck(int slot, bool shown) {
    if (eng::Object* check = Slot(checks, slot)) check->SetActive(shown);
}

void ChallengeTextController::SetText(const std::vector<Challenge>& challenges) {
    for (int s = 0; s < kSlots && s < static_cast<int>(challenges.size()); ++s) {
        const Challenge& c = challenges[static_cast<std::size_t>(s)];
        if (eng::Text* label = Label(s)) label->text = LineText(c, remainingFormat);
        ShowCheck(s, c.isCompleted);
    }
}

// Turns checks on but never off, and leaves the texts alone; SetText is the one that also clears
// the check of an unfinished slot.
void ChallengeTextController::Check(const std::vector<Challenge>& challenges) {
    for (int s = 0; s < kSlots && s < static_cast<int>(challenges.size()); ++s)
        if (challenges[static_cast<std::size_t>(s)].isCompleted) ShowCheck(s, true);
}

void ChallengeTextController::UnCheck() {
    for (int s = 0; s < kSlots; ++s) ShowCheck(s, false);
}

// At a run's end index is -1, which matches no slot, so only completed lines float and they take
// the paying branch. The slot a video replaced matches index and slides without pay.
void ChallengeTextController::Completed(const std::vector<Challenge>& challenges, int index, bool isQuit) {
    if (isFloating)
        for (int s = 0; s < kSlots && s < static_cast<int>(challenges.size()); ++s)
            if (s == index || challenges[static_cast<std::size_t>(s)].isCompleted)
                StartRoutine(Float(eng::Ref<Floating>(Slot(movers, s)), s, s == index, isQuit));
    UnCheck();
    // A replacement shows at once where no line slides (at a run's end the set is still the old one).
    if (!isFloating && index >= 0) SetText(challenges);
}

eng::Routine ChallengeTextController::Float(eng::Ref<Floating> mover, int index, bool withAd, bool isQuit) {
    ++floatsRunning_;
    eng::Ref<eng::UiImage> star(Slot(stars, index));
    eng::Ref<eng::Outline> outline(star ? star->GetComponent<eng::Outline>() : nullptr);
    // The reference is to the coroutine's own copy of the handle, which lives across the waits;
    // the mover is looked up again at each slide because it may be gone by then.
    auto slide = [&mover](bool away, float time) {
        if (Floating* m = mover.get()) m->StartRoutine(away ? m->Float() : m->FloatBack(time));
    };

    if (withAd) {
        slide(true, 0);
        co_await eng::Seconds(floatAwayTime);
    } else {
        if (outline) outline->SetEnabled(false);
        const int reward = index >= 0 && index < static_cast<int>(rewardStars.size())
                               ? rewardStars[static_cast<std::size_t>(index)]
                               : 0;
        // Paid before the waits, so with the default settings the shop gets the stars about six
        // seconds before the check appears.
        if (shopCont) shopCont->GiveStars(true, reward, rewardSoundTime);
        co_await eng::Seconds(isQuit ? quitCheckWait : checkWait);

        if (Floating* m = mover.get())
            if (auto* sparkle = m->object().GetComponentInChildren<eng::ParticleSystem>()) sparkle->Play();
        if (star) {
            star->sprite = checkSprite;
            star->color = checkColor;
        }
        eng::Clock& clock = world().clock();
        for (int b = 0; b < blinks; ++b) {
            // The first half fades out and the second fades in: with blinkTime 0.5, t = 0.25 gives
            // alpha 0.5 in both. A blinkTime of 0 skips the fades without waiting a frame.
            for (int half = 0; half < 2; ++half)
                for (float t = 0; t < blinkTime; t += clock.deltaTime()) {
                    const float f = blinkTime > 0 ? t / blinkTime : 1;
                    if (star) star->color.a = half == 0 ? 1 - f : f;
                    co_await eng::NextFrame();
                }
            // The last fade step stops short of f = 1, so full opacity is set explicitly.
            if (star) star->color.a = 1;
        }
        slide(true, 0);
        co_await eng::Seconds(floatAwayTime);
        if (outline) outline->SetEnabled(true);
        if (star) {
            star->sprite = starSprite;
            star->color = starColor;
        }
    }

    UnCheck();
    // A replacement is already among the active challenges, while at a run's end the successor is
    // still in the next set. All lines are rewritten, not just the one that slid.
    if (challengeCont)
        SetText(withAd ? challengeCont->GetChallenges() : challengeCont->GetNewChallengeText());
    slide(false, floatBackTime);
    --floatsRunning_;
}

nlohmann::json ChallengeTextController::DumpState() const {
    nlohmann::json j{{"name", object().name()}, {"floating", isFloating}, {"floatsRunning", floatsRunning_}};
    j["lines"] = nlohmann::json::array();
    j["checks"] = nlohmann::json::array();
    for (int s = 0; s < kSlots; ++s) {
        // A missing label or check still adds an entry, so the position in both arrays is the
        // slot.
        const eng::Text* label = Label(s);
        j["lines"].push_back(label ? label->text : std::string());
        const eng::Object* check = Slot(checks, s);
        j["checks"].push_back(check && check->activeSelf());
    }
    return j;
}
