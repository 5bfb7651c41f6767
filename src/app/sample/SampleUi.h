#pragma once
// The sample scene's panel and herald: a bar that fills and empties, a button that sounds a
// fanfare and pops, and a cue that nudges an Animator now and then. Not used by the game itself.
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace eng {
class Animator;
class AudioSource;
class UiImage;
}  // namespace eng

namespace sample {

/// Fills the object's Image from 0 to 1 and back over `period` s.
class SampleFillCycle : public eng::Component {
public:
    float period = 4;
    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    void Update() override;

private:
    eng::Ref<eng::UiImage> image_;
    double t_ = 0;
};

/// On a click of the object's Button: plays the object's AudioSource, sets `trigger` on
/// `animator` and pops the object up to `popScale` for `popTime` s.
class SampleFanfareButton : public eng::Component {
public:
    eng::Ref<eng::Animator> animator;
    std::string trigger = "Cheer";
    float popScale = 1.15f, popTime = 0.25f;
    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    void Update() override;
    void Press();
    int presses() const { return presses_; }

private:
    eng::Vec3 rest_{1, 1, 1};
    float t_ = -1;
    int presses_ = 0;
};

/// Sets `trigger` on the object's Animator `delay` s in and then every `interval` s.
class SampleAnimCue : public eng::Component {
public:
    std::string trigger = "Wave";
    float delay = 1, interval = 5;
    void Settings(eng::SettingsVisitor& s) override;
    void Update() override;

private:
    double next_ = -1;
    double t_ = 0;
};

}  // namespace sample
