#pragma once
// Draws its object's graphic (text or image) four more times underneath, shifted by
// (±distance.x, ±distance.y) in the element's units and in the outline colour: a text gets a
// border, a picture a silhouette around it. Switching the component off hides the outline.
#include "platform/Component.h"
#include "platform/Math.h"

namespace eng {

class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    /// The outline fades with the graphic (its alpha times the graphic's).
    bool useGraphicAlpha = true;

    void Settings(SettingsVisitor& s) override;
};

}  // namespace eng
