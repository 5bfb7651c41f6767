/*
 * Maps points between world units, window pixels and 0..1 picture coordinates for an orthographic
 * view. CameraView::Make does the fitting and the trigonometry once, and the conversions only read
 * its results. Camera::View feeds it from the transform, the settings and the screen size, then
 * adds the depth and clip planes, which Make leaves at their defaults. The point conversions build
 * a new view on each call, so they follow the current window and transform, not the view kept by
 * SetRenderView.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace eng {

static const bool kRegistered = RegisterComponent<Camera>("Camera");

CameraView CameraView::Make(Vec2 position, float angleDegrees, float size, float aspect, float screenWidth,
                            float screenHeight) {
    CameraView v;
    v.position = position;
    v.angle = angleDegrees;
    // The floors keep later divisions finite: size divides in pixelsPerUnit, aspect in rectH. A
    // NaN fails the comparison and ends at the floor too.
    v.size = size > 1e-4f ? size : 1e-4f;
    v.aspect = aspect > 1e-4f ? aspect : 1e-4f;
    const float w = std::max(screenWidth, 1.0f), h = std::max(screenHeight, 1.0f);
    // With aspect 2, a 1000 x 400 window (2.5) gets an 800 x 400 picture from x = 100; a 1000 x
    // 1000 window gets 1000 x 500 from y = 250.
    if (w / h > v.aspect) {  // wider than the picture: bars left and right
        v.rectH = h;
        v.rectW = h * v.aspect;
        v.rectX = (w - v.rectW) * 0.5f;
        v.rectY = 0;
    } else {  // taller: bars above and below
        v.rectW = w;
        v.rectH = w / v.aspect;
        v.rectX = 0;
        v.rectY = (h - v.rectH) * 0.5f;
    }
    v.pixelsPerUnit = v.rectH / (2 * v.size);
    // Quarter turns are exact, so a picture turned upside down maps pixels to pixels.
    const float a = std::fmod(angleDegrees, 360.0f);
    const float quarter = a / 90.0f;
    if (std::abs(quarter - std::round(quarter)) < 1e-6f) {
        static const float kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        int q = static_cast<int>(std::lround(quarter)) % 4;
        // The remainder keeps its sign: -90 degrees gives -1, which becomes 3 and picks cos 0, sin
        // -1.
        if (q < 0) q += 4;
        v.cos = kCos[q];
        v.sin = kSin[q];
    } else {
        v.cos = std::cos(a * kDeg2Rad);
        v.sin = std::sin(a * kDeg2Rad);
    }
    return v;
}

Vec2 CameraView::WorldToScreen(Vec2 p) const {
    const Vec2 d = p - position;
    // The world turns the other way from the camera.
    const Vec2 local{cos * d.x + sin * d.y, -sin * d.x + cos * d.y};
    return {rectX + rectW * 0.5f + local.x * pixelsPerUnit, rectY + rectH * 0.5f + local.y * pixelsPerUnit};
}

// Undoes WorldToScreen in reverse order: centre and scale first, then the opposite rotation, then
// the camera's position.
Vec2 CameraView::ScreenToWorld(Vec2 s) const {
    const Vec2 local{(s.x - rectX - rectW * 0.5f) / pixelsPerUnit,
                     (s.y - rectY - rectH * 0.5f) / pixelsPerUnit};
    return position + Vec2{cos * local.x - sin * local.y, sin * local.x + cos * local.y};
}

Vec2 CameraView::WorldHalfExtents() const {
    const float hw = size * aspect, hh = size;
    // Size 5 and aspect 2 give (10, 5) unrotated and (5, 10) after a quarter turn.
    return {std::abs(cos) * hw + std::abs(sin) * hh, std::abs(sin) * hw + std::abs(cos) * hh};
}

bool CameraView::Overlaps(Vec2 lo, Vec2 hi) const {
    const Vec2 e = WorldHalfExtents();
    // Touching edges count as overlap. At slanted angles the box is larger than the view, so
    // something just past a corner can pass as well.
    return hi.x >= position.x - e.x && lo.x <= position.x + e.x && hi.y >= position.y - e.y &&
           lo.y <= position.y + e.y;
}

void Camera::Settings(SettingsVisitor& s) {
    s("orthographicSize", orthographicSize);
    s("aspect", aspect);
    s("nearClipPlane", nearClipPlane);
    s("farClipPlane", farClipPlane);
    s("backgroundColor", backgroundColor);
}

Camera* Camera::Main(World& world) {
    Camera* found = nullptr;
    world.ForEach<Camera>([&](Camera& c) {
        // Without the test on found, a later enabled camera would replace the first.
        if (!found && c.enabled()) found = &c;
    });
    return found;
}

CameraView Camera::View(float screenWidth, float screenHeight) const {
    const Vec3 p = transform().position();
    CameraView v =
        CameraView::Make(p.xy(), transform().angle2D(), orthographicSize, aspect, screenWidth, screenHeight);
    v.depth = p.z;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    return v;
}

CameraView Camera::View() const {
    const Input& in = world().input();
    return View(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight()));
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    return {View().WorldToScreen(p.xy()), p.z - transform().position().z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    return {View().ScreenToWorld(s.xy()), transform().position().z + s.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    return {View().ScreenToViewport(s.xy()), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return {View().ViewportToScreen(v.xy()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    // One view serves both steps, so they share the same picture rectangle.
    const CameraView view = View();
    return {view.ScreenToWorld(view.ViewportToScreen(v.xy())), transform().position().z + v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
    const CameraView view = View();
    return {view.ScreenToViewport(view.WorldToScreen(p.xy())), p.z - transform().position().z};
}

bool Camera::DepthVisible(float worldZ) const {
    // Reads the transform and planes as they are now, while CameraView::DepthVisible uses the
    // values copied into the view.
    const float d = worldZ - transform().position().z;
    return d >= nearClipPlane && d <= farClipPlane;
}

}  // namespace eng
