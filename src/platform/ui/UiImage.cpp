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
    if (s.mode() == SettingsVisitor::Mode::Read) SetFillAmount(fillAmount_);
}

UiRect UiImage::DrawnRect() const {
    const RectTransform* rt = rectTransform();
    UiRect r = rt ? rt->rect() : UiRect{};
    if (!preserveAspect || !sprite || r.width <= 0 || r.height <= 0) return r;
    const Vec2 natural = sprite->size();
    if (natural.x <= 0 || natural.y <= 0) return r;
    const float spriteAspect = natural.x / natural.y;
    const Vec2 pivot = rt->pivot();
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
        const float w = m.Direction({r.width, 0, 0}).xy().Length() * ctx.worldToPixels;
        const float h = m.Direction({0, r.height, 0}).xy().Length() * ctx.worldToPixels;
        const SpriteRegion region = Renderer::Of(ctx.ui.world()).atlas().Get(*sprite, w, h);
        if (!region) return false;  // the picture failed to load (logged): better nothing than a box
        mesh.image = region.image;
        uv0 = region.uv0;
        uv1 = region.uv1;
    }
    BuildFill(r, uv0, uv1, {fillMethod, fillOrigin, fillClockwise, fillAmount_}, mesh.vertices);
    return true;
}

}  // namespace eng
