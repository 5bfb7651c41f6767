/*
 * Builds the mesh of a picture or flat rectangle. DrawnRect fits the element's rectangle to the
 * sprite, the atlas supplies a raster for the size on screen, and the result is either the visible
 * bands of a whole picture or the shape BuildFill makes from the fill settings.
 */
#include "platform/ui/UiImage.h"

#include <cmath>

#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

static const bool kRegistered = RegisterComponent<UiImage>("Image");

void UiImage::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

void UiImage::Settings(SettingsVisitor& s) {
    Graphic::Settings(s);
    s("sprite", sprite);
    s("preserveAspect", preserveAspect);
    s("fillMethod", fillMethod);
    s("fillAmount", fillAmount_);
    s("fillOrigin", fillOrigin);
    s("fillClockwise", fillClockwise);
    // Reading writes straight into the field, so the loaded value goes through the setter to be
    // clamped.
    if (s.mode() == SettingsVisitor::Mode::Read) SetFillAmount(fillAmount_);
}

UiRect UiImage::DrawnRect() const {
    const RectTransform* rt = rectTransform();
    UiRect r = rt ? rt->rect() : UiRect{};
    // Without a RectTransform the rectangle is empty and returns here, which is what makes the use
    // of `rt` below valid.
    if (!preserveAspect || !sprite || r.width <= 0 || r.height <= 0) return r;
    const Vec2 natural = sprite->size();
    if (natural.x <= 0 || natural.y <= 0) return r;
    const float spriteAspect = natural.x / natural.y;
    const Vec2 pivot = rt->pivot();
    // The rectangle is too wide, so the width shrinks. For 200 by 100, a square sprite and pivot
    // 0.5, w is 100 and x moves right by 50.
    if (r.width / r.height > spriteAspect) {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

bool UiImage::BuildMesh(UiDrawContext& ctx, Mesh& mesh) {
    const UiRect r = DrawnRect();
    if (r.width == 0 || r.height == 0) return false;
    Vec2 uv0{0, 0}, uv1{1, 1};
    mesh.image = nullptr;
    if (sprite) {
        // The size on screen, scale and pops included, picks the raster.
        const Affine& m = transform().LocalToWorld();
        // Each side is transformed and measured separately, so unequal scaling in x and y gives
        // the raster its own width and height.
        const float w = m.Direction({r.width, 0, 0}).xy().Length() * ctx.worldToPixels;
        const float h = m.Direction({0, r.height, 0}).xy().Length() * ctx.worldToPixels;
        const SpriteRegion region = Renderer::Of(ctx.ui.world()).atlas().Get(*sprite, w, h);
        if (!region) return false;  // the picture failed to load (logged): better nothing than a box
        mesh.image = region.image;
        uv0 = region.uv0;
        uv1 = region.uv1;
        // A fill amount of 1 shows everything whatever the method, so it can take the band path
        // too.
        const bool whole = fillMethod == FillMethod::None || fillAmount_ >= 1;
        if (whole && Renderer::Of(ctx.ui.world()).drawsVisibleBands()) {
            // Only the parts of the picture that show (a cloud is mostly clear sky), each corner
            // placed as the whole rectangle's would be, so the pieces meet exactly.
            auto at = [&](float fx, float fy) {
                return DrawVertex{{r.x + r.width * fx, r.y + r.height * fy},
                                  {uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy},
                                  Color::White()};
            };
            for (const SpriteBand& b : region.bands) {
                const DrawVertex bl = at(b.lo.x, b.lo.y), br = at(b.hi.x, b.lo.y), tr = at(b.hi.x, b.hi.y),
                                 tl = at(b.lo.x, b.hi.y);
                // Two triangles per band, sharing the diagonal from bottom left to top right.
                mesh.vertices.insert(mesh.vertices.end(), {bl, br, tr, bl, tr, tl});
            }
            return true;
        }
    }
    // Reached by partial fills, by flat rectangles, which keep the null image and the 0..1
    // coordinates, and by whole pictures when the renderer does not draw bands.
    BuildFill(r, uv0, uv1, {fillMethod, fillOrigin, fillClockwise, fillAmount_}, mesh.vertices);
    return true;
}

}  // namespace eng
