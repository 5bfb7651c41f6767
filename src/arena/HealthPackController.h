#pragma once
// A health pack dropped into the arena during a run: it falls from high above, tells the HUD's
// arrow where it is every frame and, when the player's body touches it, fills the body's life
// up again, bursts and is gone. It has no time limit of its own.
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace eng {
struct AudioClip;
class AudioSource;
class Collider;
class Object;
}  // namespace eng

class GameController;
class HealthPackIndicator;

class HealthPackController : public eng::Component {
public:
    // ---- scene settings ----
    /// The burst where the pack is taken.
    eng::TemplateRef particles;
    /// Played on its own channel when it first lands on something.
    eng::Asset<eng::AudioClip> landSound;
    /// The cloth it drifts down under; folded away once it lands.
    eng::Ref<eng::Object> canopy;

    // ---- collaborators (found before the first frame) ----
    eng::Ref<HealthPackIndicator> indicator;
    eng::Ref<GameController> gameCont;

    // ---- state ----
    bool hasLanded = false;
    bool isTaken = false;

    void Settings(eng::SettingsVisitor& s) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;
};
