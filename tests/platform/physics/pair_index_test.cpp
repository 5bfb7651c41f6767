// The contact tracker's pair table against a standard map, through growth, runs of keys that
// share a home slot, wrap-around at the table's end and deletion from the middle of runs.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "platform/physics/PairIndex.h"

using namespace eng;

namespace {

struct PairIndexCase {
    const char* name;
    std::uint64_t keySpace;  // keys drawn from [0, keySpace): small spaces collide and churn
    int operations;
};

class PairIndexAgrees : public ::testing::TestWithParam<PairIndexCase> {};

TEST_P(PairIndexAgrees, WithAStandardMapAfterEveryOperation) {
    const PairIndexCase& c = GetParam();
    PairIndex index;
    std::unordered_map<std::uint64_t, std::uint32_t> expected;
    std::mt19937_64 rng(1234);
    std::uniform_int_distribution<std::uint64_t> key(0, c.keySpace - 1);
    for (int i = 0; i < c.operations; ++i) {
        // Pairs as the tracker makes them: two serials in one key.
        const std::uint64_t k = (key(rng) << 32) | (key(rng) & 0xffu);
        switch (rng() % 3) {
            case 0:
            case 1:
                index.Insert(k, static_cast<std::uint32_t>(i));
                expected[k] = static_cast<std::uint32_t>(i);
                break;
            default:
                index.Erase(k);
                expected.erase(k);
                break;
        }
        const std::uint64_t probe = (key(rng) << 32) | (key(rng) & 0xffu);
        auto it = expected.find(probe);
        ASSERT_EQ(index.Find(probe), it == expected.end() ? PairIndex::kNone : it->second) << "op " << i;
        ASSERT_EQ(index.size(), expected.size()) << "op " << i;
    }
    for (auto& [k, v] : expected) ASSERT_EQ(index.Find(k), v);
}

INSTANTIATE_TEST_SUITE_P(Tables, PairIndexAgrees,
                         ::testing::Values(PairIndexCase{"FewKeysHeavyChurn", 6, 20000},
                                           PairIndexCase{"GrowsPastThousands", 4000, 60000},
                                           PairIndexCase{"SparseKeys", 1u << 30, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PairIndex, EmptyTableAndMissingKeys) {
    PairIndex index;
    EXPECT_EQ(index.Find(7), PairIndex::kNone);
    index.Erase(7);  // nothing to erase, no table yet
    index.Insert(7, 1);
    index.Erase(8);
    EXPECT_EQ(index.Find(7), 1u);
    index.Erase(7);
    EXPECT_EQ(index.Find(7), PairIndex::kNone);
    EXPECT_EQ(index.size(), 0u);
}

}  // namespace
