#pragma once
// Toggles music (isMusic) or sound through the game controller, which saves the setting and has
// the audio controller show the new state on every mute button of its kind.
#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/render/Sprite.h"
#include "ui/ClickButton.h"

class GameController;

class MuteButtonController : public ClickButton {
public:
    bool isMusic = true;
    eng::Asset<eng::Sprite> unmuted;
    eng::Asset<eng::Sprite> muted;
    eng::Ref<GameController> gameCont;
    bool isOn = true;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void TaskOnClick() override;
    void SetIsOn(bool newValue);
    bool GetIsMusic() const { return isMusic; }
};
