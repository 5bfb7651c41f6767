/*
 * Animates scene objects from the game clock. Each component takes its tunables through Settings;
 * those that work around a rest value record it in Start, so Start has to run before the first
 * Update, which advances a timer or phase and rewrites the transform. The swing links the parts:
 * on reaching its strike angle it calls Hit on a wobble and plays the sparks and sound it refers
 * to.
 */
#include "app/sample/SampleMotion.h"

#include <cmath>

#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"

namespace sample {

using eng::kDeg2Rad;
using eng::kPi;

static const bool kDrift = eng::RegisterComponent<SampleDrift>("SampleDrift");
static const bool kTurn = eng::RegisterComponent<SampleTurn>("SampleTurn");
static const bool kWobble = eng::RegisterComponent<SampleWobble>("SampleWobble");
static const bool kSwing = eng::RegisterComponent<SampleSwing>("SampleSwing");
static const bool kSway = eng::RegisterComponent<SampleCameraSway>("SampleCameraSway");

void SampleDrift::Settings(eng::SettingsVisitor& s) {
    s("speed", speed);
    s("minX", minX);
    s("maxX", maxX);
    s("bob", bob);
    s("bobPeriod", bobPeriod);
}

void SampleDrift::Start() {
    baseY_ = transform().localPosition().y;
}

void SampleDrift::Update() {
    const float dt = world().clock().deltaTime();
    eng::Vec3 p = transform().localPosition();
    p.x += speed * dt;
    // Carries the overshoot across the wrap so no distance is lost: with the default range, 170.5
    // comes back in at -169.5. The next line mirrors this for a negative speed.
    if (p.x > maxX) p.x = minX + (p.x - maxX);
    if (p.x < minX) p.x = maxX - (minX - p.x);
    phase_ += dt;
    if (bob != 0 && bobPeriod > 0)
        p.y = baseY_ + bob * std::sin(static_cast<float>(phase_ * 2 * kPi / bobPeriod));
    transform().SetLocalPosition(p);
}

void SampleTurn::Settings(eng::SettingsVisitor& s) {
    s("speed", speed);
    s("swing", swing);
    s("period", period);
}

void SampleTurn::Start() {
    base_ = transform().localEulerAngles().z;
}

void SampleTurn::Update() {
    t_ += world().clock().deltaTime();
    // Worked out from the total time, not added up frame by frame, so rounding does not build up
    // in the angle. Spin and sway add together.
    float z = base_ + static_cast<float>(speed * t_);
    if (swing > 0 && period > 0) z += swing * std::sin(static_cast<float>(t_ * 2 * kPi / period));
    transform().SetLocalEulerAngles({0, 0, std::fmod(z, 360.0f)});
}

void SampleWobble::Settings(eng::SettingsVisitor& s) {
    s("degrees", degrees);
    s("push", push);
    s("frequency", frequency);
    s("decay", decay);
}

void SampleWobble::Start() {
    rest_ = transform().localPosition();
}

void SampleWobble::Hit() {
    // Zero starts the shake; a negative value means idle. A blow during a shake restarts it, and
    // rest_ stays as Start recorded it, so repeated blows cannot shift the object.
    t_ = 0;
}

void SampleWobble::Update() {
    if (t_ < 0) return;
    t_ += world().clock().deltaTime();
    const float fade = std::exp(-decay * t_);
    const float wave = std::sin(frequency * 2 * kPi * t_);
    // With the default decay of 5 this is reached after about 0.92 s; the exact rest pose then
    // replaces the last small offset.
    if (fade < 0.01f) {
        t_ = -1;
        transform().SetLocal(rest_, {0, 0, 0}, transform().localScale());
        return;
    }
    // Pushed away from the blow first, then ringing back.
    transform().SetLocal(rest_ + eng::Vec3{push * fade * std::abs(wave), 0, 0},
                         {0, 0, -degrees * fade * wave}, transform().localScale());
}

void SampleSwing::Settings(eng::SettingsVisitor& s) {
    s("amplitude", amplitude);
    s("hitAngle", hitAngle);
    s("speed", speed);
    s("sparks", sparks);
    s("struck", struck);
    s("sound", sound);
}

float SampleSwing::angle() const {
    return -amplitude * std::cos(static_cast<float>(phase_));
}

void SampleSwing::Update() {
    // angle = -amplitude cos(phase): a pendulum let go at -amplitude. The phase runs up to where
    // the angle reaches hitAngle, then back down: the mace bounces off and swings back.
    const double hitPhase = std::acos(eng::Clamp(-hitAngle / amplitude, -1.0f, 1.0f));
    // For the defaults hitPhase is acos(-35/60), about 2.19 rad, reached about one second after
    // release at 2.2 rad/s.
    const double step = speed * world().clock().deltaTime();
    phase_ += forward_ ? step : -step;
    if (forward_ && phase_ >= hitPhase) {
        // Mirrors the overshoot about the strike; clearing forward_ makes each swing count one
        // hit.
        phase_ = hitPhase - (phase_ - hitPhase);
        forward_ = false;
        ++hits_;
        if (sparks) {
            sparks->Stop();  // a one-shot that is still fading would ignore Play
            sparks->Play();
        }
        if (struck) struck->Hit();
        if (sound) sound->Play();
    } else if (!forward_ && phase_ <= 0) {
        phase_ = -phase_;
        forward_ = true;
    }
    transform().SetLocalEulerAngles({0, 0, angle()});
}

void SampleCameraSway::Settings(eng::SettingsVisitor& s) {
    s("amplitude", amplitude);
    s("period", period);
}

void SampleCameraSway::Start() {
    origin_ = transform().position();
}

void SampleCameraSway::Update() {
    t_ += world().clock().deltaTime();
    if (period <= 0) return;
    const float x = amplitude * std::sin(static_cast<float>(t_ * 2 * kPi / period));
    // Set from origin_ in world space, so height and depth are pinned too.
    transform().SetPosition(origin_ + eng::Vec3{x, 0, 0});
}

}  // namespace sample
