#pragma once
// The base of the game's clickable buttons: a click plays the click sound, then the button does
// its own job (TaskOnClick of the kind). Lives on an object with a Button.
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace eng {
struct AudioClip;
class Button;
}  // namespace eng

class AudioController;

class ClickButton : public eng::Component {
public:
    static constexpr const char* kClickSound = "Click";

    eng::Ref<AudioController> audioCont;
    eng::Ref<eng::Button> button;
    eng::Asset<eng::AudioClip> clickSound;

    void Awake() override;
    /// The click: the sound; kinds add their job.
    virtual void TaskOnClick();
};
