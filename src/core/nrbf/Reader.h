#pragma once
// Reads one .NET binary-formatter stream into an object graph. Any arrangement of records the
// format allows is accepted: records in any order, forward references, shared objects, libraries
// before any record, inline or referenced values. The reader never trusts a length: every count is
// checked against the bytes that are left and against the limits below before anything is
// allocated, and nesting is bounded, so a hostile stream ends in an Error, never a crash.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "core/nrbf/Graph.h"
#include "core/nrbf/Result.h"

namespace nrbf {

struct ReadOptions {
    /// Records nested inside records (an inline member value is one level deeper).
    std::size_t maxDepth = 64;
    /// Member values and array elements in the whole stream; runs of nulls count one per element.
    std::size_t maxValues = std::size_t{1} << 20;
    /// ClassWithMembers and SystemClassWithMembers carry no member types; a primitive member of
    /// such a class is stored raw, so the reader must know its type out of band. Members this
    /// returns nothing for are read as records (typed Object).
    std::function<std::optional<TypeInfo>(std::string_view className, std::string_view member)> memberType;
    /// Bytes after MessageEnd are an error unless this is set.
    bool allowTrailingBytes = false;
};

Result<Graph> Read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

}  // namespace nrbf
