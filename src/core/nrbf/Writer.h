#pragma once
// Writes an object graph as the .NET binary formatter would (its default, types-always style):
// ids renumbered from 1 in the order the formatter meets objects, the root first and then the
// objects it refers to, breadth first; strings inline where first met and referred to after;
// the first instance of a class with its member names and types, later ones as ClassWithId;
// libraries just before the first record that names them; nulls in arrays folded into runs.
// A graph read from a formatter's stream therefore writes back to the same bytes.
#include <cstdint>
#include <vector>

#include "core/nrbf/Graph.h"
#include "core/nrbf/Result.h"

namespace nrbf {

/// Fails when the graph is inconsistent: an unknown reference or library, a member count that
/// does not match its class, a primitive member that holds something else.
Result<std::vector<std::uint8_t>> Write(const Graph& graph);

}  // namespace nrbf
