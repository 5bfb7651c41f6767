#pragma once
// The player's death burst, on the copy of the body's `explosion` template: particles, a fan of
// light rays growing outwards for 0.75 s of game time (skipped for a quit), then a shockwave ring
// and the blast of its own ExplosionController, with sound.
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
class AudioSource;
class Object;
}  // namespace eng

class AudioController;
class ExplosionController;

class PlayerExplosionController : public eng::Component {
public:
    /// The rays fan out over this much game time.
    static constexpr float kFlashTime = 0.75f;
    /// Growth of a ray in its first phase: scale units per second across and along it.
    static constexpr float kFlashWidthGrowth = 232;
    static constexpr float kFlashBurstTime = 0.125f;

    // ---- scene settings ----
    eng::TemplateRef flash;
    eng::TemplateRef particles;
    eng::TemplateRef shockwave;
    eng::Asset<eng::AudioClip> explosionSound;

    // ---- found at creation ----
    eng::Ref<eng::AudioSource> sound;
    eng::Ref<AudioController> audioCont;
    eng::Ref<ExplosionController> explosionCont;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;

    /// Starts BlowUp.
    void TriggerExplosion(bool isQuit);
    /// The blow-up routine.
    eng::Routine BlowUp(bool isQuit);
    /// The growth of one ray, started `time` s into the fan.
    eng::Routine ChangeSize(eng::Ref<eng::Object> flashInstance, float time);

    /// The rays of the running or latest fan (empty once they are removed).
    const std::vector<eng::Ref<eng::Object>>& flashes() const { return flashes_; }

private:
    std::vector<eng::Ref<eng::Object>> flashes_;
};
