#pragma once
// A picture (or a flat colour) filling its rectangle, optionally only in part: life bars,
// loading bars and timers set the fill amount every frame. In scene files it is "Image".
// Vector sprites are rasterised by the renderer's atlas at the size they are shown.
#include "platform/Asset.h"
#include "platform/render/Sprite.h"
#include "platform/ui/FillGeometry.h"
#include "platform/ui/Graphic.h"

namespace eng {

class UiImage : public Graphic {
public:
    /// None: a flat rectangle of the colour.
    Asset<Sprite> sprite;
    /// Shrinks the drawn rectangle to the sprite's proportions (placed by the pivot).
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    /// See FillShape.
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1 (a value that is not a number reads as 0).
    void SetFillAmount(float amount);

    /// The rectangle the picture takes, in the element's units (preserveAspect applied).
    UiRect DrawnRect() const;

    bool BuildMesh(UiDrawContext& ctx, Mesh& mesh) override;
    void Settings(SettingsVisitor& s) override;

private:
    float fillAmount_ = 1;
};

}  // namespace eng
