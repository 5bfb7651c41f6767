#pragma once
// The pourer's molten lead: a stream that hangs from the cauldron's lip, grows down to the floor,
// pours for the pour time, then falls away and is removed. The player burns every physics step
// he stays inside it, charged to the pourer's type. It sits on the stream; the lead's root (the
// stream's parent) carries the pouring sound and, somewhere below, the spray.
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "weapons/WeaponController.h"

namespace eng {
class AudioSource;
class ParticleSystem;
}  // namespace eng

class LeadController : public WeaponController {
public:
    // ---- scene settings ----
    /// Where the lead's root goes in its pourer's frame when it separates: the cauldron's lip.
    eng::Vec3 separateOffset{-2.36f, -0.6f, 0};
    /// The stream's shape over a pour: it grows and falls away in `growTime` seconds each,
    /// stretching by `growScale` (local y scale) while its centre moves down `growDrop` units.
    float growTime = 1;
    float growScale = 9;
    float growDrop = 40;
    /// Between losing its shape and the lead's removal.
    float inertTime = 0.5f;
    /// The pouring sound fades out over this long once the stream falls away.
    float soundFade = 1;

    // ---- found at creation ----
    eng::Ref<PlayerController> playCont;
    eng::Ref<eng::AudioSource> audioSource;
    /// The spray: the first particle effect under the lead's root (found when the pour starts).
    eng::Ref<eng::ParticleSystem> particles;

    // ---- state ----
    bool isAborted = false;

    // ---- virtual operations, in slot order ----
    void Awake() override;
    void Drop(bool withVelocity) override;

    // ---- operations ----
    /// Starts the pour: the spray for `pourTime` seconds and the stream's growth, pour and fall.
    void StartPouring(float pourTime);
    void TriggerIsAborted() { isAborted = true; }

    /// A player inside the stream burns, every step he stays.
    void OnTriggerStay(eng::Collider& other) override;
    /// The lead's root goes with its stream (the end-of-run sweep removes the stream only), so
    /// its pouring sound never loops on alone.
    void OnDestroy() override;
    void Settings(eng::SettingsVisitor& s) override;

    /// The lead's root: the stream's parent (the stream itself when it has none).
    eng::Object& LeadRoot();

private:
    eng::Routine Separate();
    eng::Routine AbortListener();
    eng::Routine ChangeSize(float pourTime);
    eng::Routine StopSound();
};
