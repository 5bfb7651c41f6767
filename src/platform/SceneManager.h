#pragma once
// Scenes by build index (data/scenes/build.json lists them in order). Loading builds the new
// scene a piece per frame; progress climbs to 0.9 and waits there while allowSceneActivation is
// off; activation replaces the objects of the old scene with the new one and sets progress 1.
#include <memory>
#include <string>
#include <vector>

#include "platform/Settings.h"

namespace eng {

class World;
class Object;

struct SceneLoadOperation {
    int sceneIndex = -1;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
    std::vector<LoadError> errors;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    int sceneCount();
    std::string NameOf(int index);
    int activeIndex() const { return active_; }
    const std::string& activeName() const { return activeName_; }

    /// Starts loading; the previous unfinished load, if any, is dropped.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int index);
    /// Loads and activates at once (tools and tests). Errors are appended and logged.
    bool LoadScene(int index, std::vector<LoadError>* errors = nullptr);
    /// Builds a scene and throws it away, collecting its errors (the checker).
    bool CheckScene(int index, std::vector<LoadError>& errors);
    /// The build list's own problems (missing or malformed build.json).
    bool ReadBuildList(std::vector<LoadError>* errors);

    /// One step of the running load; called by the world at the start of each frame.
    void Update();

private:
    struct Job;
    bool Step(Job& job);
    void Finish(Job& job);

    World& world_;
    bool listRead_ = false;
    std::vector<std::string> names_;
    std::vector<LoadError> listErrors_;
    int active_ = -1;
    std::string activeName_;
    std::unique_ptr<Job> job_;
};

}  // namespace eng
