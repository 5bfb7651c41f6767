#pragma once
// The HUD's life display: a bar image whose fill shows the body's life as a fraction of full
// life, a heart beside it in the bar's colour and the bar's frame. It also plays the start
// gesture: while the finger is held on the start button the bar fills up. It keeps no life of
// its own; the player body tells it the fraction.
//
// Lives on the bar's image; its settings name the heart (an image) and the frame among its children.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace eng {
class Object;
class UiImage;
}  // namespace eng

class GameController;

class HealthBarController : public eng::Component {
public:
    // ---- scene settings: the parts that show and hide with the body ----
    eng::Ref<eng::UiImage> hearth;
    eng::Ref<eng::Object> stroke;

    // ---- found at creation ----
    eng::Ref<eng::UiImage> bar;

    // ---- state ----
    bool isPressed = false;  // the start gesture is being held
    bool gameOver = false;   // the run has ended: no refill animation runs
    bool isHurt = false;     // a damage flash runs: further reports are dropped meanwhile
    bool isAlive = false;    // the display shows a living body
    bool isGreen = false;    // a refill shows: damage reports are dropped meanwhile

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    // ---- operations ----
    /// The start gesture: fills the bar over `waitTime` s of game time while the finger is held.
    eng::Routine CreatePlayer(float waitTime);
    /// The start gesture was abandoned.
    void Released();
    /// Shows a life fraction; 0 or less shows the dead, hidden bar.
    void SetHealthBar(float life);
    /// The refill: from the current fill to full over 1 s of game time.
    eng::Routine FillLife();
    void GameOver();
    /// Shows the display again after a one-more-chance video.
    void OneMoreChance();

    // ---- routines ----
    /// One damage report: a white flash of 0.1 s, then the new fill in its life colour.
    eng::Routine LifeLoss(float fill);

    /// Full life green, half yellow, near zero red.
    static eng::Color LifeColor(float f);
    /// The start gesture's colour after `t` of `waitTime` seconds.
    static eng::Color GestureColor(float t, float waitTime);

    float fill() const;
    eng::Color color() const;

private:
    void SetColor(eng::Color c);
    void ShowParts(bool shown);
    void SetFill(float f);
    void AddDriverHooks();
    eng::Routine PressForStart(float waitTime);
};
