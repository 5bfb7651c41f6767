#pragma once
// The simulated ad service's video: a full-screen card of our own with a countdown, a progress
// bar and a few moving parts, a skip button (when the video allows it) and a close button once
// it has played to its end. It runs on real time, so it moves while game time is stopped. The
// service makes it from its template and tells it whom to report to (Bind).
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace eng {

struct AudioClip;
class Button;
class SimulatedAdService;
class Text;
class UiImage;

class AdVideoCard : public Component {
public:
    Ref<Text> countdown;           ///< whole seconds left
    Ref<UiImage> progress;         ///< fills as the video plays
    Ref<Object> skipButton;        ///< has a Button; shown while skipping is allowed
    Ref<Object> closeButton;       ///< has a Button; shown at the end
    Asset<AudioClip> buttonSound;  ///< played to its end when either is pressed (the card goes at once)
    Ref<Object> spinner;           ///< turns at spinSpeed
    float spinSpeed = 90;          ///< degrees per second
    Ref<Object> bobber;            ///< rises and falls by bobHeight
    float bobHeight = 20;          ///< canvas units
    float bobRate = 1;             ///< cycles per second
    Ref<Object> pulser;            ///< grows and shrinks by pulseScale
    float pulseScale = 0.08f;      ///< fraction of its size
    float pulseRate = 1.5f;        ///< cycles per second
    Ref<Object> slider;            ///< slides in from slideFrom to where it stands
    Vec2 slideFrom{-1400, 0};      ///< canvas units from its place
    float slideTime = 0.6f;        ///< seconds

    void Bind(SimulatedAdService& service);
    void Settings(SettingsVisitor& s) override;
    void Awake() override;
    void Update() override;

private:
    void Press(bool skip);
    SimulatedAdService* service_ = nullptr;
    Vec2 bobHome_, slideHome_;
    Vec3 pulseHome_;
};

}  // namespace eng
