#pragma once
// The orthographic camera. It shows 2 x orthographicSize world units of height and `aspect` times
// that of width (2 unless a scene says otherwise), letterboxed into whatever window there is: the
// picture keeps its proportions and bars fill the rest. Position and rotation about the view axis
// come from its object's transform (a half turn shows the world upside down). It looks along +z:
// world objects between nearClipPlane and farClipPlane in front of it are drawn.
//
// Screen points are window pixels from the bottom left (Input's positions); viewport points are
// 0..1 across the letterboxed picture. A point's z is its distance in front of the camera.
#include "platform/Component.h"
#include "platform/Math.h"

namespace eng {

/// The camera's mapping for one screen size: plain numbers, no object (the renderer and the
/// conversions share it).
struct CameraView {
    Vec2 position;
    float angle = 0;  // degrees, counter-clockwise
    float size = 5;   // half height, world units
    float aspect = 2;
    float rectX = 0, rectY = 0, rectW = 1, rectH = 1;  // the picture, screen pixels
    float pixelsPerUnit = 1;
    float cos = 1, sin = 0;
    float depth = 0;  // the camera's z
    float nearClip = 0, farClip = 1000;

    static CameraView Make(Vec2 position, float angleDegrees, float size, float aspect, float screenWidth,
                           float screenHeight);
    Vec2 WorldToScreen(Vec2 p) const;
    Vec2 ScreenToWorld(Vec2 s) const;
    Vec2 ScreenToViewport(Vec2 s) const { return {(s.x - rectX) / rectW, (s.y - rectY) / rectH}; }
    Vec2 ViewportToScreen(Vec2 v) const { return {rectX + v.x * rectW, rectY + v.y * rectH}; }
    /// Half extents of the world-aligned box around what the camera sees.
    Vec2 WorldHalfExtents() const;
    /// True when the world-aligned box [lo, hi] may show.
    bool Overlaps(Vec2 lo, Vec2 hi) const;
    /// True when something at world depth z lies between the clipping planes.
    bool DepthVisible(float z) const { return z - depth >= nearClip && z - depth <= farClip; }
};

class Camera : public Component {
public:
    float orthographicSize = 5;
    float aspect = 2;
    float nearClipPlane = 0;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    void Settings(SettingsVisitor& s) override;

    /// The first active and enabled camera; nullptr when there is none.
    static Camera* Main(World& world);

    /// The mapping for the current screen (Input's size), or for a given one.
    CameraView View() const;
    CameraView View(float screenWidth, float screenHeight) const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    /// True when something at world depth z lies between the clipping planes.
    bool DepthVisible(float worldZ) const;

    /// The mapping of the frame being drawn (set by the renderer before it collects drawables).
    const CameraView& renderView() const { return renderView_; }
    void SetRenderView(const CameraView& v) { renderView_ = v; }

private:
    CameraView renderView_;
};

}  // namespace eng
