/*
 * Turns a pivot toward a target, the player unless one is set. Update() gets the wanted angle from
 * GoalAngle(), then either steps toward it in the direction TurnDirection() picks or sets it
 * outright. The enemy found in the same hierarchy decides whether the angle is mirrored.
 */
#include "effects/RotateTowards.h"

#include <cmath>

#include "enemies/EnemyController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace {

const bool kRegistered = eng::RegisterComponent<RotateTowards>("RotateTowards");

constexpr float kRad2Deg = 57.29577951308232f;
// The pivot's rest pose points 45 degrees off the line to the target.
constexpr float kAimOffset = 45;

// fmod keeps the sign, so -30 stays -30 and becomes 330 here.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360 : a;
}

}  // namespace

void RotateTowards::Settings(eng::SettingsVisitor& s) {
    s("instantRotation", instantRotation);
    s("plusRot", plusRot);
    s("turnStep", turnStep);
    s("snapAngle", snapAngle);
    s("rotateTarget", rotateTarget);
}

void RotateTowards::Awake() {
    defaultRot = transform().localEulerAngles();
    isRotating = true;
    eng::Object* root = object().Root();
    parentEnemy = root->GetComponentInChildren<EnemyController>(true);
    if (!rotateTarget) rotateTarget = world().FindWithTag("Player");
}

bool RotateTowards::GoalAngle(eng::Vec2 d, bool facesLeft, int plusRot, float& goal) {
    if (d.x == 0 && d.y == 0) return false;  // on the target: no direction to aim in
    // The arctangent cannot tell left from right, so the sign of d.x picks the offset. For d = (1,
    // 0) facing left, 0 - 45 wraps to 315; facing right, it is negated to 45.
    float angle = std::atan(d.y / d.x) * kRad2Deg;
    angle += d.x < 0 ? kAimOffset : -kAimOffset;
    if (!facesLeft) angle = -angle;
    goal = Wrap360(angle) + static_cast<float>(plusRot);
    return true;
}

// Picks the shorter way round: from 350 to 10 is 360 - 350 + 10 = 20 degrees upward, so 1; from 10
// to 350 would be 340, so -1.
int RotateTowards::TurnDirection(float current, float goal) {
    if ((current < goal && goal - current <= 180) || (current > goal && 360 - current + goal <= 180))
        return 1;
    return -1;
}

void RotateTowards::Update() {
    if (!rotateTarget || !isRotating || world().clock().timeScale() == 0) return;
    const eng::Vec2 d = (rotateTarget->transform().position() - transform().position()).xy();
    // Without an enemy the pivot counts as facing left, which leaves the angle unmirrored.
    const bool facesLeft = !parentEnemy || parentEnemy->GetToLeft();
    if (!GoalAngle(d, facesLeft, plusRot, goalRot)) return;
    const eng::Vec3 e = transform().localEulerAngles();
    const float current = Wrap360(e.z);
    if (!instantRotation && std::fabs(current - goalRot) > snapAngle) {
        transform().SetLocalEulerAngles({e.x, e.y, current + turnStep * TurnDirection(current, goalRot)});
        return;
    }
    // Setting the goal clears the x and y angles, while a step keeps them.
    transform().SetLocalEulerAngles({0, 0, goalRot});
}

// Holds only while isRotating is off; otherwise a later Update() can turn the pivot again.
void RotateTowards::SetToDefault() {
    transform().SetLocalEulerAngles(defaultRot);
}
