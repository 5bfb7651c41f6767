#pragma once
// Turns object entries of scene and template files into object trees. Entries:
//   { "name": "Knight", "tag": "Enemy", "layer": 11, "active": true,
//     "position": [x, y, depth], "rotation": [x, y, z], "scale": [x, y, z],
//     "template": "humanoid",                       // start from a template, override below
//     "components": [ { "type": "Enemy_knight", "enabled": true, "speed": 20, ... } ],
//     "children": [ ...entries... ] }
// Object references in settings are paths from the nearest template instance's root ("Body/Arm",
// "." for the root itself); a leading "/" starts from the top of the file instead.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Settings.h"

namespace eng {

class Object;
class Resources;
class World;

class SceneBuilder {
public:
    SceneBuilder(World& world, LoadContext& ctx) : world_(world), ctx_(ctx) {}

    /// Marks every entry and component of `j` with its file and JSON path, for error messages.
    static void Annotate(nlohmann::json& j, const std::string& file, const std::string& path);
    /// Applies `derived` over `base` (the "extends" and "template" rule).
    static nlohmann::json Merge(const nlohmann::json& base, const nlohmann::json& derived);

    /// Builds an unregistered tree (prototype: never to be registered).
    Object* Build(const nlohmann::json& entry, Object* parent, bool prototype, Object* refBase = nullptr,
                  int depth = 0);
    /// Resolves the object references collected while building; `top` are the file's roots.
    void ResolveReferences(const std::vector<Object*>& top);
    /// Registers built roots with the world and runs their creation hooks.
    void Activate(const std::vector<Object*>& roots);
    /// Frees a tree that was built but never registered.
    static void DeleteTree(Object* root);

private:
    World& world_;
    LoadContext& ctx_;
    std::vector<std::pair<std::size_t, Object*>> refBases_;  // pending index -> base object
};

}  // namespace eng
