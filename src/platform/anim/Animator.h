#pragma once
// Plays an AnimatorController on an object: one state at a time, moved on by triggers and exit
// times, its clip posing the object and its children. Advanced once per frame after the frame
// hooks by game time (stopped at time scale 0) unless `unscaledTime` is set. Settings:
// controller, speed, unscaledTime, keepStateOnDisable.
//
// Events of a clip call OnAnimationEvent(name) on every component of this object, once per pass,
// in time order, however large the frame step; inside a handler normalizedTime() reads the
// event's own time. A trigger stays set until a transition uses it or ResetTrigger clears it.
// The default state's first pose is applied as soon as the animator is enabled, so nothing is
// drawn out of pose (AnimatedLook setters may thus run before the look's own Awake).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorNames.h"

namespace eng {

class Animator : public Component {
public:
    Asset<AnimatorController> controller;
    float speed = 1;                  ///< playback speed of every state; 0 holds the pose
    bool unscaledTime = false;        ///< runs on real time (menus that animate while the game is paused)
    bool keepStateOnDisable = false;  ///< otherwise re-enabling starts over in the default state

    Animator() = default;
    /// Copies the settings; the copy starts in its default state.
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;

    /// Switches controllers and starts its default state.
    void SetController(const AnimatorController* c);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    /// Jumps into `state` (no cross-fade), `normalizedTime` into it; false if there is none.
    bool Play(std::string_view state, float normalizedTime = 0);

    /// "" before a controller is set.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view state) const { return currentStateName() == state; }
    /// Passes through the current state: 0.5 is halfway through the first, 2.25 a quarter into
    /// the third. Counts on past 1 for clips that do not loop.
    float normalizedTime() const;
    bool isInTransition() const { return blendLeft_ > 0; }

    /// Moves the animation on by `dt` seconds (times `speed`). The animator system calls it.
    void Advance(float dt);

    void OnEnable() override;
    void Settings(SettingsVisitor& s) override;

private:
    struct Binding {
        Ref<Object> target;
        std::size_t lastKey = static_cast<std::size_t>(-1);
        std::array<float, 4> from{};  // pose at the start of a cross-fade
    };
    const AnimatorController* Ctl() const { return controller.get(); }
    const AnimationClip& Clip() const;
    void Enter(int state, float normalizedOffset, float fade);
    void Bind();
    void Apply();
    std::array<float, 4> Current(const AnimTrack& t, Object& o) const;
    /// Fires the events of the current clip in (from, to] seconds; false if a handler changed
    /// the state (the rest of this step then belongs to the new state's caller).
    bool FireEvents(double from, double to);
    const AnimTransition* ReadyTransition() const;
    void Take(const AnimTransition& t);

    int state_ = -1;
    double time_ = 0;            // seconds into the state, unwrapped
    bool eventsAtStart_ = true;  // events at exactly time_ are still due
    unsigned serial_ = 0;        // bumped on every state change
    std::vector<unsigned char> triggers_;
    std::vector<Binding> bindings_;
    float blendTotal_ = 0, blendLeft_ = 0;
    const AnimatorController* bound_ = nullptr;
};

}  // namespace eng
