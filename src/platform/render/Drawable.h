#pragma once
#include "platform/Component.h"
#include "platform/render/DrawList.h"

namespace eng {

class Camera;

/// Base of everything that draws (sprites, trails, particles, UI elements). The renderer calls
/// Submit once per drawn frame for each active and enabled one.
class Drawable : public Component {
public:
    /// `camera` is the scene's camera (nullptr if none); Screen-space drawables may ignore it.
    virtual void Submit(DrawList& list, const Camera* camera) = 0;
};

}  // namespace eng
