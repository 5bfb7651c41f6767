/*
 * Loads scenes in small steps: LoadSceneAsync sets up a Job, and Update advances it by one stage,
 * or by one root while building, until Finish swaps the new scene in. New objects belong to the
 * Job until then, so a failed load leaves the running scene as it was. One job is held at a time;
 * LoadScene and CheckScene drive it in a loop instead of waiting for later updates. The list of
 * scene names is read on first need and kept.
 */
#include "platform/SceneManager.h"

#include <algorithm>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneBuilder.h"
#include "platform/World.h"
#include "platform/anim/AnimatorNames.h"

namespace eng {

namespace fs = std::filesystem;

struct SceneManager::Job {
    std::shared_ptr<SceneLoadOperation> op;
    int stage = 0;  // 0 parse, 1 build roots, 2 resolve, 3 wait for activation
    nlohmann::json scene;
    std::size_t next = 0;
    std::vector<Object*> roots;
    std::vector<LoadError> errors;
    // Points at errors above, and builder holds a reference to ctx, so a Job must stay at one
    // address; it is created on the heap and only its pointer moves.
    LoadContext ctx;
    std::unique_ptr<SceneBuilder> builder;
    // Frees trees that were built but never activated, as after a failure, a check or a load
    // replaced by another.
    ~Job() {
        for (Object* r : roots) SceneBuilder::DeleteTree(r);
    }
};

SceneManager::SceneManager(World& world) : world_(world) {}
// Defined here because destroying the held job needs the complete Job type.
SceneManager::~SceneManager() = default;

// Reads the file once, even if that fails; later calls repeat the stored errors. Returns true only
// if the list had no problems.
bool SceneManager::ReadBuildList(std::vector<LoadError>* errors) {
    if (!listRead_) {
        listRead_ = true;
        fs::path file = world_.resources().root() / "scenes" / "build.json";
        nlohmann::json j;
        std::string err;
        if (!ParseJsonFile(file, j, err)) {
            listErrors_.push_back({file.string(), "", err});
        } else if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
            listErrors_.push_back({file.string(), "/scenes", "expected a list of scene names"});
        } else {
            for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
                const auto& n = j["scenes"][i];
                if (n.is_string())
                    names_.push_back(n.get<std::string>());
                else
                    listErrors_.push_back(
                        {file.string(), "/scenes/" + std::to_string(i), "expected a scene name"});
            }
        }
    }
    if (errors)
        for (auto& e : listErrors_) errors->push_back(e);
    return listErrors_.empty();
}

int SceneManager::sceneCount() {
    ReadBuildList(nullptr);
    return static_cast<int>(names_.size());
}

// An empty result means that no scene has this index; Step reports it as an error.
std::string SceneManager::NameOf(int index) {
    ReadBuildList(nullptr);
    return index >= 0 && index < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(index)]
                                                                 : std::string();
}

// Only prepares the load; the file is read by the first Update. Assigning job_ drops a load still
// under way, together with the objects it had built.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int index) {
    job_ = std::make_unique<Job>();
    job_->op = std::make_shared<SceneLoadOperation>();
    job_->op->sceneIndex = index;
    job_->ctx.errors = &job_->errors;
    job_->ctx.resources = &world_.resources();
    job_->ctx.world = &world_;
    job_->builder = std::make_unique<SceneBuilder>(world_, job_->ctx);
    return job_->op;
}

// Returns false when the load must stop. Errors in single objects do not stop it at once: the
// remaining roots are still built, so that they are reported together after stage 2.
bool SceneManager::Step(Job& job) {
    SceneLoadOperation& op = *job.op;
    switch (job.stage) {
        case 0: {
            ReadBuildList(&job.errors);
            std::string name = NameOf(op.sceneIndex);
            if (name.empty()) {
                job.errors.push_back({"scenes/build.json", "/scenes",
                                      "no scene with build index " + std::to_string(op.sceneIndex)});
                return false;
            }
            fs::path file = world_.resources().root() / "scenes" / (name + ".json");
            std::string err;
            job.ctx.file = file.string();
            if (!ParseJsonFile(file, job.scene, err)) {
                job.errors.push_back({file.string(), "", err});
                return false;
            }
            if (!job.scene.is_object() || !job.scene.contains("objects") ||
                !job.scene["objects"].is_array()) {
                job.errors.push_back({file.string(), "/objects", "expected a list of objects"});
                return false;
            }
            SceneBuilder::Annotate(job.scene, file.string(), "");
            // Annotate descends only into components and children, so the entries under "objects"
            // are stamped one by one.
            for (std::size_t i = 0; i < job.scene["objects"].size(); ++i)
                SceneBuilder::Annotate(job.scene["objects"][i], file.string(),
                                       "/objects/" + std::to_string(i));
            job.stage = 1;
            op.progress = 0.1f;
            return true;
        }
        case 1: {
            auto& objs = job.scene["objects"];
            // One root per call spreads a large scene over several updates. A root that fails to
            // build is skipped, but next still moves on.
            if (job.next < objs.size()) {
                if (Object* o = job.builder->Build(objs[job.next], nullptr, false)) job.roots.push_back(o);
                ++job.next;
            }
            // Building covers 0.1 to 0.85: with 4 objects the first brings it to 0.2875. The lower
            // bound of 1 avoids dividing by zero for an empty list, which goes straight on to
            // stage 2.
            op.progress = 0.1f + 0.75f * static_cast<float>(job.next) /
                                     static_cast<float>(std::max<std::size_t>(1, objs.size()));
            if (job.next >= objs.size()) job.stage = 2;
            return true;
        }
        case 2:
            job.builder->ResolveReferences(job.roots);
            // Names are checked only on a scene that built and resolved without errors.
            if (job.errors.empty()) CheckAnimatorNames(job.roots, job.ctx);
            op.progress = 0.9f;
            job.stage = 3;
            return job.errors.empty();
        default:
            return true;
    }
}

void SceneManager::Finish(Job& job) {
    // The new roots are not registered yet, so this loop does not meet them.
    for (Object* r : world_.Roots()) world_.Destroy(r);
    std::vector<Object*> roots = std::move(job.roots);
    // The roots must leave the Job before it is destroyed, or its destructor would delete live
    // objects.
    job.roots.clear();
    active_ = job.op->sceneIndex;
    activeName_ = NameOf(active_);
    job.op->progress = 1.0f;
    job.op->isDone = true;
    // Comes last, so creation hooks already see the new scene as active and the operation as done.
    job.builder->Activate(roots);
}

void SceneManager::Update() {
    if (!job_) return;
    Job& job = *job_;
    if (job.stage < 3 || !job.errors.empty()) {
        if (!Step(job)) {
            // Repeated messages (a broken template named twice) are reported once.
            std::sort(job.errors.begin(), job.errors.end(),
                      [](const LoadError& a, const LoadError& b) { return a.ToString() < b.ToString(); });
            // Only neighbouring duplicates are removed, which is why the list is sorted first.
            job.errors.erase(std::unique(job.errors.begin(), job.errors.end(),
                                         [](const LoadError& a, const LoadError& b) {
                                             return a.ToString() == b.ToString();
                                         }),
                             job.errors.end());
            for (auto& e : job.errors) Log::Error(e.ToString());
            job.op->failed = true;
            job.op->isDone = true;
            job.op->errors = job.errors;
            job_.reset();
        }
        return;
    }
    if (job.op->allowSceneActivation) {
        // The job is taken out of job_ first, because a creation hook may start another load; that
        // would otherwise destroy this Job while Finish is using it.
        auto keep = std::move(job_);
        Finish(*keep);
    }
}

// Loads within the call by running the updates itself. The operation is held separately because
// job_ is gone by the time the result is read.
bool SceneManager::LoadScene(int index, std::vector<LoadError>* errors) {
    auto op = LoadSceneAsync(index);
    while (job_ && job_->stage < 3) Update();
    if (job_) Update();  // activation
    if (errors)
        for (auto& e : op->errors) errors->push_back(e);
    return !op->failed;
}

// Runs every stage but activation, so the current scene and its objects stay in place. A load
// under way is set aside and put back afterwards, to go on where it was.
bool SceneManager::CheckScene(int index, std::vector<LoadError>& errors) {
    auto saved = std::move(job_);
    auto op = LoadSceneAsync(index);
    while (job_ && job_->stage < 3) Update();
    bool ok = !op->failed;
    job_ = std::move(saved);  // drops the built scene without activating it
    for (auto& e : op->errors) errors.push_back(e);
    return ok;
}

}  // namespace eng
