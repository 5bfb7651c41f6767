/*
 * Registers PourerPoint by name; its methods are inline in the header.
 */
#include "arena/PourerPoint.h"

namespace {

const bool kRegistered = eng::RegisterComponent<PourerPoint>("PourerPoint");

}  // namespace
