#pragma once
// Turns its object along its direction of motion (a thrown weapon points where it flies, shown
// mirrored), or steers its particle effect's start rotation instead. Thrown weapons switch it on
// when thrown and off when they hit; the jester's trick tells every instance when the picture
// turns over and back.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace eng {
class ParticleSystem;
}

class RotateOnDirection : public eng::Component {
public:
    // ---- scene settings ----
    /// Degrees taken off the direction's angle (added when moving left).
    float plusRot = 0;
    bool isParticle = false;

    // ---- state ----
    /// The position seen last frame.
    eng::Vec3 currentPoint{};
    eng::Ref<eng::ParticleSystem> particles;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    /// Switched on (a throw): the motion counts from here, not from where it was last seen.
    void OnEnable() override;
    void Update() override;

    void SetPlusRot(float rot) { plusRot = rot; }
    /// The picture turned over or back: a particle effect's offset turns by half a turn.
    void CameraTurned();

    /// The angle (degrees) for a move of `d` (x right, y down) with `plusRot`; false when d is 0.
    static bool DirectionAngle(eng::Vec2 d, float plusRot, float& angle);
};
