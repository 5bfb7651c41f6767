// Loads every scene of the build list and every template headless and reports what is wrong,
// with file and JSON path. Exit code 2 when anything is.
#include <iostream>
#include <string>
#include <vector>

#include "app/ContentChecks.h"
#include "app/GameMain.h"
#include "platform/Resources.h"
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

    ContentReport report = CheckContent(world, true);
    for (auto& w : report.warnings) std::cerr << "warning: " << w << "\n";
    for (auto& l : report.errors) std::cerr << "error: " << l << "\n";
    std::cout << "checked " << report.scenes << " scenes and " << report.templates << " templates under "
              << root.string() << ": "
              << (report.errors.empty() ? "OK" : std::to_string(report.errors.size()) + " errors") << "\n";
    return report.errors.empty() ? 0 : 2;
}
