#pragma once
// Which build of the program is running, for caches whose contents depend on the code that
// made them (synthesised clips, the launch content check).
#include <string>

namespace eng {

/// The GNU build id of the program (a hash of its code) in hex; empty when the linker left none
/// or the platform has no program headers (then nothing should be cached across launches).
const std::string& ProgramBuildId();

}  // namespace eng
