/*
 * Plays the end-of-run sequence as one routine, GameOver, which steps stage_ and the pictures'
 * fills and alpha frame by frame. Two flags steer it from outside: oneMoreChance ends it during
 * the opening wait, and isClosed ends the lightening. Closed resets the pictures at once and hands
 * over to the menu, while a routine still running sees the flag at a later turn. The call to
 * GameOverTableFloated tells the screen flow that the table is there.
 */
#include "ui/GameOverController.h"

#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "effects/Floating.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ui/UiImage.h"
#include "progression/ChallengeController.h"
#include "ui/UIController.h"

namespace {
const bool kRegistered = eng::RegisterComponent<GameOverController>("GameOverController");

// The sequence's beats, s of game time.
constexpr float kOneMoreChanceWindow = 1;
constexpr float kStrokeTime = 1;
constexpr float kBeforeSign = 0.8f;
constexpr float kSignTime = 0.4f;
constexpr float kFilterTime = 2;
constexpr float kBeforeFloat = 1;
constexpr float kTableSettle = 0.5f;
constexpr float kBeforeLighten = 0.5f;
constexpr float kLightenTime = 2;
constexpr float kFloatBack = 0.5f;
}  // namespace

void GameOverController::Awake() {
    eng::Object& o = object();
    table = o.FindChild("Table");
    if (table) tableFloating = table->GetComponent<Floating>();
    if (eng::Object* f = o.FindChild("GameOverFilter")) GameOverFilter = f->GetComponent<eng::UiImage>();
    if (eng::Object* s = o.FindChild("GameOverStroke")) {
        GameOverStroke = s->GetComponent<eng::UiImage>();
        signFloating = s->GetComponent<Floating>();
        if (eng::Object* sign = s->FindChild("GameOverSign"))
            GameOverSign = sign->GetComponent<eng::UiImage>();
    }
    challengeCont = world().FindObjectOfType<ChallengeController>(true);
    gameCont = world().FindObjectOfType<GameController>(true);
    UICont = world().FindObjectOfType<UIController>(true);
    if (GameOverStroke) GameOverStroke->SetFillAmount(0);
    if (GameOverSign) GameOverSign->SetFillAmount(0);
    SetFilterAlpha(0);
}

void GameOverController::SetFilterAlpha(float a) {
    if (GameOverFilter) GameOverFilter->color = {0, 0, 0, a};
}

const char* GameOverController::Stage() const {
    switch (stage_) {
        case Stage_::Waiting:
            return "waiting";
        case Stage_::Drawing:
            return "drawing";
        case Stage_::Table:
            return "table";
        case Stage_::Lightening:
            return "lightening";
        default:
            return "hidden";
    }
}

eng::Routine GameOverController::GameOver() {
    eng::Clock& clock = world().clock();
    // A table closed after the routine had ended leaves the flag set; cleared here, it cannot cut
    // the next lightening short.
    isClosed = false;
    stage_ = Stage_::Waiting;
    // The wait ends early only when OneMoreChance sets the flag; at that point nothing has been
    // drawn and no picture needs resetting.
    for (float t = 0; t < kOneMoreChanceWindow && !oneMoreChance; t += clock.deltaTime())
        co_await eng::NextFrame();
    if (oneMoreChance) {
        // Used up here, or the next end of a run would be taken for another second chance.
        oneMoreChance = false;
        stage_ = Stage_::Hidden;
        co_return;
    }

    stage_ = Stage_::Drawing;
    if (GameOverStroke) {
        GameOverStroke->SetFillAmount(0);
        for (float t = 0; t < kStrokeTime; t += clock.deltaTime()) {
            if (GameOverStroke) GameOverStroke->SetFillAmount(t / kStrokeTime);
            co_await eng::NextFrame();
        }
        if (GameOverStroke) GameOverStroke->SetFillAmount(1);
    }
    co_await eng::Seconds(kBeforeSign);
    for (float t = 0; t < kSignTime; t += clock.deltaTime()) {
        // Reaches about 2 * 0.4 = 0.8 by the end of kSignTime; the line after the loop fills the
        // rest.
        if (GameOverSign) GameOverSign->SetFillAmount(2 * t);
        co_await eng::NextFrame();
    }
    if (GameOverSign) GameOverSign->SetFillAmount(1);
    for (float t = 0; t < kFilterTime; t += clock.deltaTime()) {
        // Half per second over 2 s goes from clear to black; a different kFilterTime needs a
        // different factor.
        SetFilterAlpha(0.5f * t);
        co_await eng::NextFrame();
    }
    SetFilterAlpha(1);
    // Comes when the filter is fully opaque, so changes behind it are out of sight.
    if (gameCont) gameCont->PrepareToStart();

    co_await eng::Seconds(kBeforeFloat);
    // Each Floating runs its own routine, so the sign and the table move together while this
    // sequence goes on waiting.
    if (signFloating) signFloating->StartRoutine(signFloating->Float());
    if (tableFloating) tableFloating->StartRoutine(tableFloating->Float());
    co_await eng::Seconds(kTableSettle);
    stage_ = Stage_::Table;
    if (UICont) UICont->GameOverTableFloated();

    co_await eng::Seconds(kBeforeLighten);
    stage_ = Stage_::Lightening;
    for (float t = 0; t < kLightenTime; t += clock.deltaTime()) {
        if (isClosed) break;
        // Goes from 1 down to 1 - 0.25 * 2 = 0.5, the value set after the loop.
        SetFilterAlpha(1 - 0.25f * t);
        co_await eng::NextFrame();
    }
    // SetUIBack has already cleared the filter; going on to the half-dark value below would shade
    // the menu.
    if (isClosed) {
        isClosed = false;
        co_return;
    }
    SetFilterAlpha(0.5f);
    stage_ = Stage_::Table;
}

void GameOverController::Closed() {
    isClosed = true;
    SetUIBack();
    if (UICont) UICont->NewGame();
}

void GameOverController::SetUIBack() {
    if (GameOverStroke) GameOverStroke->SetFillAmount(0);
    if (GameOverSign) GameOverSign->SetFillAmount(0);
    if (signFloating) signFloating->StartRoutine(signFloating->FloatBack(kFloatBack));
    if (tableFloating) tableFloating->StartRoutine(tableFloating->FloatBack(kFloatBack));
    SetFilterAlpha(0);
    if (UICont) UICont->isBackButtonActive = false;
    stage_ = Stage_::Hidden;
}

void GameOverController::OneMoreChance() {
    oneMoreChance = true;
}
