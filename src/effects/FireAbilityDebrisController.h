#pragma once
// A burning fragment of a fire-marked enemy's burst: it kills every enemy it touches until it
// burns out after 3 or 4 seconds.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace eng {
class RigidBody2D;
}

class FireAbilityDebrisController : public eng::Component {
public:
    // ---- scene settings ----
    /// How long a fragment burns: whole seconds from minLifetime up to, not including, maxLifetime.
    int minLifetime = 3;
    int maxLifetime = 5;

    eng::Ref<eng::RigidBody2D> rig;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    eng::Routine DestroyCounter();
};
