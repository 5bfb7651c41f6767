#pragma once
// A button that asks for a rewarded video: 1 one more chance, 2 replace a challenge, 3 double
// the star reward. The game controller starts the video; the button hides what it offered. It
// shows only while a rewarded video is ready (the ad bridge says when), without being
// deactivated: a replacement waiting for its video runs under it.
#include <cstdint>
#include <vector>

#include "platform/Asset.h"
#include "platform/Handle.h"
#include "ui/ClickButton.h"

namespace eng {
class Graphic;
}

class ChallengeController;
class GameController;
class UIController;

class AdButton : public ClickButton {
public:
    std::int32_t type = 1;
    std::int32_t challengeIndex = 0;  ///< the board slot a type-2 button replaces
    /// Played after the click: what this button offers, in sound.
    eng::Asset<eng::AudioClip> offerSound;

    eng::Ref<ChallengeController> challengeCont;
    eng::Ref<GameController> gameCont;
    eng::Ref<UIController> UICont;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void TaskOnClick() override;

    /// Shows or hides the button's pictures and takes or stops taking clicks.
    void SetShown(bool shown);
    bool isShown() const { return shown_; }

private:
    void CollectGraphics();
    bool shown_ = true;
    bool collected_ = false;
    std::vector<eng::Ref<eng::Graphic>> graphics_;  // those drawn when shown
};
