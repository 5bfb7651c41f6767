#pragma once
// Reads and writes the save file (the storage folder + "/data.fun"), builds a new player's record
// and upgrades records of the older format version 1.
//
// The file is the player's: a file that cannot be read, is cut short, hostile or holds something
// else is logged once, renamed aside (data.fun.bad-<UTC time>) and the game starts from a new
// record; a record that lacks members or breaks the record's rules is repaired with one log line,
// its file kept aside the same way first. Every save replaces the file atomically, and a failed
// save is logged and play goes on.
#include <cstdint>
#include <span>
#include <string>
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

    /// The save file in `storage`'s folder.
    explicit SaveAndLoad(eng::Storage storage);

    /// Writes the whole record to the save file, atomically. False (logged) when it failed; the
    /// record in memory stays the truth and the next save tries again.
    bool SaveData(const SerializableData& data);
    /// The stored record, upgraded and repaired; the initial record when `isSerialized` is off,
    /// when there is no file, or when the file is unusable (then moved aside).
    SerializableData LoadData(bool isSerialized);
    const eng::Storage& storage() const { return storage_; }

    /// Brings a record to version 2; version 1 gets a fresh progression part.
    static void VersionControl(SerializableData& data, int currentVersion);
    static SerializableData GiveInitialValues();

    /// Brings a record that breaks the record's rules to the nearest one that keeps them: arrays
    /// and lists of 11, three challenges of difficulties 0, 1, 2, states and indexes in range,
    /// pools of valid unique numbers, no negative counters. Returns one note per change.
    static std::vector<std::string> Repair(SerializableData& data);

    /// The record as stream bytes, and back (as stored: no upgrade or repair; members the stream
    /// lacks read as zero).
    static nrbf::Result<std::vector<std::uint8_t>> Serialize(const SerializableData& data);
    static nrbf::Result<SerializableData> Deserialize(std::span<const std::uint8_t> bytes);

private:
    /// Moves the file aside with one log line; if it cannot be moved, nothing is saved.
    void KeepAside(const std::string& what, const std::string& then);
    SerializableData Reject(const std::string& reason);
    eng::Storage storage_;
    bool lastWriteFailed_ = false;  // log a failing save once, not at every save point
    bool keepBadFile_ = false;      // a bad file could not be moved aside: never replace it
};
