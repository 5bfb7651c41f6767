// Loads every scene of the build list and every template headless and reports what is wrong,
// with file and JSON path. Exit code 2 when anything is.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/ContentChecks.h"
#include "app/GameMain.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Template.h"
#include "platform/World.h"

int main(int argc, char** argv) {
    std::string content;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else {
            std::cerr << "usage: scene-check [--content DIR]\n";
            return 2;
        }
    }
    eng::World world;
    auto root = content.empty() ? DefaultContentDir(argv[0]) : std::filesystem::path(content);
    world.SetResources(std::make_unique<eng::Resources>(root, &world));

    std::vector<eng::LoadError> errors;
    int scenes = 0, templates = 0;
    if (world.scenes().ReadBuildList(&errors)) {
        for (int i = 0; i < world.scenes().sceneCount(); ++i, ++scenes) world.scenes().CheckScene(i, errors);
    }
    for (const std::string& name : world.resources().Names<eng::Template>()) {
        ++templates;
        std::string err;
        const eng::Template* t = world.resources().Get<eng::Template>(name, &err);
        if (!t)
            errors.push_back({name, "", err});
        else
            t->Build(&errors);
    }
    std::vector<std::string> warnings;
    RunContentChecks(world, errors, warnings);
    for (auto& p : world.resources().indexProblems()) errors.push_back({"", "", p});

    std::vector<std::string> lines;
    for (auto& e : errors) lines.push_back(e.ToString());
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (auto& w : warnings) std::cerr << "warning: " << w << "\n";
    for (auto& l : lines) std::cerr << "error: " << l << "\n";
    std::cout << "checked " << scenes << " scenes and " << templates << " templates under " << root.string()
              << ": " << (lines.empty() ? "OK" : std::to_string(lines.size()) + " errors") << "\n";
    return lines.empty() ? 0 : 2;
}
