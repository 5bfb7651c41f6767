/*
 * Turns a sprite or a colour gradient into world-space triangles on a draw list. Submit leads the
 * work: it tests depth, takes the four corners from WorldCorners, culls their bounding box against
 * the camera view, and then takes one of three paths. A gradient goes to SubmitGradient, while a
 * sprite is fetched from the atlas at its size on screen and drawn either as one quad or as the
 * visible bands of its picture. DrawnSize feeds both the corners and the atlas request, so the two
 * agree on the size.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Curves.h"
#include "platform/render/Renderer.h"

namespace eng {

static const bool kRegistered = RegisterComponent<SpriteRenderer>("SpriteRenderer");

void SpriteRenderer::SetAnimatedSprite(const std::string& name) {
    // A key that repeats the current sprite costs no lookup. The name alone is not enough: when
    // the asset tests false the lookup runs again.
    if (sprite && sprite.name == name) return;
    std::string error;
    const Sprite* s = world().resources().Get<Sprite>(name, &error);
    if (!s) {
        // The key holds the name, so each missing sprite gets its own warning. Returning here
        // leaves the previous sprite showing.
        Log::Once(LogLevel::Warning, "anim-sprite:" + name, "animation names a missing sprite: ", error);
        return;
    }
    SetSprite(s);
}

void SpriteRenderer::Settings(SettingsVisitor& s) {
    s("sprite", sprite);
    s("color", color);
    s("materialColor", materialColor);
    s("sortingLayer", sortingLayer);
    s("sortingOrder", sortingOrder);
    s("flipX", flipX);
    s("flipY", flipY);
    s("size", size);
    s("pivot", pivot);
    s("gradient", gradient);
}

Vec2 SpriteRenderer::DrawnSize() const {
    // Both sides must be positive to count: a size of (3, 0) falls back to the sprite's whole
    // size, not just its height. A gradient without a size comes out as (0, 0).
    if (size.x > 0 && size.y > 0) return size;
    return sprite ? sprite->size() : Vec2{};
}

bool SpriteRenderer::WorldCorners(Vec2 out[4]) const {
    if (!sprite && gradient.empty()) return false;
    const Vec2 sz = DrawnSize();
    // One negative component is enough to drop the whole pivot, and a gradient then turns about
    // its centre. With pivot (0.5, 0) and size (2, 4) the local rectangle runs from x -1 to 1 and
    // y 0 to 4.
    const Vec2 pv = (pivot.x >= 0 && pivot.y >= 0) ? pivot : sprite ? sprite->pivot() : Vec2{0.5f, 0.5f};
    const float x0 = -pv.x * sz.x, x1 = x0 + sz.x, y0 = -pv.y * sz.y, y1 = y0 + sz.y;
    const Affine& m = transform().LocalToWorld();
    const Vec2 ax = m.c0.xy(), ay = m.c1.xy(), t = m.t.xy();
    out[0] = t + ax * x0 + ay * y0;
    out[1] = t + ax * x1 + ay * y0;
    out[2] = t + ax * x1 + ay * y1;
    out[3] = t + ax * x0 + ay * y1;
    return true;
}

void SpriteRenderer::SubmitGradient(DrawList& list, const Vec2 c[4]) const {
    // One band between each two keys (and the end colours out to the edges), flat colour.
    const Color tint = color * materialColor;
    const bool flip = flipY;
    // The flip moves the bands and leaves the keys alone. flipX plays no part, since the colours
    // change only from bottom to top.
    auto at = [&](float t) {  // a point on the left and right edges, t from the bottom
        const float u = flip ? 1 - t : t;
        return std::pair<Vec2, Vec2>{c[0] + (c[3] - c[0]) * u, c[1] + (c[2] - c[1]) * u};
    };
    std::vector<float> times{0};
    // Times must rise strictly, so duplicate or out-of-order keys add no band, and 0 and 1 are
    // present already. Keys at 0, 0.4, 0.4 and 1 give the times 0, 0.4, 1: two bands, 12 vertices.
    for (const GradientKey& k : gradient)
        if (k.time > times.back() && k.time < 1) times.push_back(k.time);
    times.push_back(1);
    std::vector<DrawVertex> v;
    v.reserve((times.size() - 1) * 6);
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        const auto [l0, r0] = at(times[i]);
        const auto [l1, r1] = at(times[i + 1]);
        const Color a = EvaluateGradient(gradient, times[i]) * tint;
        const Color b = EvaluateGradient(gradient, times[i + 1]) * tint;
        const DrawVertex q[6] = {{l0, {}, a}, {r0, {}, a}, {r1, {}, b},
                                 {l0, {}, a}, {r1, {}, b}, {l1, {}, b}};
        v.insert(v.end(), q, q + 6);
    }
    list.AddTriangles(nullptr, DrawSpace::World, sortingLayer, sortingOrder, v.data(), v.size());
}

void SpriteRenderer::Submit(DrawList& list, const Camera* camera) {
    if (!camera || (!sprite && gradient.empty())) return;
    const CameraView& view = camera->renderView();
    const Affine& m = transform().LocalToWorld();
    if (!view.DepthVisible(m.t.z)) return;
    Vec2 c[4];
    WorldCorners(c);
    // Rotation or mirroring can make any corner the outermost one, so all four go into the box.
    const Vec2 lo{std::min(std::min(c[0].x, c[1].x), std::min(c[2].x, c[3].x)),
                  std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y))};
    const Vec2 hi{std::max(std::max(c[0].x, c[1].x), std::max(c[2].x, c[3].x)),
                  std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y))};
    if (!view.Overlaps(lo, hi)) return;
    // The gradient shares the culling above, and a sprite wins when both are set.
    if (!sprite) {
        SubmitGradient(list, c);
        return;
    }

    if (!renderer_) renderer_ = &Renderer::Of(world());
    const Vec2 sz = DrawnSize();
    // The length of a matrix column is the scale along that axis, whatever the rotation. A sprite
    // 3 units wide at scale 2 and 100 pixels per unit asks for 600 pixels.
    const float pw = m.c0.xy().Length() * sz.x * view.pixelsPerUnit;
    const float ph = m.c1.xy().Length() * sz.y * view.pixelsPerUnit;
    const SpriteRegion region = renderer_->atlas().Get(*sprite, pw, ph);
    if (!region) return;
    if (!renderer_->drawsVisibleBands()) {
        Vec2 uv0 = region.uv0, uv1 = region.uv1;
        // Here the corners stay put and the texture coordinates swap, which mirrors the picture
        // inside the same rectangle.
        if (flipX) std::swap(uv0.x, uv1.x);
        if (flipY) std::swap(uv0.y, uv1.y);
        list.AddQuad(region.image, DrawSpace::World, sortingLayer, sortingOrder, c, uv0, uv1,
                     color * materialColor);
        return;
    }
    // Only the bands of the picture that show. Every corner comes from the same lattice over the
    // sprite's rectangle, so a whole band ends exactly on the rectangle's own corners.
    const Vec2 o = c[0], ax = c[1] - c[0], ay = c[3] - c[0];
    const Color tint = color * materialColor;
    auto lerp = [](float a, float b, float t) { return t == 0 ? a : t == 1 ? b : a + (b - a) * t; };
    // Unlike the single quad, a flip here moves the position and keeps the texture coordinate,
    // because a band belongs to a fixed piece of the picture. With flipX, a point at rx 0.25 is
    // drawn at qx 0.75 but still samples a quarter of the way across the region.
    auto vertex = [&](float rx, float ry) {  // raster fractions, 0..1 from the bottom left
        const float qx = flipX ? 1 - rx : rx, qy = flipY ? 1 - ry : ry;
        const Vec2 p = qx == 0   ? (qy == 0   ? c[0]
                                    : qy == 1 ? c[3]
                                              : o + ay * qy)
                       : qx == 1 ? (qy == 0   ? c[1]
                                    : qy == 1 ? c[2]
                                              : c[1] + ay * qy)
                                 : (qy == 0   ? o + ax * qx
                                    : qy == 1 ? c[3] + ax * qx
                                              : o + ax * qx + ay * qy);
        return DrawVertex{
            p, {lerp(region.uv0.x, region.uv1.x, rx), lerp(region.uv0.y, region.uv1.y, ry)}, tint};
    };
    // The opaque cores first, then the soft parts: they do not overlap, so the order between
    // them changes nothing, and the cores go without blending when the tint is opaque too.
    for (const bool solid : {true, false}) {
        bands_.clear();
        for (const SpriteBand& b : region.bands) {
            if (b.solid != solid) continue;
            const DrawVertex v0 = vertex(b.lo.x, b.lo.y), v1 = vertex(b.hi.x, b.lo.y),
                             v2 = vertex(b.hi.x, b.hi.y), v3 = vertex(b.lo.x, b.hi.y);
            // Two triangles share the diagonal from v0 to v2.
            bands_.insert(bands_.end(), {v0, v1, v2, v0, v2, v3});
        }
        if (!bands_.empty())
            list.AddTriangles(region.image, DrawSpace::World, sortingLayer, sortingOrder, bands_.data(),
                              bands_.size(), solid);
    }
}

}  // namespace eng
