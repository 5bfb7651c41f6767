#pragma once
// A combo sign: "<n>X Combo" popping up where the enemy died, tinted from orange towards red and
// magenta as the combo grows, with a chime that rises in pitch. It counts itself into the game
// controller, shrinks for a second, fades for another and removes itself.
//
// The template: this component with an AudioSource on the root, and the text as the first Text
// below it (a world canvas, so it sits in the arena).
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

class ComboObjectController : public eng::Component {
public:
    static constexpr float kStartScale = 0.15f;
    static constexpr float kEndScale = 0.10f;

    /// The sign's routine for a `combo`-kill combo; destroys the sign at its end.
    eng::Routine SetText(int combo);

    /// 1 for a 3-combo, rising to 2 at 20 and staying there.
    static float ComboPitch(int combo);
    static eng::Color ComboColor(int combo);
    static std::string ComboText(int combo);

private:
    void SetScale(float s);
};
