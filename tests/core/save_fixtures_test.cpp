// The peer-written fixtures: each reads as its JSON says, our writer gives their bytes back, and
// the broken ones fail with a reason instead of a record.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "core/SaveRecordJson.h"
#include "core/nrbf/Reader.h"
#include "core/nrbf/Writer.h"
#include "support/param_names.h"

namespace {

// Checks the save code against files on disk in both directions: bytes to record, record to bytes,
// and bytes through the object graph alone. The parameterized tests take a fixture name without
// its ending and pair the .bin with the .json of that name. The plain tests then pin down single
// values and feed damaged input to Deserialize.
std::string Fixture(const std::string& name) {
    return std::string(BB_SHARED_DIR) + "/fixtures/save/" + name;
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GoodFixture : public testing::TestWithParam<const char*> {};

TEST_P(GoodFixture, ReadsAsItsJsonSays) {
    auto bin = Bytes(Fixture(std::string(GetParam()) + ".bin"));
    // Bytes gives an empty vector for a file it can't open, so a missing fixture is reported here
    // and not as a reader failure.
    ASSERT_FALSE(bin.empty());
    auto expected = SaveRecordJson::Read(Text(Fixture(std::string(GetParam()) + ".json")));
    ASSERT_TRUE(expected.ok()) << expected.error();
    auto read = SaveAndLoad::Deserialize(bin);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, *expected);
    // The dump format is the peer's, byte for byte (this also compares list capacities).
    EXPECT_EQ(SaveRecordJson::Write(*read), Text(Fixture(std::string(GetParam()) + ".json")));
}

TEST_P(GoodFixture, WriterGivesTheFixtureBytes) {
    auto expected = SaveRecordJson::Read(Text(Fixture(std::string(GetParam()) + ".json")));
    ASSERT_TRUE(expected.ok()) << expected.error();
    auto written = SaveAndLoad::Serialize(*expected);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(*written, Bytes(Fixture(std::string(GetParam()) + ".bin")));
}

// No SerializableData comes between reading and writing, so a difference here lies in the graph
// reader or writer, not in the mapping to the record.
TEST_P(GoodFixture, GraphWritesBackToTheSameBytes) {
    auto bin = Bytes(Fixture(std::string(GetParam()) + ".bin"));
    auto graph = nrbf::Read(bin);
    ASSERT_TRUE(graph.ok()) << graph.error();
    auto again = nrbf::Write(*graph);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(*again, bin);
}

INSTANTIATE_TEST_SUITE_P(Save, GoodFixture, testing::Values("initial", "busy", "version1"),
                         testsupport::ByName());

TEST(SaveFixtures, InitialFixtureIsOurInitialRecord) {
    auto read = SaveAndLoad::Deserialize(Bytes(Fixture("initial.bin")));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, SaveAndLoad::GiveInitialValues());
    auto written = SaveAndLoad::Serialize(SaveAndLoad::GiveInitialValues());
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, Bytes(Fixture("initial.bin")));
}

// A list is stored as an array plus a count, and the array may be longer than the count. Here 22
// of 26 slots are in use, and the empty hard list still keeps its 20 slots.
TEST(SaveFixtures, BusyListsKeepCountAndStoredLength) {
    auto read = SaveAndLoad::Deserialize(Bytes(Fixture("busy.bin")));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->remainingEasyChallenges.size(), 22u);
    EXPECT_EQ(read->remainingEasyChallenges.capacity(), 26u);
    EXPECT_TRUE(read->remainingHardChallenges.empty());
    EXPECT_EQ(read->remainingHardChallenges.capacity(), 20u);
    // The literal is split because a hex escape takes in every hex digit after it: the b and e of
    // the next word would otherwise join \x9C.
    EXPECT_EQ(read->challenges[1].challengeText,
              "\xC3\x9C"
              "berlebe 2 Minuten \xF0\x9F\x8F\xB0");
    EXPECT_FLOAT_EQ(read->damageFromEnemies[0], 0.1f);
}

TEST(SaveFixtures, BrokenFilesFailWithAReason) {
    for (const char* name : {"truncated.bin", "garbage.bin"}) {
        auto bin = Bytes(Fixture(name));
        ASSERT_FALSE(bin.empty()) << name;
        auto read = SaveAndLoad::Deserialize(bin);
        EXPECT_FALSE(read.ok()) << name;
        EXPECT_NE(read.error().find("invalid stream"), std::string::npos) << name << ": " << read.error();
    }
}

// The cuts run from zero bytes up to the file less its last byte, so even a stream that lacks
// nothing but its end record has to be refused.
TEST(SaveFixtures, EveryCutOfABusyFileFailsCleanly) {
    auto bin = Bytes(Fixture("busy.bin"));
    for (std::size_t n = 0; n < bin.size(); ++n) {
        std::vector<std::uint8_t> cut(bin.begin(), bin.begin() + static_cast<std::ptrdiff_t>(n));
        auto read = SaveAndLoad::Deserialize(cut);
        ASSERT_FALSE(read.ok()) << "cut at " << n;
        ASSERT_FALSE(read.error().empty());
    }
}

}  // namespace
