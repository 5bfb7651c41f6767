#pragma once
// Turns a part of an enemy (an aiming pivot) toward a target, the player's body unless told
// otherwise: a degree a frame until it is within a few degrees of the goal, then onto it. The
// enemy switches it on and off around its attacks.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace eng {
class Object;
}
class EnemyController;

class RotateTowards : public eng::Component {
public:
    // ---- scene settings ----
    /// Jump onto the goal angle instead of turning.
    bool instantRotation = false;
    /// Degrees added to the goal angle.
    int plusRot = 0;
    /// Degrees turned per frame, and how close to the goal counts as there.
    float turnStep = 1;
    float snapAngle = 5;
    /// The target; the player's body when there is one at creation and the scene names none.
    eng::Ref<eng::Object> rotateTarget;

    // ---- state ----
    eng::Ref<EnemyController> parentEnemy;
    eng::Vec3 defaultRot{};
    /// The goal angle of the latest frame, degrees.
    float goalRot = 0;
    bool isRotating = true;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Update() override;

    /// Back to the rotation at creation.
    void SetToDefault();
    void SetIsRotating(bool rotating) { isRotating = rotating; }
    void SetRotateTarget(eng::Object* target) { rotateTarget = target; }

    /// The goal angle (0..360 + plusRot) for a target at `d` from the pivot; false when d is 0.
    static bool GoalAngle(eng::Vec2 d, bool facesLeft, int plusRot, float& goal);
    /// +1 or -1: the shorter way from `current` to `goal` (both degrees, current in 0..360).
    static int TurnDirection(float current, float goal);
};
