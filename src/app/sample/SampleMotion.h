#pragma once
// Small behaviours of the contributors' sample scene (data/scenes/sample.json, `game --sample`):
// things that drift, turn, swing and wobble, so the scene shows sprites, a trail, particles and
// the camera at work. Not used by the game itself.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace eng {
class AudioSource;
class ParticleSystem;
}  // namespace eng

namespace sample {

/// Moves sideways at `speed` units/s (bobbing `bob` units over `bobPeriod` s) and wraps from
/// maxX back to minX, as clouds do.
class SampleDrift : public eng::Component {
public:
    float speed = 4;
    float minX = -170, maxX = 170;
    float bob = 0, bobPeriod = 6;
    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    void Update() override;

private:
    float baseY_ = 0;
    double phase_ = 0;
};

/// Turns at `speed` degrees/s, or with `swing` > 0 sways ±swing degrees over `period` s.
class SampleTurn : public eng::Component {
public:
    float speed = 0;
    float swing = 0, period = 2;
    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    void Update() override;

private:
    float base_ = 0;
    double t_ = 0;
};

/// A decaying shake of the object's angle and sideways position, started by Hit().
class SampleWobble : public eng::Component {
public:
    float degrees = 12, push = 1.5f, frequency = 9, decay = 5;
    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    void Update() override;
    void Hit();

private:
    eng::Vec3 rest_;
    float t_ = -1;
};

/// Swings its object (the pivot of a mace on a chain) from -amplitude degrees down and up to
/// hitAngle, where the mace bounces off whatever stands there: `sparks` play, `struck`
/// wobbles and `sound` plays.
class SampleSwing : public eng::Component {
public:
    float amplitude = 60, hitAngle = 35;
    float speed = 2.2f;  // radians/s of the swing's phase
    eng::Ref<eng::ParticleSystem> sparks;
    eng::Ref<SampleWobble> struck;
    eng::Ref<eng::AudioSource> sound;
    void Settings(eng::SettingsVisitor& s) override;
    void Update() override;
    float angle() const;
    int hits() const { return hits_; }

private:
    double phase_ = 0;
    bool forward_ = true;
    int hits_ = 0;
};

/// Sways the camera sideways around where it started.
class SampleCameraSway : public eng::Component {
public:
    float amplitude = 10, period = 16;
    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    void Update() override;

private:
    eng::Vec3 origin_;
    double t_ = 0;
};

}  // namespace sample
