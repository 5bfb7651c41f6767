#pragma once
// What an animation needs from a component that draws: a picture and a colour it can switch.
// The animator looks for it on the animated child with dynamic_cast, so animation does not
// depend on the renderer; SpriteRenderer (and any other drawable) implements it.
#include <string>

#include "platform/Math.h"

namespace eng {

class AnimatedLook {
public:
    virtual ~AnimatedLook() = default;
    /// A sprite resource by name, as a "sprite" key gives it.
    virtual void SetAnimatedSprite(const std::string& sprite) = 0;
    /// The tint colour, as a "color" key (or the blend between two) gives it.
    virtual void SetAnimatedColor(Color color) = 0;
};

}  // namespace eng
