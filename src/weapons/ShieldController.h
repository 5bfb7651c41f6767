#pragma once
// The knight's shield: the player's hits wear it down by how fast he comes in; the breaking hit
// goes on to the knight. It ignores hits while the knight dashes.
#include "platform/Asset.h"
#include "platform/Handle.h"
#include "platform/Template.h"
#include "weapons/GadgetController.h"

namespace eng {
struct AudioClip;
}

class AudioController;
class Enemy_knight;

class ShieldController : public GadgetController {
public:
    // ---- scene settings ----
    eng::Asset<eng::AudioClip> hitSound;
    eng::Asset<eng::AudioClip> breakSound;
    /// Made where the shield breaks.
    eng::TemplateRef particles;
    /// Made at the shield on every hit.
    eng::TemplateRef hitParticles;
    /// The shield's life when it is made, and what a full-strength hit takes until the knight
    /// sets its own value.
    float fullLife = 100;
    float fullHitDamage = 50;

    // ---- collaborators ----
    eng::Ref<AudioController> audioCont;
    eng::Ref<Enemy_knight> knight;

    // ---- state ----
    float life = 0;
    /// Life lost by a full-strength hit.
    float maxDamage = 0;
    /// Divisor of a hit's strength (a copy of the knight's at creation).
    float maxCollisionPower = 0;
    /// Hits are ignored while true (the knight's dash).
    bool isImmortal = false;

    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void Settings(eng::SettingsVisitor& s) override;

    void SetMaxDamage(float value) { maxDamage = value; }
    void SetIsImmortal(bool value) { isImmortal = value; }
};
