#pragma once
// Game time (scaled: 1 in play, 0 paused, 0.25 / 0.5 in slow motion) and real time. The world
// advances both once per frame; inside a physics step, time() and deltaTime() give the step's.

namespace eng {

class Clock {
public:
    /// Fixed physics step in seconds of game time.
    static constexpr double kFixedStep = 0.02;
    /// A frame never advances game time by more than this, so a stall does not explode physics.
    static constexpr double kMaxFrameDelta = 1.0 / 3.0;
    /// Physics steps per frame are capped; the backlog beyond is dropped.
    static constexpr int kMaxStepsPerFrame = 8;

    float timeScale() const { return static_cast<float>(scale_); }
    /// Any value >= 0; negative values are taken as 0.
    void SetTimeScale(float scale) { scale_ = scale < 0 ? 0.0 : scale; }

    /// Game time since start-up (the step's time inside a physics step).
    double time() const { return inStep_ ? stepTime_ : time_; }
    /// This frame's game-time delta (the fixed step inside a physics step).
    float deltaTime() const { return static_cast<float>(inStep_ ? kFixedStep : delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    float fixedDeltaTime() const { return static_cast<float>(kFixedStep); }
    /// Real time since start-up; unaffected by the scale. Simulated in headless runs.
    double realtimeSinceStartup() const { return realTime_; }
    unsigned long long frameCount() const { return frame_; }
    bool inPhysicsStep() const { return inStep_; }

private:
    friend class World;
    double scale_ = 1.0;
    double time_ = 0, stepTime_ = 0, delta_ = 0, unscaledDelta_ = 0, realTime_ = 0, accumulator_ = 0;
    unsigned long long frame_ = 0;
    bool inStep_ = false;
};

}  // namespace eng
