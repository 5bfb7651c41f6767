#pragma once
// The arena's backdrop: three layers that follow the camera's sideways moves at their own rates
// (a medium layer, a far layer and the sun, so the sun keeps its place on screen and the far
// hills drift slower than the near ones), and the morning at launch: every sprite under the
// shadow object (and every display element there, such as the drifting clouds) comes out of
// black while the sun rises, red to yellow, shrinking and slowing.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace eng {
class Graphic;
class Object;
class SpriteRenderer;
}  // namespace eng

class BackGroundController : public eng::Component {
public:
    // ---- scene settings ----
    eng::Ref<eng::Object> backGroundMedium;
    eng::Vec2 backGroundMediumBoundary{-110.5f, 110.5f};
    eng::Ref<eng::Object> backGroundFar;
    eng::Vec2 backGroundFarBoundary{-153, 153};
    eng::Ref<eng::Object> sun;
    eng::Vec2 sunBoundary{-170, 170};
    /// Everything under it starts black and brightens.
    eng::Ref<eng::Object> shadow;
    /// Share of a pan each layer takes: the camera itself moves by the whole pan.
    float mediumFactor = 0.65f;
    float farFactor = 0.9f;
    float sunFactor = 1;
    /// The morning's length (the first second of it black), started at creation.
    float illuminationTime = 5;
    float blackTime = 1;
    eng::Color sunStartColor{1, 0, 0, 1};
    eng::Color sunEndColor{1, 235.0f / 255, 4.0f / 255, 1};
    /// The sun ends this many times smaller than it starts.
    float sunShrink = 5;
    /// Its rise in the first frame (world units); it slows to nothing by the end.
    float sunRiseStep = 0.5f;

    // ---- state ----
    std::vector<eng::Ref<eng::SpriteRenderer>> backGroundRenderers;
    /// The display elements under the shadow (the drifting clouds' canvas): dark with the rest.
    std::vector<eng::Ref<eng::Graphic>> backGroundGraphics;
    bool isIlluminating = false;
    bool isSunrising = false;

    // ---- hooks ----
    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    // ---- operations ----
    /// The camera panned at `movefactor` units per second for this frame's (or step's) time.
    void MoveView(float movefactor);
    /// Black for blackTime, then linear back to every sprite's own colour by `waitTime`.
    eng::Routine Illuminate(float waitTime);
    /// The sun's climb over `waitTime` seconds of physics steps, one step a frame.
    eng::Routine Sunrise(float waitTime);

    /// How bright the backdrop is now, 0 (black) to 1 (its own colours).
    float brightness() const { return brightness_; }
    /// The rise of one frame of the sunrise at progress `t` of 0..1.
    float RiseStep(float t) const;

private:
    float brightness_ = 1;
};
