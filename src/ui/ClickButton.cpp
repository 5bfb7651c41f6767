/*
 * Connects the Button's click to the virtual TaskOnClick and plays the shared sound.
 */
#include "ui/ClickButton.h"

#include "audio/AudioController.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Button.h"

void ClickButton::Awake() {
    eng::World& w = world();
    audioCont = w.FindObjectOfType<AudioController>(true);
    if (const auto* clip = w.resources().Get<eng::AudioClip>(kClickSound)) clickSound = {clip, kClickSound};
    button = GetComponent<eng::Button>();
    // The call is virtual, so a kind's override runs; a kind that skips this Awake gets no clicks
    // from here.
    if (button) button->onClick.Add(*this, [this] { TaskOnClick(); });
}

void ClickButton::TaskOnClick() {
    if (audioCont && clickSound) audioCont->PlaySound(clickSound);
}
