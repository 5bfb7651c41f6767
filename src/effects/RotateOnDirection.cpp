#include "effects/RotateOnDirection.h"

#include <cmath>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/ParticleSystem.h"

namespace {

const bool kRegistered = eng::RegisterComponent<RotateOnDirection>("RotateOnDirection");

constexpr float kRad2Deg = 57.29577951308232f;
// The art points up; the angle of motion is measured from the right. The arctangent only tells
// the line of the flight: plusRot 180 (a throw at a target to the right) picks its right half.
constexpr float kArtOffset = 90;

}  // namespace

void RotateOnDirection::Settings(eng::SettingsVisitor& s) {
    s("plusRot", plusRot);
    s("isParticle", isParticle);
}

void RotateOnDirection::Awake() {
    currentPoint = transform().position();
    particles = object().GetComponentInChildren<eng::ParticleSystem>(true);
}

void RotateOnDirection::OnEnable() {
    currentPoint = transform().position();
}

bool RotateOnDirection::DirectionAngle(eng::Vec2 d, float plusRot, float& angle) {
    if (d.x == 0 && d.y == 0) return false;  // moved only in depth
    float a = std::atan(d.y / d.x) * kRad2Deg;
    a += d.x >= 0 ? -plusRot : plusRot;
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360;
    angle = a - kArtOffset;
    return true;
}

void RotateOnDirection::Update() {
    const eng::Vec3 p = transform().position();
    if (p == currentPoint) return;
    const eng::Vec2 d{p.x - currentPoint.x, currentPoint.y - p.y};
    currentPoint = p;
    float angle = 0;
    if (!DirectionAngle(d, plusRot, angle)) return;
    if (isParticle) {
        if (particles) particles->startRotation = angle;
        return;
    }
    // Turned about the view axis, then mirrored: the art's up points along the flight.
    transform().SetRotation(eng::Quat::Euler({0, 180, 0}) * eng::Quat::Euler({0, 0, angle}));
}

void RotateOnDirection::CameraTurned() {
    if (isParticle) plusRot = std::fmod(plusRot + 180, 360.0f);
}
