// Records that break the record's rules are brought to the nearest valid one, field by field,
// and every change is reported; valid records are left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>

#include "core/SaveAndLoad.h"
#include "nrbf_test_stream.h"

namespace {

TEST(SaveRepair, ValidRecordsAreLeftAlone) {
    // Elements of an initializer list are const, so d has to be a copy for Repair to edit it in
    // place.
    for (SerializableData d : {SaveAndLoad::GiveInitialValues(), Played()}) {
        SerializableData before = d;
        EXPECT_TRUE(SaveAndLoad::Repair(d).empty());
        EXPECT_EQ(d, before);
        // Capacity gets its own check, so a Repair that rebuilt the list with the same numbers but
        // different storage would still be caught.
        EXPECT_EQ(d.remainingEasyChallenges.capacity(), before.remainingEasyChallenges.capacity());
    }
}

// One way to spoil a valid record and what must come out. breakIt gets a fresh Played() record, so
// a case sets only the fields it is about, and check sees the record after one Repair. The generic
// lambdas below fit because std::function calls them with SerializableData.
struct Case {
    const char* what;
    std::function<void(SerializableData&)> breakIt;
    std::function<void(const SerializableData&)> check;
};
// gtest finds this by argument-dependent lookup and prints the case name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class Repair : public testing::TestWithParam<Case> {};

TEST_P(Repair, BringsTheRecordBackWithinTheRules) {
    SerializableData d = Played();
    GetParam().breakIt(d);
    std::vector<std::string> notes = SaveAndLoad::Repair(d);
    EXPECT_FALSE(notes.empty());
    // Runs before the second pass, so it judges what the first Repair produced.
    GetParam().check(d);
    // Repaired means stable: a second pass finds nothing.
    EXPECT_TRUE(SaveAndLoad::Repair(d).empty());
}

// The first value is the difficulty, which is also the index the challenge must end up at, and the
// second is its number. All three are valid, so Repair must keep them whole; their differing texts
// and data reveal any mix-up between slots.
const Challenge kEasy{0, 4, 5, 5, "easy", false, true};
const Challenge kMedium{1, 12, 150, 500, "medium", true, false};
const Challenge kHard{2, 7, 0, 1, "hard", true, false};

INSTANTIATE_TEST_SUITE_P(
    Save, Repair,
    testing::Values(Case{"short kill array",
                         [](auto& d) {
                             // The two entries stay in front and nine zeros follow, making 11.
                             d.killSpecificEnemies = {5, 6};
                         },
                         [](const auto& d) {
                             EXPECT_EQ(d.killSpecificEnemies,
                                       (std::vector<std::int32_t>{5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
                         }},
                    Case{"long damage array", [](auto& d) { d.damageFromEnemies.resize(13, 1.0f); },
                         [](const auto& d) {
                             // Resized to 13, the array loses its surplus from the end, so the
                             // first value from Played() is still there.
                             EXPECT_EQ(d.damageFromEnemies.size(), 11u);
                             EXPECT_EQ(d.damageFromEnemies[0], 0.1f);
                         }},
                    Case{"missing arrays",
                         [](auto& d) { d.killSpecificEnemies.clear(), d.damageFromEnemies.clear(); },
                         [](const auto& d) {
                             EXPECT_EQ(d.killSpecificEnemies, std::vector<std::int32_t>(11, 0));
                             EXPECT_EQ(d.damageFromEnemies, std::vector<float>(11, 0.0f));
                         }},
                    Case{"negative and non-finite statistics",
                         [](auto& d) {
                             d.killSum = -1, d.stars = -50, d.killSpecificEnemies[3] = -2;
                             // NaN compares false with everything, so a lone below-zero test in
                             // Repair would let it through. The expected result is 0, the same as
                             // for a negative value.
                             d.sumTime = std::numeric_limits<float>::quiet_NaN(),
                             d.damageFromEnemies[1] = -4.0f;
                         },
                         [](const auto& d) {
                             EXPECT_EQ(d.killSum, 0);
                             EXPECT_EQ(d.stars, 0);
                             EXPECT_EQ(d.killSpecificEnemies[3], 0);
                             EXPECT_EQ(d.sumTime, 0.0f);
                             EXPECT_EQ(d.damageFromEnemies[1], 0.0f);
                             EXPECT_EQ(d.highScoreKill, 187);  // untouched
                         }},
                    Case{"ability states out of range",
                         [](auto& d) {
                             // States are clamped to 0..2, so 3 and 9 become 2 and -1 becomes 0.
                             // The first two slots also have minimums: slot 0 rises from 0 to 2
                             // and slot 1 from 0 to 1.
                             d.ownedAbilities = IntList({0, 0, 3, -1, 2, 1, 0, 0, 0, 0, 9});
                         },
                         [](const auto& d) {
                             EXPECT_EQ(d.ownedAbilities, IntList({2, 1, 2, 0, 2, 1, 0, 0, 0, 0, 2}));
                         }},
                    Case{"ability list too short",
                         [](auto& d) {
                             d.ownedAbilities = IntList({2, 1, 2});
                         },
                         [](const auto& d) {
                             // The three given states are kept and eight zeros bring the list to
                             // 11.
                             EXPECT_EQ(d.ownedAbilities, IntList({2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
                         }},
                    Case{"equipped ability out of range", [](auto& d) { d.activeAbility = 11; },
                         [](const auto& d) { EXPECT_EQ(d.activeAbility, 0); }},
                    Case{"level out of range", [](auto& d) { d.level = 0; },
                         [](const auto& d) { EXPECT_EQ(d.level, 1); }},
                    Case{"level past the table", [](auto& d) { d.level = 42; },
                         [](const auto& d) { EXPECT_EQ(d.level, 10); }},
                    Case{"a challenge missing",
                         [](auto& d) {
                             // Difficulty 2 is absent, so only index 2 is filled with an initial
                             // challenge and the two given ones stay.
                             d.challenges = {kEasy, kMedium};
                         },
                         [](const auto& d) {
                             EXPECT_EQ(d.challenges, (std::vector<Challenge>{
                                                         kEasy, kMedium, Challenge::InitialChallenge(2)}));
                         }},
                    Case{"no challenges", [](auto& d) { d.challenges.clear(); },
                         [](const auto& d) {
                             for (int k = 0; k < 3; ++k)
                                 EXPECT_EQ(d.challenges[k], Challenge::InitialChallenge(k));
                         }},
                    Case{"challenges out of order",
                         [](auto& d) {
                             // The difficulties arrive as 2, 0, 1 and must be sorted to 0, 1, 2
                             // without changing the challenges themselves.
                             d.challenges = {kHard, kEasy, kMedium};
                         },
                         [](const auto& d) {
                             EXPECT_EQ(d.challenges, (std::vector<Challenge>{kEasy, kMedium, kHard}));
                         }},
                    Case{"extra and duplicate challenges",
                         [](auto& d) {
                             // Five entries shrink to one per difficulty. The duplicates are
                             // identical, so this does not settle which copy survives.
                             d.challenges = {kEasy, kEasy, kMedium, kHard, kHard};
                         },
                         [](const auto& d) {
                             EXPECT_EQ(d.challenges, (std::vector<Challenge>{kEasy, kMedium, kHard}));
                         }},
                    Case{"challenge number past its catalogue",
                         [](auto& d) {
                             // A number out of range costs the whole challenge: it is replaced by
                             // the initial one, not clamped, while its neighbours stay.
                             d.challenges = {kEasy, Challenge{1, 28, 0, 0, "x", false, false}, kHard};
                         },
                         [](const auto& d) { EXPECT_EQ(d.challenges[1], Challenge::InitialChallenge(1)); }},
                    Case{"pool with bad and repeated numbers",
                         [](auto& d) {
                             // Hard numbers run from 0 to 19, so 20 and -1 go, and so does the
                             // second 3. What is left keeps its order: 3, 19.
                             d.remainingHardChallenges = IntList({3, 20, -1, 3, 19});
                         },
                         [](const auto& d) {
                             EXPECT_EQ(d.remainingHardChallenges, IntList({3, 19}));
                             // The capacity is still that of the five-entry list although two
                             // entries remain, so Repair must remove entries in place and not
                             // build a new list.
                             EXPECT_EQ(d.remainingHardChallenges.capacity(), 5u);
                         }}),
    [](const testing::TestParamInfo<Case>& i) {
        // gtest accepts only letters, digits and underscores here, so "short kill array" becomes
        // short_kill_array. Names must be unique, so two cases may not differ in punctuation
        // alone. The cast to unsigned char matters because isalnum is undefined for negative
        // values other than EOF.
        std::string n = i.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
