#pragma once
// Checks of the content beyond what loading finds (art that will draw wrong, and the like).
// Each part of the layer adds its own in ContentChecks.cpp.
#include <string>
#include <vector>

#include "platform/Settings.h"

namespace eng {
class World;
}

void RunContentChecks(eng::World& world, std::vector<eng::LoadError>& errors,
                      std::vector<std::string>& warnings);
