/*
 * Turns an element's mesh into coloured triangles in the canvas's draw list. Draw works out the
 * colours of the graphic and its optional outline, asks the subclass for geometry once, and passes
 * that same mesh to Emit for each copy.
 */
#include "platform/ui/Graphic.h"

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"

namespace eng {

Color Graphic::drawColor() const {
    return Multiply(color, tint_);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

// An object without a rectangle gets the default one, not one that fills its parent.
void Graphic::Awake() {
    RectTransform::Ensure(object(), false);
}

void Graphic::Settings(SettingsVisitor& s) {
    s("color", color);
    s("raycastTarget", raycastTarget);
}

void Graphic::Draw(UiDrawContext& ctx, int layer, int order) {
    const Color c = drawColor();
    const Outline* outline = GetComponent<Outline>();
    Color outlineColor = Color::Clear();  // none
    if (outline && outline->enabled()) {
        outlineColor = outline->effectColor;
        // For example, an outline alpha of 0.5 on a graphic at 0.5 gives 0.25; without this flag
        // the outline can show even when the graphic is fully transparent.
        if (outline->useGraphicAlpha) outlineColor.a *= c.a;
    }
    if (c.a <= 0 && outlineColor.a <= 0) return;  // nothing would show
    Mesh mesh;
    if (!BuildMesh(ctx, mesh) || mesh.vertices.empty()) return;
    if (outlineColor.a > 0) {
        const Vec2 d = outline->effectDistance;
        const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
        // The four copies go in before the graphic, which is added last at the same layer and
        // order.
        for (Vec2 o : offsets) Emit(ctx, layer, order, mesh, o, outlineColor);
    }
    if (c.a > 0) Emit(ctx, layer, order, mesh, {0, 0}, c);
}

void Graphic::Emit(UiDrawContext& ctx, int layer, int order, const Mesh& mesh, Vec2 offset, Color c) {
    const Affine& m = transform().LocalToWorld();
    // The buffer is a member so that its storage is reused from one call to the next.
    scratch_.resize(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const DrawVertex& v = mesh.vertices[i];
        const Vec2 p = v.position + offset;
        scratch_[i] = {m.Point({p.x, p.y, 0}).xy(), v.uv, Multiply(v.color, c)};
    }
    ctx.list.AddTriangles(mesh.image, ctx.space, layer, order, scratch_.data(), scratch_.size());
}

}  // namespace eng
