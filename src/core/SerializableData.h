#pragma once
// The save record: everything the game keeps between launches. Plain public fields in the order
// the save file stores them (that order is the file's member order; do not reorder). A default
// record is all zeros and empty, like a freshly made one in the file's home format; a new
// player's record comes from SaveAndLoad::GiveInitialValues().
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Challenge.h"
#include "core/nrbf/Graph.h"
#include "core/nrbf/List.h"
#include "core/nrbf/Reader.h"
#include "core/nrbf/Result.h"

using IntList = nrbf::List<std::int32_t>;

struct SerializableData {
    std::int32_t version = 0;  // 2 is current
    std::int32_t highScoreKill = 0;
    float highScoreTime = 0;  // seconds
    float sumTime = 0;        // seconds
    std::int32_t gameNumber = 0;
    std::int32_t killSum = 0;
    std::vector<std::int32_t> killSpecificEnemies;  // 11, by enemy type ID
    std::vector<float> damageFromEnemies;           // 11, by enemy type ID of the attacker
    bool isMusicMuted = false;
    bool isSoundMuted = false;
    std::int32_t activeAbility = 0;  // equipped ability index
    bool isFirstPlay = false;
    std::vector<Challenge> challenges;  // 3, index = difficulty
    IntList remainingEasyChallenges;
    IntList remainingMediumChallenges;
    IntList remainingHardChallenges;
    std::int32_t stars = 0;
    IntList ownedAbilities;  // 11, by ability index: 0 locked, 1 for sale, 2 bought
    std::int32_t exp = 0;
    std::int32_t level = 0;
    std::int32_t totalStars = 0;
    std::int32_t comboSum = 0;
    std::int32_t biggestCombo = 0;
    std::int32_t completedChallengesSum = 0;

    bool operator==(const SerializableData&) const = default;
};

/// Member names as stored, in order (the file, the JSON tools and the peer all use this order).
inline constexpr std::array<const char*, 24> kSaveRecordMembers = {"version",
                                                                   "highScoreKill",
                                                                   "highScoreTime",
                                                                   "sumTime",
                                                                   "gameNumber",
                                                                   "killSum",
                                                                   "killSpecificEnemies",
                                                                   "damageFromEnemies",
                                                                   "isMusicMuted",
                                                                   "isSoundMuted",
                                                                   "activeAbility",
                                                                   "isFirstPlay",
                                                                   "challenges",
                                                                   "remainingEasyChallenges",
                                                                   "remainingMediumChallenges",
                                                                   "remainingHardChallenges",
                                                                   "stars",
                                                                   "ownedAbilities",
                                                                   "exp",
                                                                   "level",
                                                                   "totalStars",
                                                                   "comboSum",
                                                                   "biggestCombo",
                                                                   "completedChallengesSum"};
inline constexpr std::array<const char*, 7> kChallengeMembers = {
    "challengeDifficulty", "challengeNumber", "challengeData", "goalData",
    "challengeText",       "isOneRun",        "isCompleted"};

/// The library name our two classes are stored under (the peer tools use the same).
inline constexpr const char* kSaveLibraryName =
    "GameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The record as the stream's object graph: root "SerializableData", a "Challenge[]" of three
/// "Challenge" objects, the four lists as the system's generic list of Int32.
nrbf::Graph SaveRecordToGraph(const SerializableData& data);

/// The record a graph holds, read member by member by name, as stored: no upgrade, no repair.
/// Members the stream lacks or holds as null keep their value in `defaults` (a challenge's, the
/// empty slot of its place; a null text reads as ""), and each such gap is noted in `gaps`; a
/// root of another class or a member of the wrong type is an error.
nrbf::Result<SerializableData> SaveRecordFromGraph(const nrbf::Graph& graph, SerializableData defaults = {},
                                                   std::vector<std::string>* gaps = nullptr);

/// Member types of our classes, for streams that store them without types (ClassWithMembers).
nrbf::ReadOptions SaveRecordReadOptions();
