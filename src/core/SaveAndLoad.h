#pragma once
// Reads and writes the save file (the storage folder + "/data.fun"), builds a new player's record
// and upgrades records of the older format version 1.
//
// The file is the player's: a file that cannot be read, is cut short, hostile or holds something
// else is logged once, renamed aside (data.fun.bad-<UTC time>) and the game starts from a new
// record; every save replaces the file atomically, and a failed save is logged and play goes on.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/SerializableData.h"
#include "core/nrbf/Result.h"
#include "platform/Storage.h"

class SaveAndLoad {
public:
    static constexpr int easyChallengeNumber = 26;
    static constexpr int mediumChallengeNumber = 28;
    static constexpr int hardChallengeNumber = 20;

    static constexpr const char* fileName = "data.fun";
    /// A save file larger than this is not ours (ours are about 2 KB).
    static constexpr std::size_t maxFileBytes = std::size_t{1} << 20;

    /// Writes the whole record to the save file, atomically. False (logged) when it failed; the
    /// record in memory stays the truth and the next save tries again.
    static bool SaveData(const SerializableData& data);
    /// The stored record, upgraded and repaired; the initial record when `isSerialized` is off,
    /// when there is no file, or when the file is unusable (then moved aside).
    static SerializableData LoadData(bool isSerialized);
    /// Brings a record to version 2; version 1 gets a fresh progression part.
    static void VersionControl(SerializableData& data, int currentVersion);
    static SerializableData GiveInitialValues();

    /// Brings a record that breaks the record's rules to the nearest one that keeps them: arrays
    /// and lists of 11, three challenges of difficulties 0, 1, 2, states and indexes in range,
    /// pools of valid unique numbers, no negative counters. Returns one note per change.
    static std::vector<std::string> Repair(SerializableData& data);

    /// The record as stream bytes, and back (as stored: no upgrade or repair).
    static nrbf::Result<std::vector<std::uint8_t>> Serialize(const SerializableData& data);
    static nrbf::Result<SerializableData> Deserialize(std::span<const std::uint8_t> bytes);

    /// The record as the JSON the save tools print (save-dump and the .NET peer): members in
    /// stored order, two-space indent, one challenge per line, floats as the shortest text that
    /// reads back as the same Single, and "listCapacity" for lists stored longer than they are.
    static std::string ToJson(const SerializableData& data);
    /// The record such JSON describes; all 24 members are required and no others are allowed.
    static nrbf::Result<SerializableData> FromJson(std::string_view json);

    /// Where the save file lives. The app sets it once at start-up (from --data-dir or
    /// Storage::DefaultFolder); until then it is the default folder.
    static void SetStorage(const eng::Storage& storage);
    static const eng::Storage& GetStorage();
};
