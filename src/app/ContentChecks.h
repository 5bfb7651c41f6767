#pragma once
// The content check that the game runs at launch and scene-check runs in full: every scene of the
// build list and every template loaded as the game would load them, plus (in full) checks of what
// loading cannot see (art that will draw wrong or not at all).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Settings.h"

namespace eng {
class World;
}

struct ContentReport {
    std::vector<std::string> errors;  // one line per problem ("file: /json/path: message"), sorted
    std::vector<std::string> warnings;
    int scenes = 0, templates = 0;
};

/// Checks the content of `world`'s resources. Logs nothing itself: the caller prints the report.
/// `full` adds the slower checks of the art (every picture rasterised at its own size).
ContentReport CheckContent(eng::World& world, bool full);
/// The launch check: CheckContent(, false) of `content` in a world of its own, with sounds read
/// but not rendered and pictures read but not drawn (the slow parts; the game does them as it
/// loads, and scene-check draws every picture).
ContentReport CheckContentQuickly(const std::filesystem::path& content);

/// The checks beyond loading, each part of the layer adding its own in ContentChecks.cpp.
void RunContentChecks(eng::World& world, std::vector<eng::LoadError>& errors,
                      std::vector<std::string>& warnings);
