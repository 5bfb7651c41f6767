#include "core/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace {
const bool kRegistered = eng::RegisterComponent<SceneLoader>("SceneLoader");
}

void SceneLoader::Settings(eng::SettingsVisitor& s) {
    s("scene", scene);
    s("loadingBar", loadingBar);
    s("loadingText", loadingText);
}

void SceneLoader::Awake() {
    world().AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json l;
        l["scene"] = scene;
        l["barFill"] = barFill;
        l["barText"] = barText;
        l["progress"] = async ? nlohmann::json(async->progress) : nlohmann::json();
        l["allowSceneActivation"] = async ? nlohmann::json(async->allowSceneActivation) : nlohmann::json();
        out["sceneLoader"] = std::move(l);
    });
}

void SceneLoader::Start() {
    StartRoutine(LoadNewScene());
    StartRoutine(PreloadSounds());
}

// Sounds are synthesised when first loaded (a few to tens of milliseconds each). Doing it here,
// one a frame behind the bar, keeps that work out of the first punches and screams of a run.
eng::Routine SceneLoader::PreloadSounds() {
    eng::Resources& resources = world().resources();
    for (const std::string& name : resources.Names<eng::AudioClip>()) {
        resources.Get<eng::AudioClip>(name);
        co_await eng::NextFrame();
    }
}

void SceneLoader::Show(float fill, std::string text) {
    barFill = fill;
    barText = std::move(text);
    if (loadingBar) loadingBar->SetFillAmount(fill);
    if (loadingText) loadingText->text = barText;
}

void SceneLoader::Show(float fill) {
    Show(fill, std::to_string(static_cast<int>(fill * 100)) + "%");
}

eng::Routine SceneLoader::LoadNewScene() {
    const eng::Clock& clock = world().clock();
    float t = 0;
    while (t < kRampTime) {
        Show(t);
        co_await eng::NextFrame();
        t += clock.deltaTime();
    }

    // Activation stays allowed for the second half: a load that is ready by then switches at once.
    async = world().scenes().LoadSceneAsync(scene);
    t = 0;
    while (t < kRampTime) {
        Show(t + kRampTime);
        co_await eng::NextFrame();
        t += clock.deltaTime();
    }

    async->allowSceneActivation = false;
    // A failed load ends here too (the scene manager has logged why); the bar stays where it is.
    while (!async->isDone) {
        if (async->progress == kReadyProgress) {
            Show(1, "100%");
            async->allowSceneActivation = true;
        }
        co_await eng::NextFrame();
    }
}
