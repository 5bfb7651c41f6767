/*
 * Turns a template's raw JSON into a prototype object tree in two lazy steps whose results are
 * kept: Entry merges the entry with that of the template it extends, and Build makes objects from
 * the merged entry in the resources' world. Both are const, keep their progress in mutable state
 * and add to the one errors_ list, which decides whether the build failed. Prototype and the asset
 * hook both go through Build; the first logs the errors, the second passes them to the settings
 * being read.
 */
#include "platform/Template.h"

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneBuilder.h"
#include "platform/Timings.h"
#include "platform/World.h"
#include "platform/anim/AnimatorNames.h"

namespace eng {

Template::Template(Resources& resources, std::string name, std::filesystem::path file, nlohmann::json raw)
    : resources_(resources),
      name_(std::move(name)),
      file_(std::move(file)),
      raw_(std::make_unique<nlohmann::json>(std::move(raw))),
      entry_(std::make_unique<nlohmann::json>()) {}

Template::~Template() {
    SceneBuilder::DeleteTree(prototype_);
}

// Resolves the chain by recursion, base first. State 1 is set before the base is asked, so if A
// extends B and B extends A, the second call on A finds 1, records the circle and returns null,
// and both end in state 3.
const nlohmann::json* Template::Entry() const {
    if (entryState_ == 2) return entry_.get();
    if (entryState_ == 3) return nullptr;
    const std::string file = file_.string();
    if (entryState_ == 1) {
        errors_.push_back({file, "/extends", "templates extend each other in a circle"});
        return nullptr;
    }
    entryState_ = 1;
    if (!raw_->is_object()) {
        errors_.push_back({file, "", "expected an object entry at the top"});
        entryState_ = 3;
        return nullptr;
    }
    nlohmann::json own = *raw_;
    // Annotate is given this file's name, so it runs before the merge, while `own` still holds
    // nothing from the base.
    SceneBuilder::Annotate(own, file, "");
    if (auto ext = raw_->find("extends"); ext != raw_->end()) {
        std::string err;
        const Template* base =
            ext->is_string() ? resources_.Get<Template>(ext->get<std::string>(), &err) : nullptr;
        const nlohmann::json* baseEntry = base ? base->Entry() : nullptr;
        if (!baseEntry) {
            // The base's own lines name the cause; "has errors" only when it gives none.
            if (!base || base->errors().empty())
                errors_.push_back({file, "/extends",
                                   !ext->is_string() ? "expected a template name"
                                   : base            ? "template '" + base->name() + "' has errors"
                                                     : err});
            // A template that extends itself has the circle error in its list already, and copying
            // that list onto itself would grow the vector being iterated.
            if (base && base != this)
                for (auto& e : base->errors()) errors_.push_back(e);
            entryState_ = 3;
            return nullptr;
        }
        *entry_ = SceneBuilder::Merge(*baseEntry, own);
    } else {
        *entry_ = std::move(own);
    }
    if (!entry_->contains("name")) (*entry_)["name"] = name_;
    entryState_ = 2;
    return entry_.get();
}

bool Template::Build(std::vector<LoadError>* errors) const {
    if (state_ == State::New) {
        timings::Scope timing("template build");
        // Set before any work, so a reference back to this template met during the build skips
        // this block instead of recursing.
        state_ = State::Building;
        const nlohmann::json* entry = Entry();
        World* world = resources_.world();
        if (entry && world) {
            LoadContext ctx;
            ctx.file = file_.string();
            ctx.errors = &errors_;
            ctx.resources = &resources_;
            ctx.world = world;
            SceneBuilder builder(*world, ctx);
            Object* root = builder.Build(*entry, nullptr, true);
            if (root) builder.ResolveReferences({root});
            // Runs only on a tree without errors so far. It can add to errors_ through ctx, hence
            // the second test below.
            if (root && errors_.empty()) CheckAnimatorNames({root}, ctx);
            if (errors_.empty()) {
                prototype_ = root;
            } else {
                SceneBuilder::DeleteTree(root);
            }
        } else if (!world) {
            errors_.push_back({file_.string(), "", "no world to build the template in"});
        }
        // errors_ may also hold what an earlier Entry call found, made by a template that extends
        // this one.
        state_ = errors_.empty() ? State::Built : State::Failed;
    }
    if (errors)
        for (auto& e : errors_) errors->push_back(e);
    // A template that is still being built (a reference back to itself) counts as fine here.
    return state_ != State::Failed;
}

const Object* Template::Prototype() const {
    Build(nullptr);
    // During the build the null is only temporary, so nothing is logged and logged_ stays free for
    // a real failure.
    if (!prototype_ && !logged_ && state_ != State::Building) {
        logged_ = true;
        for (auto& e : errors_) Log::Error(e.ToString());
        Log::Error("template '", name_, "' cannot be copied");
    }
    return prototype_;
}

void AssetReadHook<Template>::Loaded(const Template& t, SettingsVisitor& s) {
    if (t.resources().templatesBuiltOnUse()) return;
    std::vector<LoadError> errs;
    // Build keeps its errors, so each load that names a failed template gets the full list again.
    if (!t.Build(&errs)) {
        if (errs.empty()) s.Fail("template '" + t.name() + "' has errors");
        if (s.context().errors)
            for (auto& e : errs) s.context().errors->push_back(e);
    }
}

}  // namespace eng
