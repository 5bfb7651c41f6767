#pragma once
// Slides a display element in along a set direction, shooting past its goal by a bump and
// settling back, and slides it out again. Runs on real time, so it moves while the game is
// stopped (game-over sign and table, challenge banners).
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

class Floating : public eng::Component {
public:
    // ---- settings ----
    float floatTime = 1;  ///< s, the slide in
    /// Slide vector as fractions of the canvas's width and height.
    eng::Vec2 floatDirection{0, 0};
    bool isConstant = false;
    /// Slide vector in display units (when isConstant).
    eng::Vec2 constantDirection{0, 0};
    float bumpX = 0, bumpY = 0;  ///< overshoot at the far point, display units
    float waitTime = 0;          ///< s of real time before sliding in

    // ---- set at creation ----
    eng::Vec3 defaultPosition;
    eng::Vec3 goalPos;
    eng::Vec2 realFloatDirection;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    eng::Routine Float();
    eng::Routine FloatBack(float floatTime);

private:
    void Place(eng::Vec2 offset);
};
