#pragma once
// The content check that the game runs at launch and scene-check runs in full: every scene of the
// build list and every template loaded as the game would load them, plus (in full) checks of what
// loading cannot see (art that will draw wrong or not at all).
#include <cstdint>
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
/// but not rendered (the slow part; the game renders them as it loads) and every picture drawn
/// once, small (so the game need not draw them to find broken ones; scene-check draws them at
/// their own size).
ContentReport CheckContentQuickly(const std::filesystem::path& content);
/// What the launch check's verdict depends on: the program's build and every file under
/// `content`, names and bytes. Empty when the program cannot be told apart from another build.
std::string ContentKey(const std::filesystem::path& content);
/// A cheap stand-in for ContentKey: the build and every file's name, size, inode and times. Empty
/// while any file changed less than `settleSeconds` ago (a write in the same clock tick would
/// leave its times as they were), or when the program cannot be told apart from another build.
std::string ContentStatKey(const std::filesystem::path& content, std::int64_t settleSeconds = 2);
/// CheckContentQuickly, unless `cacheFolder` remembers a pass for this ContentKey. A pass is
/// remembered there (the last few, for builds and content folders side by side); errors never
/// are, so broken content is reported at every launch. No pass for this key means a quiet check
/// (the first launch after an edit or a build); a damaged file is said, and checked again.
ContentReport CheckContentAtLaunch(const std::filesystem::path& content,
                                   const std::filesystem::path& cacheFolder);

/// The checks beyond loading, each part of the layer adding its own in ContentChecks.cpp.
void RunContentChecks(eng::World& world, std::vector<eng::LoadError>& errors,
                      std::vector<std::string>& warnings);
