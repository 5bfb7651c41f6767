#pragma once
// A blast: a short camera shake, every particle effect on the object and below it, and a handful
// of debris thrown out in all directions (circular) or upwards. The object itself stays; its
// template decides what removes it.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Template.h"

class ExplosionController : public eng::Component {
public:
    // ---- scene settings ----
    /// Debris in all directions; otherwise upwards.
    bool circular = false;
    /// One fragment; it carries a dynamic physics body.
    eng::TemplateRef debris;
    bool explodeOnAwake = false;
    /// Seconds the camera shakes.
    float shakeTime = 0.25f;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    /// Run once per blast.
    void StartExplosion();

    /// The push of one fragment, applied as a force for one physics step.
    static eng::Vec2 DebrisForce(bool circular, eng::Random& random);
    /// How many fragments one blast throws.
    static int DebrisCount(bool circular, eng::Random& random);
};
