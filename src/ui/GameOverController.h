#pragma once
// The end-of-run screen: a stroke is drawn, the game-over sign fills in, a black filter covers
// the arena (the menu's background life restarts behind it), the sign and the results table
// float in, the filter lightens to half, and closing the table returns to the menu.
//
// Parts under its object: "Table" (floating), "GameOverFilter", "GameOverStroke" (floating) and
// "GameOverStroke/GameOverSign"; the stroke and the sign are fill images.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace eng {
class Object;
class UiImage;
}  // namespace eng

class ChallengeController;
class Floating;
class GameController;
class UIController;

class GameOverController : public eng::Component {
public:
    eng::Ref<eng::Object> table;
    eng::Ref<eng::UiImage> GameOverFilter;
    eng::Ref<eng::UiImage> GameOverStroke;
    eng::Ref<eng::UiImage> GameOverSign;
    eng::Ref<Floating> signFloating;
    eng::Ref<Floating> tableFloating;

    eng::Ref<ChallengeController> challengeCont;
    eng::Ref<GameController> gameCont;
    eng::Ref<UIController> UICont;

    bool isClosed = false;
    bool oneMoreChance = false;

    void Awake() override;

    /// The sequence; runs under the screen flow.
    eng::Routine GameOver();
    void Closed();
    void SetUIBack();
    void OneMoreChance();

    /// "hidden", "waiting", "drawing", "table" or "lightening", for the dump.
    const char* Stage() const;

private:
    void SetFilterAlpha(float a);
    enum class Stage_ { Hidden, Waiting, Drawing, Table, Lightening };
    Stage_ stage_ = Stage_::Hidden;
};
