/*
 * Draws the life bar from a handful of flags that decide whose drawing wins. CreatePlayer brings
 * the display alive, SetHealthBar either starts a LifeLoss flash or hides everything, and FillLife
 * animates back to full. These routines can overlap and share one bar, so LifeLoss and FillLife
 * check the flags again after waiting. OneMoreChance must be followed by FillLife, which is what
 * clears isGreen and lets damage reports show again.
 */
#include "player/HealthBarController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/UiImage.h"

namespace {

const bool kRegistered = eng::RegisterComponent<HealthBarController>("HealthBarController");

constexpr eng::Color kGreen{0, 1, 0, 1};
constexpr eng::Color kRed{1, 0, 0, 1};
constexpr float kFlashTime = 0.1f;
constexpr float kRefillTime = 1.0f;
constexpr float kStartGestureTime = 2.0f;  // what the screen flow gives CreatePlayer

}  // namespace

eng::Color HealthBarController::LifeColor(float f) {
    // The two halves meet at yellow: 0.75 gives (0.5, 1, 0), 0.5 gives (1, 1, 0) and 0.25 gives
    // (1, 0.5, 0).
    if (f > 0.5f) return {1 - (f - 0.5f) * 2, 1, 0, 1};
    return {1, f * 2, 0, 1};
}

eng::Color HealthBarController::GestureColor(float t, float waitTime) {
    // Green rises over the first half of the wait, and red falls over the second at half that
    // speed. With a wait of 2 s, t = 1 gives (1, 1, 0) and t = 1.5 gives (0.75, 1, 0); the full
    // green comes from CreatePlayer on completion.
    return {1 - std::max(0.0f, t - waitTime * 0.5f) / waitTime, std::min(t / (waitTime * 0.5f), 1.0f), 0, 1};
}

void HealthBarController::Settings(eng::SettingsVisitor& s) {
    s("hearth", hearth);
    s("stroke", stroke);
}

void HealthBarController::Awake() {
    bar = GetComponent<eng::UiImage>();

    world().AddDumpSection(this, [this](nlohmann::json& out) {
        const eng::Color c = color();
        out["healthBar"] = {{"fill", fill()},
                            {"color", {c.r, c.g, c.b, c.a}},
                            {"strokeShown", stroke && stroke->activeSelf()},
                            {"heartShown", hearth && hearth->object().activeSelf()},
                            {"isPressed", isPressed},
                            {"isAlive", isAlive},
                            {"isHurt", isHurt},
                            {"isGreen", isGreen},
                            {"gameOver", gameOver}};
    });
    AddDriverHooks();
}

float HealthBarController::fill() const {
    return bar ? bar->fillAmount() : 0.0f;
}

eng::Color HealthBarController::color() const {
    return bar ? bar->color : eng::Color::Clear();
}

void HealthBarController::SetColor(eng::Color c) {
    if (bar) bar->color = c;
    if (hearth) hearth->color = c;
}

void HealthBarController::SetFill(float f) {
    if (bar) bar->SetFillAmount(f);
}

void HealthBarController::ShowParts(bool shown) {
    if (stroke) stroke->SetActive(shown);
    if (hearth) hearth->object().SetActive(shown);
}

// ---------------------------------------------------------------- the start gesture

eng::Routine HealthBarController::CreatePlayer(float waitTime) {
    ShowParts(true);
    isPressed = true;
    float t = 0;
    // A wait of 0 or less (or not a number) has nothing to fill: it completes at once.
    while (t < waitTime) {
        SetFill(t / waitTime);
        SetColor(GestureColor(t, waitTime));
        // Released only clears the flag, so an abandoned gesture is noticed here, the next time
        // the routine runs.
        if (!isPressed) break;
        co_await eng::NextFrame();
        t += world().clock().deltaTime();
    }
    if (isPressed) {
        isAlive = true;
        SetFill(1);
        SetColor(kGreen);
        gameOver = false;
    } else {
        SetFill(0);
        SetColor(kRed);
        ShowParts(false);
    }
}

void HealthBarController::Released() {
    isPressed = false;
}

// ---------------------------------------------------------------- life reports

void HealthBarController::SetHealthBar(float life) {
    if (life > 0) {
        StartRoutine(LifeLoss(life));
        return;
    }
    // Clearing isAlive keeps a flash still waiting in LifeLoss from drawing its fill over the dead
    // bar.
    isAlive = false;
    SetFill(0);
    SetColor(kRed);
    ShowParts(false);
}

eng::Routine HealthBarController::LifeLoss(float fill) {
    if (isHurt) co_return;
    isHurt = true;
    if (!isGreen) {
        if (isAlive) {
            SetColor(eng::Color::White());
            SetFill(1);
        }
        co_await eng::Seconds(kFlashTime);
    }
    // Both flags are read again because a refill or a death may have come during the flash, and
    // the bar then belongs to that.
    if (!isGreen && isAlive) {
        SetFill(fill);
        SetColor(LifeColor(fill));
    }
    isHurt = false;
}

eng::Routine HealthBarController::FillLife() {
    isGreen = true;
    SetColor(kGreen);
    const float f0 = fill();
    float t = 0;
    while (t < kRefillTime && !gameOver) {
        // Blends from the starting fill to full: from 0.4, half a second in gives 0.4 + 0.5 * 0.6
        // = 0.7. t can serve as the fraction because kRefillTime is 1; another duration would need
        // t divided by it.
        SetFill(f0 + t * (1 - f0));
        co_await eng::NextFrame();
        t += world().clock().deltaTime();
    }
    isGreen = false;
    if (!gameOver) SetFill(1);
}

void HealthBarController::GameOver() {
    // A running FillLife tests this flag after each frame, so it stops without setting the bar
    // back to full.
    gameOver = true;
    SetHealthBar(0);
}

void HealthBarController::OneMoreChance() {
    gameOver = false;
    ShowParts(true);
    isHurt = false;
    isAlive = true;
    isGreen = true;  // reports wait for the revival's refill, which always follows
}

// ---------------------------------------------------------------- driver

// The screen flow starts the gesture (and its sound) when the finger goes down on the start button
// and the run when it completes. For tests of the bar alone, `set healthbar.press 1` does the bar's
// part and starts the run the same way, and `set healthbar.release 1` abandons the gesture.
eng::Routine HealthBarController::PressForStart(float waitTime) {
    co_await CreatePlayer(waitTime);
    // CreatePlayer ends with isPressed still true when the gesture completed, so the flag doubles
    // as its result.
    if (!isPressed) co_return;
    if (auto* gc = world().FindObjectOfType<GameController>()) gc->StartGame();
}

void HealthBarController::AddDriverHooks() {
    // The hooks hold a handle instead of a bare pointer and resolve it on each call, so a setting
    // that finds no bar is refused.
    eng::Ref<HealthBarController> self(this);
    world().AddTestSetting("healthbar.press", [self](const std::string& value) {
        HealthBarController* h = self.get();
        if (!h || value != "1") return false;
        h->StartRoutine(h->PressForStart(kStartGestureTime));
        return true;
    });
    world().AddTestSetting("healthbar.release", [self](const std::string& value) {
        HealthBarController* h = self.get();
        if (!h || value != "1") return false;
        h->Released();
        return true;
    });
}
