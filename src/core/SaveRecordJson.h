#pragma once
// The save record as the JSON the save tools print (save-dump and the .NET peer) and read back.
#include <string>
#include <string_view>

#include "core/SerializableData.h"
#include "core/nrbf/Result.h"

class SaveRecordJson {
public:
    /// Members in stored order, two-space indent, one challenge per line, floats as the shortest
    /// text that reads back as the same Single, and "listCapacity" for lists stored longer than
    /// they are.
    static std::string Write(const SerializableData& data);
    /// The record such JSON describes; all 24 members are required and no others are allowed.
    static nrbf::Result<SerializableData> Read(std::string_view json);
};
