/*
 * Records where an object has been and draws those positions as a ribbon that ages away.
 * LateUpdate passes the position and game time to Record, which adds and expires points. Submit
 * works on a copy of them, strip_, where it adds the live head, cuts the tail at the exact
 * lifetime, culls, and builds one quad between each two neighbours. Both lists run from oldest to
 * newest, and the cutting and the texture mapping rely on that order.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Curves.h"
#include "platform/render/Renderer.h"

namespace eng {

static const bool kRegistered = RegisterComponent<TrailRenderer>("TrailRenderer");

void TrailRenderer::Settings(SettingsVisitor& s) {
    s("time", time);
    s("minVertexDistance", minVertexDistance);
    s("startWidth", startWidth);
    s("endWidth", endWidth);
    s("widthCurve", widthCurve);
    s("startColor", startColor);
    s("endColor", endColor);
    s("emitting", emitting);
    s("sprite", sprite);
    s("sortingLayer", sortingLayer);
    s("sortingOrder", sortingOrder);
}

void TrailRenderer::OnEnable() {
    // Points left from before a disable would otherwise be joined by a streak to wherever the
    // object is now.
    Clear();
}

void TrailRenderer::Clear() {
    points_.clear();
}

float TrailRenderer::WidthAt(float age) const {
    // A lifetime of zero or less counts as fully aged, which avoids the division. With time 0.5
    // and age 0.25, u is 0.5, so widths 1 and 0 give 0.5 before the curve's factor.
    const float u = time > 0 ? Clamp01(age / time) : 1.0f;
    // A curve may dip below zero, and a negative width would swap the ribbon's two sides.
    return std::max(0.0f, LerpUnclamped(startWidth, endWidth, u) * EvaluateCurve(widthCurve, u));
}

Color TrailRenderer::ColorAt(float age) const {
    const float u = time > 0 ? Clamp01(age / time) : 1.0f;
    return Color::Lerp(startColor, endColor, u);
}

// With time 0.5 and ages 0.7, 0.55 and 0.2, the first point goes because the second has expired
// too, but 0.55 stays as the far end of the segment that is still fading.
void TrailRenderer::Record(Vec2 head, double now) {
    // The oldest point stays while the next one is alive: the tail is cut between them.
    while (points_.size() >= 2 && now - points_[1].born >= time) points_.pop_front();
    // While emitting, a lone expired point is kept: it is the reference for the distance test
    // below, so an object at rest does not keep adding points.
    if (points_.size() == 1 && !emitting && now - points_[0].born >= time) points_.clear();
    if (!emitting) return;
    if (points_.empty() || Vec2::Distance(points_.back().position, head) >= minVertexDistance)
        points_.push_back({head, now});
}

void TrailRenderer::LateUpdate() {
    const Vec3 p = transform().position();
    depth_ = p.z;
    Record(p.xy(), world().clock().time());
}

void TrailRenderer::Submit(DrawList& list, const Camera* camera) {
    if (!camera || time <= 0) return;
    const CameraView& view = camera->renderView();
    if (!view.DepthVisible(depth_)) return;
    const double now = world().clock().time();
    strip_.clear();
    // The head and the cut tail change the list, so they are applied to a copy and the recorded
    // points stay as they are.
    for (const Point& p : points_) strip_.push_back(p);
    if (emitting) {
        const Vec2 head = transform().position().xy();
        // A head on top of the last point would make a segment without a direction.
        if (strip_.empty() || Vec2::Distance(strip_.back().position, head) > 1e-5f)
            strip_.push_back({head, now});
    }
    // Ages in double, as Record keeps them: a float age can round up to `time` for a point that
    // Record keeps, which used to hide the whole ribbon when `time` is a whole number of frames.
    auto age = [&](const Point& p) { return now - p.born; };
    std::size_t first = 0;
    while (first + 1 < strip_.size() && age(strip_[first + 1]) >= time) ++first;
    strip_.erase(strip_.begin(), strip_.begin() + static_cast<std::ptrdiff_t>(first));
    if (strip_.size() < 2) return;
    // The loop above left the second point younger than `time`, so the divisor is above zero. With
    // time 0.5 and ages 0.6 and 0.4, f is 0.5: the tail moves halfway along the segment and its
    // age becomes 0.5.
    if (age(strip_[0]) > time) {
        const double a0 = age(strip_[0]), a1 = age(strip_[1]);
        const float f = static_cast<float>((a0 - time) / (a0 - a1));
        strip_[0].position = Vec2::Lerp(strip_[0].position, strip_[1].position, f);
        strip_[0].born = now - time;
    }

    Vec2 lo = strip_[0].position, hi = lo;
    float widest = 0, length = 0;
    for (std::size_t i = 0; i < strip_.size(); ++i) {
        const Vec2 p = strip_[i].position;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        widest = std::max(widest, WidthAt(static_cast<float>(age(strip_[i]))));
        if (i) length += Vec2::Distance(p, strip_[i - 1].position);
    }
    // The ribbon reaches half its width to each side, so a full width of padding leaves a margin.
    const Vec2 pad{widest, widest};
    if (!view.Overlaps(lo - pad, hi + pad)) return;

    SpriteRegion region;
    if (sprite) {
        if (!renderer_) renderer_ = &Renderer::Of(world());
        region = renderer_->atlas().Get(*sprite, length * view.pixelsPerUnit, widest * view.pixelsPerUnit);
    }
    const Vec2 uv0 = region ? region.uv0 : Vec2{0, 0}, uv1 = region ? region.uv1 : Vec2{1, 1};

    const std::size_t n = strip_.size();
    std::vector<DrawVertex> verts;
    verts.reserve((n - 1) * 6);
    // Kept from point to point: where the neighbours coincide there is no direction, and the last
    // normal serves again.
    Vec2 normal{0, 1};
    DrawVertex left{}, right{}, prevLeft{}, prevRight{};
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = strip_[i == 0 ? 0 : i - 1].position, b = strip_[i + 1 < n ? i + 1 : n - 1].position;
        const Vec2 t = (b - a).Normalized();
        if (t.SqrLength() > 0) normal = {-t.y, t.x};
        const float old = static_cast<float>(age(strip_[i]));
        const float w = WidthAt(old) * 0.5f;
        const Color c = ColorAt(old);
        // Texture runs by point index, not by distance, from uv1.x at the tail to uv0.x at the
        // head. With 5 points, index 1 lies a quarter of the way. At least two points remain here,
        // so n - 1 is not zero.
        const float u = LerpUnclamped(uv1.x, uv0.x, static_cast<float>(i) / static_cast<float>(n - 1));
        const Vec2 p = strip_[i].position;
        left = {p + normal * w, {u, uv1.y}, c};
        right = {p - normal * w, {u, uv0.y}, c};
        if (i > 0) {
            const DrawVertex quad[6] = {prevLeft, prevRight, right, prevLeft, right, left};
            verts.insert(verts.end(), quad, quad + 6);
        }
        prevLeft = left;
        prevRight = right;
    }
    list.AddTriangles(region.image, DrawSpace::World, sortingLayer, sortingOrder, verts.data(), verts.size());
}

}  // namespace eng
