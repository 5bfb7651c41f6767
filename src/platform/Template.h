#pragma once
// A template: an object tree in data/templates/NAME.json that the game copies at run time. It
// may extend another ("extends": "humanoid") and override its fields, components (matched by
// type, in order) and children (matched by name); `"remove": true` drops an inherited one.
// The prototype tree is built once, on first use, and copied by World::Instantiate.
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/Asset.h"
#include "platform/Settings.h"

namespace eng {

class Object;
class Resources;

class Template {
public:
    Template(Resources& resources, std::string name, std::filesystem::path file, nlohmann::json raw);
    ~Template();

    const std::string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }
    Resources& resources() const { return resources_; }

    /// The full object entry with "extends" applied; nullptr if that failed (see errors()).
    const nlohmann::json* Entry() const;
    /// The prototype, built on first use; nullptr if the template has errors (logged once).
    const Object* Prototype() const;
    /// Builds the prototype if needed; appends this template's errors to `errors`.
    bool Build(std::vector<LoadError>* errors) const;
    const std::vector<LoadError>& errors() const { return errors_; }

private:
    enum class State { New, Building, Built, Failed };
    Resources& resources_;
    std::string name_;
    std::filesystem::path file_;
    // Held by pointer so that this header needs only the JSON forward declarations.
    std::unique_ptr<nlohmann::json> raw_;
    mutable std::unique_ptr<nlohmann::json> entry_;
    mutable int entryState_ = 0;  // 0 new, 1 resolving, 2 done, 3 failed
    mutable State state_ = State::New;
    mutable Object* prototype_ = nullptr;
    mutable std::vector<LoadError> errors_;
    mutable bool logged_ = false;
};

/// A template named in a setting is built while the scene loads, so its errors surface there
/// (unless its resources build templates on use).
template <>
struct AssetReadHook<Template> {
    static void Loaded(const Template& t, SettingsVisitor& s);
};

using TemplateRef = Asset<Template>;

}  // namespace eng
