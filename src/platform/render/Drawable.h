#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/render/DrawList.h"

namespace eng {

class Camera;

/// Base of everything that draws (sprites, trails, particles, UI elements). The renderer calls
/// Submit once per drawn frame for each active and enabled one.
class Drawable : public Component {
public:
    Drawable() = default;
    /// A copy is a new drawable: it draws above older ones of the same layer and order.
    Drawable(const Drawable& other) : Component(other) {}

    /// `camera` is the scene's camera (nullptr if none); Screen-space drawables may ignore it.
    virtual void Submit(DrawList& list, const Camera* camera) = 0;

    /// Creation order. The renderer submits drawables in this order, so among items of equal
    /// layer and order the newer one is on top, whatever else was created or destroyed meanwhile.
    std::uint64_t drawSerial() const { return serial_; }

private:
    static std::uint64_t NextSerial() {
        static std::uint64_t next = 0;
        return ++next;
    }
    std::uint64_t serial_ = NextSerial();
};

}  // namespace eng
