#pragma once
// World units versus Box2D metres, and the limits that follow from Box2D's build. Game code never
// sees metres: every physics call takes and returns world units, degrees and seconds.
#include <box2d/box2d.h>

#include "platform/Clock.h"
#include "platform/Math.h"

namespace eng {

/// World units per Box2D metre.
///
/// Why 20: the characters are 15 to 25 units tall, so they are 0.75 to 1.25 m to Box2D, the middle
/// of the size range its tolerances are tuned for (0.1 to 10 m for moving things), and their limbs
/// (2 to 6 units) stay above 0.1 m. Box2D's slop (0.005 m = 0.1 unit) and the gap it keeps between
/// resting polygons (their 0.01 m skins less the slop: 0.3 unit, two pixels at the game's zoom)
/// then hardly show, and its sleep threshold (0.01 m/s = 0.2 unit/s) lies below the 0.5 unit/s
/// at which the game calls a ragdoll settled.
///
/// The price: Box2D moves a body at most 2 m per step (40 units per 0.02 s step = 2,000 units/s)
/// and cuts faster velocities. Running, climbing, dashes, throws and shock waves stay below that,
/// but the finger-following body can cross the whole view (about 360 units) in one step and the
/// player's fan arrows fly at 5,000 units/s. No single constant keeps characters near a metre
/// and also carries 18,000 units/s in one Box2D step (that would need 180 units per metre,
/// making a character 0.1 m), so the physics world splits a step into up to kMaxSubSteps equal
/// Box2D steps whenever something moves faster than one Box2D step allows.
constexpr float kUnitsPerMetre = 20.0f;
constexpr float kMetresPerUnit = 1.0f / kUnitsPerMetre;

/// Box2D's per-step limits as built into the library (b2_common.h); not changeable from here.
constexpr float kBox2DMaxTranslation = b2_maxTranslation;  // metres per Box2D step
constexpr float kBox2DMaxRotation = b2_maxRotation;        // radians per Box2D step

/// A game step becomes at most this many Box2D steps.
constexpr int kMaxSubSteps = 10;

/// A bullet moves at most this far (metres, 10 units) per Box2D step, within kMaxSubSteps. Box2D's
/// time of impact stops a bullet at what it hits but then solves that touch without the hit
/// body's joints, so a fast bullet bends a ragdoll's limbs far past their limits; shorter steps
/// leave the joints in the solve.
constexpr float kBulletTravel = 0.5f;

/// Box2D's solver iterations per step (its recommended values).
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

/// The fastest the game moves anything: the finger-following body crossing the view (two times a
/// view size of 90 at aspect 2) in one step.
constexpr float kFastestGameSpeed = 360.0f / static_cast<float>(Clock::kFixedStep);

/// The fastest linear speed, in world units per second, that a step carries without Box2D
/// cutting it (20,000 units/s at 50 Hz).
constexpr float kMaxUnclampedSpeed =
    kMaxSubSteps * kBox2DMaxTranslation * kUnitsPerMetre / static_cast<float>(Clock::kFixedStep);
static_assert(kMaxUnclampedSpeed >= kFastestGameSpeed, "the fastest game motion would be clamped");

/// Default gravity: Earth's 9.81 m/s² in world units (a 20-unit figure falls as a 1 m one).
constexpr Vec2 kDefaultGravity{0.0f, -9.81f * kUnitsPerMetre};

/// The farthest from the origin (world units, on either axis) that physics takes a position, or
/// a shape's point from its body. The arena spans about 600; at 1e6 units (50 km) a float's step
/// is 4 mm, Box2D's slop, and the sums Box2D forms over such values (areas, inertia, box costs in
/// its tree) stay far below a float's overflow. A value beyond is game code gone wrong (a
/// transform scaled or moved to infinity): refused, with one line naming the object.
constexpr float kMaxCoordinate = 1e6f;

/// The largest angle (degrees) physics takes: about 2,800 turns, where a float still resolves a
/// tenth of a degree.
constexpr float kMaxAngle = 1e6f;

/// The fastest speed (units/s) and spin (degrees/s) physics takes from game code: fifty times
/// what a step carries, yet a step's move (20,000 units) stays within kMaxCoordinate.
constexpr float kMaxSpeed = 1e6f;
static_assert(kMaxSpeed >= kMaxUnclampedSpeed, "a speed the step carries would be refused");
static_assert(kMaxSpeed * static_cast<float>(Clock::kFixedStep) < kMaxCoordinate,
              "a step's move leaves the world");

/// The largest force (kg·unit/s²), impulse (kg·unit/s) and torque (kg·unit²/s²) physics takes:
/// it throws a 1 kg body at 5e10 units/s, far past anything meant, and Box2D's sums of them stay
/// finite.
constexpr float kMaxForce = 1e9f;

/// The largest gravity scale and drag physics takes; beyond, one step's change overflows.
constexpr float kMaxFactor = 1e6f;

/// True when v is finite and within limit on both axes (false for NaN).
inline bool InRange(float v, float limit) {
    return v >= -limit && v <= limit;
}
inline bool InRange(Vec2 v, float limit) {
    return InRange(v.x, limit) && InRange(v.y, limit);
}

/// Layer masks for queries.
constexpr unsigned kAllLayers = 0xffffffffu;

inline b2Vec2 ToMetres(Vec2 v) {
    return {v.x * kMetresPerUnit, v.y * kMetresPerUnit};
}
inline Vec2 ToUnits(const b2Vec2& v) {
    return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}

}  // namespace eng
