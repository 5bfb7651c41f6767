/*
 * Loads and saves the player's record, and keeps a file it cannot use from being overwritten.
 * Loading reads the file, parses it into a graph, fills gaps from a new record, upgrades the
 * version and then repairs values. Saving goes the other way, through Serialize and an atomic
 * write. The two directions share a flag: once KeepAside fails to move a file, SaveData refuses to
 * write, so LoadData has to run before the first save.
 */
#include "core/SaveAndLoad.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "core/nrbf/Reader.h"
#include "core/nrbf/Writer.h"
#include "platform/Log.h"

namespace {

constexpr std::size_t kTypes = 11;      // enemy type IDs and ability indexes
constexpr std::int32_t kMaxLevel = 10;  // a level indexes ownedAbilities

IntList Range(int n) {
    IntList l;
    l.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) l.push_back(k);
    return l;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// ---- repair helpers: each returns a note when it changed something ----

template <class T>
void FixLength(std::vector<T>& v, const char* name, std::vector<std::string>& notes) {
    // A longer array loses its tail and a shorter one is padded with zeros: 9 entries become 11,
    // with two zeros at the end.
    if (v.size() == kTypes) return;
    notes.push_back(std::string(name) + " had " + std::to_string(v.size()) + " entries, now " +
                    std::to_string(kTypes));
    v.resize(kTypes, T{});
}

void NotNegative(std::int32_t& v, const char* name, std::vector<std::string>& notes) {
    if (v >= 0) return;
    notes.push_back(std::string(name) + " was " + std::to_string(v) + ", now 0");
    v = 0;
}

void FiniteNotNegative(float& v, const std::string& name, std::vector<std::string>& notes) {
    // NaN and both infinities fail isfinite, and other negative values fail the second test.
    if (std::isfinite(v) && v >= 0) return;
    notes.push_back(name + " was not a time or amount, now 0");
    v = 0;
}

// Keeps the first occurrence of each number from 0 to size - 1, in stored order. With size 26, {3,
// 3, 26, 5} becomes {3, 5} and the note counts 2 dropped.
void FixPool(IntList& pool, int size, const char* name, std::vector<std::string>& notes) {
    std::set<std::int32_t> seen;
    // The old capacity is passed on, so dropping numbers does not shrink the capacity the list
    // carries.
    IntList kept(std::vector<std::int32_t>{}, pool.capacity());
    for (std::int32_t n : pool)
        if (n >= 0 && n < size && seen.insert(n).second) kept.push_back(n);
    // Numbers are left out but not changed or reordered, so equal sizes prove that both lists are
    // the same.
    if (kept.size() == pool.size()) return;
    notes.push_back(std::string(name) + " dropped " + std::to_string(pool.size() - kept.size()) +
                    " numbers out of range or repeated");
    pool = std::move(kept);
}

}  // namespace

SaveAndLoad::SaveAndLoad(eng::Storage storage) : storage_(std::move(storage)) {}

bool SaveAndLoad::SaveData(const SerializableData& data) {
    if (keepBadFile_) return false;  // already told at load time
    auto bytes = Serialize(data);
    std::string why = bytes.error();
    if (bytes && storage_.WriteAtomic(fileName, *bytes, &why)) {
        lastWriteFailed_ = false;
        return true;
    }
    // Only the first failure in a row is logged. A success clears the flag, so a later failure is
    // logged again.
    if (!lastWriteFailed_)
        eng::Log::Warn("cannot save to ", storage_.PathOf(fileName).string(), ": ", why,
                       "; play goes on and the next save tries again");
    lastWriteFailed_ = true;
    return false;
}

void SaveAndLoad::KeepAside(const std::string& what, const std::string& then) {
    const std::string path = storage_.PathOf(fileName).string();
    std::string why;
    if (auto moved = storage_.MoveAside(fileName, "bad", &why)) {
        eng::Log::Warn("save file ", path, " ", what, "; kept as ", *moved, then);
    } else {
        // From here on SaveData returns before touching the storage. Nothing in this class clears
        // the flag again.
        keepBadFile_ = true;
        eng::Log::Error("save file ", path, " ", what, "; it cannot be moved aside (", why,
                        "), so it is left as it is and nothing will be saved this session");
    }
}

SerializableData SaveAndLoad::Reject(const std::string& reason) {
    KeepAside(reason, ", starting from a new record");
    return GiveInitialValues();
}

SerializableData SaveAndLoad::LoadData(bool isSerialized) {
    storage_.RemoveStaleTemporaries(fileName);
    // With isSerialized off, an existing file is neither read nor moved aside.
    if (!isSerialized || !storage_.Exists(fileName)) return GiveInitialValues();

    std::string why;
    auto bytes = storage_.Read(fileName, maxFileBytes, &why);
    if (!bytes) return Reject("cannot be read (" + why + ")");
    auto graph = nrbf::Read(*bytes, SaveRecordReadOptions());
    if (!graph) return Reject("is not a usable save (invalid stream: " + graph.error() + ")");
    // What the stream lacks comes from a new player's record; the version too, so a record
    // without one is read as current.
    std::vector<std::string> notes;
    auto record = SaveRecordFromGraph(*graph, GiveInitialValues(), &notes);
    if (!record) return Reject("is not a usable save (" + record.error() + ")");

    SerializableData data = std::move(record).value();
    // The upgrade comes before the repair, so for a version 1 record Repair judges the fresh
    // progression values and not the ones being replaced.
    VersionControl(data, data.version);
    for (std::string& note : Repair(data)) notes.push_back(std::move(note));
    if (notes.empty()) return data;

    // The next save writes the repaired record, so what was there is kept first.
    KeepAside("repaired: " + Join(notes), "");
    return data;
}

void SaveAndLoad::VersionControl(SerializableData& data, int currentVersion) {
    // A version 1 record keeps its scores, kill counts, mute settings and active ability, but
    // loses what it held in the members set below. With another version number, only the number
    // itself changes, to 2.
    if (currentVersion == 1) {
        data.challenges = {Challenge::InitialChallenge(0), Challenge::InitialChallenge(1),
                           Challenge::InitialChallenge(2)};
        data.ownedAbilities = IntList(std::vector<std::int32_t>(kTypes, 0), kTypes);
        data.remainingEasyChallenges = Range(easyChallengeNumber);
        data.remainingMediumChallenges = Range(mediumChallengeNumber);
        data.remainingHardChallenges = Range(hardChallengeNumber);
        data.stars = 0;
        // These two states equal the lower bounds that Repair enforces for abilities 0 and 1, so a
        // new record's abilities pass unchanged.
        data.ownedAbilities[0] = 2;
        data.ownedAbilities[1] = 1;
        data.totalStars = 0;
        data.comboSum = 0;
        data.biggestCombo = 0;
        data.completedChallengesSum = 0;
        data.exp = 0;
        data.level = 1;
    }
    data.version = 2;
}

SerializableData SaveAndLoad::GiveInitialValues() {
    SerializableData data;
    data.highScoreKill = 0;
    data.highScoreTime = 0;
    data.sumTime = 0;
    data.gameNumber = 0;
    data.killSum = 0;
    data.killSpecificEnemies.assign(kTypes, 0);
    data.damageFromEnemies.assign(kTypes, 0.0f);
    data.isMusicMuted = false;
    data.isSoundMuted = false;
    data.activeAbility = 0;
    data.isFirstPlay = true;
    // Passing 1 makes VersionControl fill the progression part and set version 2, so new players
    // and upgraded records share one set of starting values.
    VersionControl(data, 1);
    return data;
}

std::vector<std::string> SaveAndLoad::Repair(SerializableData& d) {
    std::vector<std::string> notes;
    // Both arrays need their 11 entries before the loop below indexes them.
    FixLength(d.killSpecificEnemies, "killSpecificEnemies", notes);
    FixLength(d.damageFromEnemies, "damageFromEnemies", notes);
    for (std::size_t k = 0; k < kTypes; ++k) {
        NotNegative(d.killSpecificEnemies[k], "a killSpecificEnemies entry", notes);
        FiniteNotNegative(d.damageFromEnemies[k], "damageFromEnemies[" + std::to_string(k) + "]", notes);
    }
    FiniteNotNegative(d.highScoreTime, "highScoreTime", notes);
    FiniteNotNegative(d.sumTime, "sumTime", notes);
    // The pairs hold addresses, so NotNegative changes the record itself and not a copy.
    for (auto [v, name] : {std::pair{&d.highScoreKill, "highScoreKill"},
                           {&d.gameNumber, "gameNumber"},
                           {&d.killSum, "killSum"},
                           {&d.stars, "stars"},
                           {&d.exp, "exp"},
                           {&d.totalStars, "totalStars"},
                           {&d.comboSum, "comboSum"},
                           {&d.biggestCombo, "biggestCombo"},
                           {&d.completedChallengesSum, "completedChallengesSum"}})
        NotNegative(*v, name, notes);

    if (d.activeAbility < 0 || d.activeAbility >= static_cast<std::int32_t>(kTypes)) {
        notes.push_back("activeAbility " + std::to_string(d.activeAbility) + " is no ability, now 0");
        d.activeAbility = 0;
    }
    if (d.level < 1 || d.level > kMaxLevel) {
        // Takes the nearer bound: level 0 becomes 1 and level 14 becomes 10.
        std::int32_t fixed = d.level < 1 ? 1 : kMaxLevel;
        notes.push_back("level " + std::to_string(d.level) + " out of range, now " + std::to_string(fixed));
        d.level = fixed;
    }

    if (d.ownedAbilities.size() != kTypes) {
        notes.push_back("ownedAbilities had " + std::to_string(d.ownedAbilities.size()) + " entries, now 11");
        d.ownedAbilities.resize(kTypes, 0);
    }
    for (std::size_t k = 0; k < kTypes; ++k) {
        std::int32_t& state = d.ownedAbilities[k];
        // Ability 0 (none) is always owned, ability 1 is for sale from the start.
        std::int32_t low = k == 0 ? 2 : k == 1 ? 1 : 0;
        // Clamps to the range from low to 2. Ability 0 can only be 2, a stored 0 for ability 1
        // becomes 1, and a stored 5 for ability 7 becomes 2.
        std::int32_t fixed = state < low ? low : state > 2 ? 2 : state;
        if (fixed != state) {
            notes.push_back("ownedAbilities[" + std::to_string(k) + "] was " + std::to_string(state) +
                            ", now " + std::to_string(fixed));
            state = fixed;
        }
    }

    // Slot k holds the first stored challenge of difficulty k whose number fits its catalogue.
    const int poolSize[3] = {easyChallengeNumber, mediumChallengeNumber, hardChallengeNumber};
    // Stored difficulties 1, 0, 0 give the first 0, then the 1, then an initial challenge for
    // difficulty 2; the second 0 is dropped. A challengeNumber of -1 is accepted besides the
    // catalogue's indexes.
    std::vector<Challenge> slots;
    for (int k = 0; k < 3; ++k) {
        Challenge slot = Challenge::InitialChallenge(k);
        for (const Challenge& c : d.challenges)
            if (c.challengeDifficulty == k && c.challengeNumber >= -1 && c.challengeNumber < poolSize[k]) {
                slot = c;
                break;
            }
        slots.push_back(std::move(slot));
    }
    // Order counts in this comparison, so three valid challenges stored in another order are also
    // rewritten and noted.
    if (slots != d.challenges) {
        notes.push_back("challenges rearranged to one per difficulty (" +
                        std::to_string(d.challenges.size()) + " stored)");
        d.challenges = std::move(slots);
    }

    FixPool(d.remainingEasyChallenges, easyChallengeNumber, "remainingEasyChallenges", notes);
    FixPool(d.remainingMediumChallenges, mediumChallengeNumber, "remainingMediumChallenges", notes);
    FixPool(d.remainingHardChallenges, hardChallengeNumber, "remainingHardChallenges", notes);
    return notes;
}

nrbf::Result<std::vector<std::uint8_t>> SaveAndLoad::Serialize(const SerializableData& data) {
    return nrbf::Write(SaveRecordToGraph(data));
}

nrbf::Result<SerializableData> SaveAndLoad::Deserialize(std::span<const std::uint8_t> bytes) {
    auto graph = nrbf::Read(bytes, SaveRecordReadOptions());
    if (!graph) return nrbf::Error{"invalid stream: " + graph.error()};
    return SaveRecordFromGraph(*graph);
}
