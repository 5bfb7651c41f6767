#pragma once
// The HUD's arrow toward a health pack that is out of sight: at the left or right screen edge
// while the pack is far to the side (at the pack's height), at the top edge while it is still
// high above the visible strip, hidden otherwise. It follows the picture upside down during the
// jester's trick. Every pack tells it its position every frame; the last one in a frame wins.
//
// Lives on a HUD element whose rectangle it places; its child arrow is shown and hidden.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace eng {
class Object;
class RectTransform;
}  // namespace eng

class HealthPackIndicator : public eng::Component {
public:
    // ---- scene settings ----
    /// Range of the arrow's height at a side edge, display units.
    eng::Vec2 rectYBoundary{-550, 550};
    /// The visible arrow.
    eng::Ref<eng::Object> indicator;
    /// A pack this far (world units) or more to a side of the camera is off screen there.
    float sideDistance = 170;
    /// Above this height a pack in the camera's column is above the picture; below `lowest` it
    /// has fallen out of the arena.
    float topHeight = 150;
    float lowest = -50;
    /// Where the arrow sits: side edges at sideX, the top edge at topY (display units).
    float sideX = 830;
    float topY = 440;
    float topXLimit = 900;
    /// Display units per world unit: a side arrow's height and a top arrow's offset.
    float heightCenter = 55;
    float heightScale = 6;
    float topScale = 5.625f;

    // ---- state ----
    eng::Ref<eng::Object> camera;
    eng::Ref<eng::RectTransform> rect;
    bool isTrickedByJester = false;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;

    /// A pack's world position this frame.
    void SetPosition(eng::Vec2 position);
    /// A pack was taken.
    void PickedUp();
    void SetTricked(bool tricked) { isTrickedByJester = tricked; }

    bool shown() const;

private:
    void Show(bool shown);
};
