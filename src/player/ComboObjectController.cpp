/*
 * Plays a combo sign from its first frame to its last in one routine, SetText. The kill count goes
 * to the game controller, the static helpers derive the chime's pitch, the tint and the wording
 * from it, and then scale and opacity are animated one after the other. The routine ends by
 * destroying its own object, so a sign serves a single call.
 */
#include "player/ComboObjectController.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace {

const bool kRegistered = eng::RegisterComponent<ComboObjectController>("ComboObjectController");

constexpr float kShrinkTime = 1.0f;
constexpr float kFadeTime = 1.0f;

}  // namespace

float ComboObjectController::ComboPitch(int combo) {
    return 1 + std::min(static_cast<float>(combo - 3) / 17.0f, 1.0f);
}

eng::Color ComboObjectController::ComboColor(int combo) {
    // Green runs out at 10 and blue only starts after that: 3 gives (1, 0.7, 0), 10 gives plain
    // red and 15 gives (1, 0, 0.5).
    return {1, 1 - 0.1f * static_cast<float>(std::min(10, combo)),
            0.1f * static_cast<float>(std::max(combo - 10, 0)), 1};
}

std::string ComboObjectController::ComboText(int combo) {
    return std::to_string(combo) + "X Combo";
}

void ComboObjectController::SetScale(float s) {
    transform().SetLocalScale({s, s, s});
}

eng::Routine ComboObjectController::SetText(int combo) {
    eng::World& w = world();
    if (auto* gc = w.FindObjectOfType<GameController>()) gc->ComboMade(combo);

    if (auto* sound = GetComponent<eng::AudioSource>()) {
        sound->pitch = ComboPitch(combo);
        sound->Play();
    }

    eng::Ref<eng::Text> label = object().GetComponentInChildren<eng::Text>();
    // Everything else drawn on the sign (the burst behind the text) fades with it.
    std::vector<std::pair<eng::Ref<eng::Graphic>, eng::Color>> others;
    std::vector<eng::Graphic*> graphics;
    object().GetComponentsInChildren(graphics);
    // The starting colours are kept because the fade multiplies each graphic's own alpha; scaling
    // the current colour every frame would compound.
    for (eng::Graphic* g : graphics)
        if (g != label.get()) others.emplace_back(g, g->color);

    const eng::Color textColor = ComboColor(combo);
    if (label) {
        label->text = ComboText(combo);
        label->color = textColor;
    }
    SetScale(kStartScale);

    for (float t = 0; t < kShrinkTime; t += w.clock().deltaTime()) {
        SetScale(kStartScale - (kStartScale - kEndScale) * t / kShrinkTime);
        co_await eng::NextFrame();
    }
    // The loop ends once t reaches the limit without drawing that moment, so the exact end size is
    // set here.
    SetScale(kEndScale);

    for (float t = 0; t < kFadeTime; t += w.clock().deltaTime()) {
        const float alpha = 1 - t / kFadeTime;
        if (label) label->color = {textColor.r, textColor.g, textColor.b, alpha};
        for (auto& [g, c] : others)
            if (g) g->color = {c.r, c.g, c.b, c.a * alpha};
        co_await eng::NextFrame();
    }
    if (label) label->color = {textColor.r, textColor.g, textColor.b, 0};
    w.Destroy(&object());
}
