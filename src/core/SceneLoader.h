#pragma once
// The loading scene's component: shows a loading bar with a percentage while the game scene loads
// in the background, then switches to it.
//
// The bar runs a fixed 1 s ramp from 0 to nearly full; the load starts halfway through it. A load
// that is ready before the ramp ends switches at once; a slower one holds the bar below full until
// it is ready, then shows 100% and switches.
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace eng {
struct SceneLoadOperation;
class Text;
class UiImage;
}  // namespace eng

class SceneLoader : public eng::Component {
public:
    static constexpr float kRampTime = 0.5f;       // each half of the bar's ramp, seconds
    static constexpr float kReadyProgress = 0.9f;  // a load waiting for activation reports this

    // ---- scene settings ----
    int scene = 1;                      // build index of the scene to load
    eng::Ref<eng::UiImage> loadingBar;  // a fill image, 0 to 1
    eng::Ref<eng::Text> loadingText;

    // What the bar and its label show now (kept also when the scene gives neither).
    float barFill = 0;
    std::string barText = "0%";

    std::shared_ptr<eng::SceneLoadOperation> async;

    void Settings(eng::SettingsVisitor& s) override;
    void Awake() override;
    void Start() override;

    eng::Routine LoadNewScene();
    /// Loads every sound of the content, one a frame, while the bar shows.
    eng::Routine PreloadSounds();

private:
    void Show(float fill);
    void Show(float fill, std::string text);
};
