// Loading and saving through the storage folder: the paths a player meets (no file, old format,
// a damaged file, a disk that refuses writes) and the repair of records that break the rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "core/nrbf/Writer.h"
#include "nrbf_test_stream.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

// Drives SaveAndLoad over a real temporary folder and checks three things after each step: the
// record returned, the files left in the folder and the lines logged. SaveLoadTest owns the
// folder, the object under test and the captured log; UnusableFile and RepairedFile add a table of
// damaged inputs to it. A typical test puts bytes at File(), calls LoadData, then looks at the
// folder through Files. One test forks, because it needs a process without root's rights.
std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The stream is a temporary, so the file is flushed and closed before Put returns and a load right
// after it sees all the bytes. An existing file is replaced.
void Put(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
std::vector<std::uint8_t> Fixture(const std::string& name) {
    return Bytes(std::string(BB_SHARED_DIR) + "/fixtures/save/" + name);
}
// Directory iteration has no fixed order; sorting lets tests compare the result with a literal
// list or pick entries by index.
std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveLoadTest : public testing::Test {
protected:
    fs::path dir;
    // Optional so that a test can emplace a new object on another folder while the log sink stays
    // in place.
    std::optional<SaveAndLoad> save;
    std::vector<std::string> log;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "save-load-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        save.emplace(eng::Storage(dir));
        // The line is copied into a string because the view need not outlive the call. The sink
        // holds this, so it must be removed before the test object goes.
        eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        // Comes first: a line logged after the fixture is destroyed would otherwise be written
        // into a dead vector.
        eng::Log::SetSink(nullptr);
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so cleaning up can't
        // fail the test.
        fs::remove_all(dir, ec);
    }
    fs::path File() const { return dir / "data.fun"; }
};

TEST_F(SaveLoadTest, NoFileGivesTheInitialRecordAndWritesNothing) {
    SerializableData d = save->LoadData(true);
    EXPECT_EQ(d, SaveAndLoad::GiveInitialValues());
    EXPECT_EQ(d.version, 2);
    EXPECT_EQ(d.level, 1);
    EXPECT_TRUE(d.isFirstPlay);
    EXPECT_EQ(d.ownedAbilities, IntList({2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(d.challenges.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.challenges[k], Challenge::InitialChallenge(k));
    EXPECT_EQ(d.remainingEasyChallenges.size(), 26u);
    EXPECT_EQ(d.remainingMediumChallenges.size(), 28u);
    EXPECT_EQ(d.remainingHardChallenges.size(), 20u);
    EXPECT_EQ(d.remainingMediumChallenges[27], 27);
    // Loading must not create the file on its own; the folder stays empty until something is
    // saved.
    EXPECT_TRUE(Files(dir).empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(SaveLoadTest, SavedRecordLoadsBackEqualWithListOrderCountAndCapacity) {
    // The played record has 27 medium entries in 28 slots and no hard ones in 20. After one erase
    // and two appends the counts are 26 and 2, while both capacities must come back unchanged.
    SerializableData d = Played();
    d.remainingMediumChallenges.erase(d.remainingMediumChallenges.begin() +
                                      3);  // a draw keeps the stored length
    d.remainingHardChallenges.push_back(4);
    d.remainingHardChallenges.push_back(1);
    ASSERT_TRUE(save->SaveData(d));
    SerializableData back = save->LoadData(true);
    EXPECT_EQ(back, d);
    EXPECT_EQ(back.remainingMediumChallenges.capacity(), 28u);
    EXPECT_EQ(back.remainingMediumChallenges.size(), 26u);
    // 4 before 1 shows that the order of insertion is kept and that nothing sorts the list on the
    // way.
    EXPECT_EQ(back.remainingHardChallenges.values(), (std::vector<std::int32_t>{4, 1}));
    EXPECT_EQ(back.remainingHardChallenges.capacity(), 20u);
    EXPECT_EQ(Files(dir), std::vector<std::string>{"data.fun"});  // no temporary left behind
    EXPECT_TRUE(log.empty());
}

// The played record is on disk first, so getting the initial one back proves that the file was
// passed over. The second save and a load with true then show that the file was replaced all the
// same.
TEST_F(SaveLoadTest, IsSerializedOffIgnoresTheFileButSavingStillReplacesIt) {
    ASSERT_TRUE(save->SaveData(Played()));
    SerializableData d = save->LoadData(false);
    EXPECT_EQ(d, SaveAndLoad::GiveInitialValues());
    ASSERT_TRUE(save->SaveData(d));
    EXPECT_EQ(save->LoadData(true), SaveAndLoad::GiveInitialValues());
}

TEST_F(SaveLoadTest, VersionOneKeepsStatisticsAndStartsProgressionAfresh) {
    Put(File(), Fixture("version1.bin"));
    SerializableData d = save->LoadData(true);
    SerializableData fresh = SaveAndLoad::GiveInitialValues();
    // The version is raised in the returned record only; the file still holds version 1, as the
    // byte comparison at the end shows.
    EXPECT_EQ(d.version, 2);
    // Statistics, mute flags, equipped ability and first-play flag as stored (version1.json).
    EXPECT_EQ(d.highScoreKill, 64);
    EXPECT_EQ(d.highScoreTime, 301.25f);
    EXPECT_EQ(d.sumTime, 2000.5f);
    EXPECT_EQ(d.gameNumber, 12);
    EXPECT_EQ(d.killSum, 420);
    EXPECT_EQ(d.killSpecificEnemies, (std::vector<std::int32_t>{100, 90, 80, 70, 40, 20, 10, 5, 3, 2, 0}));
    EXPECT_FALSE(d.isFirstPlay);
    // Progression as for a new player.
    EXPECT_EQ(d.stars, 0);
    EXPECT_EQ(d.exp, 0);
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.totalStars, 0);
    EXPECT_EQ(d.comboSum, 0);
    EXPECT_EQ(d.biggestCombo, 0);
    EXPECT_EQ(d.completedChallengesSum, 0);
    EXPECT_EQ(d.ownedAbilities, fresh.ownedAbilities);
    EXPECT_EQ(d.challenges, fresh.challenges);
    EXPECT_EQ(d.remainingEasyChallenges, fresh.remainingEasyChallenges);
    EXPECT_EQ(d.remainingHardChallenges, fresh.remainingHardChallenges);
    EXPECT_EQ(Bytes(File()), Fixture("version1.bin"));  // reading never writes
    EXPECT_TRUE(log.empty());
}

// The two fields part ways in the upgrade: activeAbility is carried over as 3, while the owned
// list starts afresh with 0 at index 3. The combination must survive the load and not be taken for
// a broken record.
TEST_F(SaveLoadTest, VersionOneKeepsAnEquippedAbilityItNoLongerOwns) {
    SerializableData old = SaveAndLoad::GiveInitialValues();
    old.version = 1;
    old.activeAbility = 3;
    old.isMusicMuted = true;
    // SaveData has to store the version it is given; were it to write 2 here, the load would not
    // go through the upgrade at all.
    ASSERT_TRUE(save->SaveData(old));
    SerializableData d = save->LoadData(true);
    EXPECT_EQ(d.activeAbility, 3);
    EXPECT_TRUE(d.isMusicMuted);
    EXPECT_EQ(d.ownedAbilities[3], 0);
}

// One way to spoil the save: make receives the path of data.fun, where nothing exists yet, and
// puts there whatever the case needs, not necessarily a regular file.
struct BadFile {
    const char* what;
    std::function<void(const fs::path&)> make;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.what;
}

class UnusableFile : public SaveLoadTest, public testing::WithParamInterface<BadFile> {};

TEST_P(UnusableFile, IsKeptAsideWithOneLogLineAndTheGameStartsFresh) {
    GetParam().make(File());
    // A folder has no bytes to read, and opening the FIFO would block the test itself. For these
    // two, and for the empty file, before stays empty and the comparison at the end is left out.
    std::vector<std::uint8_t> before =
        fs::is_regular_file(File()) ? Bytes(File()) : std::vector<std::uint8_t>{};

    EXPECT_EQ(save->LoadData(true), SaveAndLoad::GiveInitialValues());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("data.fun"), std::string::npos) << log[0];
    // The bad file is moved, not copied, so the name is free for the next save.
    EXPECT_FALSE(fs::exists(File()));
    std::vector<std::string> files = Files(dir);
    ASSERT_EQ(files.size(), 1u);
    // The time stamp has the form 20300102T030405Z. With a single bad file there must be no
    // counter after it, so the pattern has to match the whole name.
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(data\.fun\.bad-\d{8}T\d{6}Z)"))) << files[0];
    EXPECT_NE(log[0].find(files[0]), std::string::npos) << log[0];

    // Play goes on and saves; the player's old file stays as it was.
    ASSERT_TRUE(save->SaveData(SaveAndLoad::GiveInitialValues()));
    EXPECT_TRUE(fs::exists(File()));
    if (!before.empty()) {
        EXPECT_EQ(Bytes(dir / files[0]), before);
    }
}

// Keeps the first n bytes; n must not exceed the size, or resize would pad with zeros. The
// header-only case passes 17: one byte for the record type and four 4-byte integers, as
// Stream::Header lays them out.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> b, std::size_t n) {
    b.resize(n);
    return b;
}

// A valid stream whose root is a list, not a SerializableData: initial.bin with its header's
// root id pointing at its first list.
std::vector<std::uint8_t> WrongRoot() {
    std::vector<std::uint8_t> b = Fixture("initial.bin");
    // Byte 0 is the record type and bytes 1 to 4 hold the root id, lowest byte first. With the
    // three higher bytes zero, the id now reads as 6.
    b[1] = 6;
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Save, UnusableFile,
    testing::Values(BadFile{"garbage", [](const fs::path& p) { Put(p, Fixture("garbage.bin")); }},
                    BadFile{"truncated", [](const fs::path& p) { Put(p, Fixture("truncated.bin")); }},
                    BadFile{"empty", [](const fs::path& p) { Put(p, {}); }},
                    BadFile{"header only", [](const fs::path& p) { Put(p, Cut(Fixture("busy.bin"), 17)); }},
                    BadFile{"trailing bytes",
                            [](const fs::path& p) {
                                auto b = Fixture("busy.bin");
                                // Everything up to the end record is still valid, so this case
                                // fails only if the reader insists that nothing follows it.
                                b.push_back(0);
                                Put(p, b);
                            }},
                    BadFile{"wrong root", [](const fs::path& p) { Put(p, WrongRoot()); }},
                    BadFile{"text file", [](const fs::path& p) { std::ofstream(p) << "{\"version\": 2}\n"; }},
                    BadFile{"too large",
                            [](const fs::path& p) {
                                // One byte over the limit is the smallest size that must be
                                // refused.
                                Put(p, std::vector<std::uint8_t>(SaveAndLoad::maxFileBytes + 1, 0));
                            }},
                    BadFile{"a folder", [](const fs::path& p) { fs::create_directory(p); }},
                    // Opening one for reading would wait for a writer that never comes.
                    BadFile{"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }}),
    [](const testing::TestParamInfo<BadFile>& i) {
        // GoogleTest allows only letters, digits and underscores in these names, so "header only"
        // becomes header_only. Two cases must not end up with the same name.
        std::string n = i.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(SaveLoadTest, BadFilesInTheSameSecondAreAllKept) {
    Put(File(), Fixture("garbage.bin"));
    // The returned record doesn't matter here; the call is made to move the bad file aside, so
    // that the next Put creates a new data.fun.
    save->LoadData(true);
    Put(File(), Fixture("truncated.bin"));
    save->LoadData(true);
    std::vector<std::string> files = Files(dir);
    ASSERT_EQ(files.size(), 2u);
    // Either both in one second (one ends in -2) or in two seconds: never one overwriting the other.
    std::set<std::vector<std::uint8_t>> kept = {Bytes(dir / files[0]), Bytes(dir / files[1])};
    // Compared as a set of contents, since the names don't tell which file came first. Had one
    // replaced the other, a single entry would be left.
    EXPECT_EQ(kept, (std::set<std::vector<std::uint8_t>>{Fixture("garbage.bin"), Fixture("truncated.bin")}));
}

TEST_F(SaveLoadTest, FailedWritesAreLoggedOnceAndPlayGoesOn) {
    fs::path notAFolder = dir / "plain-file";
    // The storage folder is a regular file here, so no save can succeed, whatever rights the test
    // runs with. Its three bytes are checked again below to show that the attempts left it alone.
    Put(notAFolder, {1, 2, 3});
    save.emplace(eng::Storage(notAFolder));
    EXPECT_FALSE(save->SaveData(Played()));
    EXPECT_FALSE(save->SaveData(Played()));
    // Two failed saves on the same object, one line: a game that saves often must not fill the
    // log.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cannot save"), std::string::npos) << log[0];
    EXPECT_EQ(Bytes(notAFolder), (std::vector<std::uint8_t>{1, 2, 3}));

    save.emplace(eng::Storage(dir / "sub" / "folder"));  // made on first save
    EXPECT_TRUE(save->SaveData(Played()));
    EXPECT_EQ(save->LoadData(true), Played());
    // Still the line from the failed saves: creating the nested folders, saving and loading added
    // none.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SaveLoadTest, TemporariesLeftByACrashAreRemovedAtLoad) {
    ASSERT_TRUE(save->SaveData(Played()));
    // The name follows the pattern of an unfinished save, while keep.me does not. The cleanup has
    // to go by that pattern and leave other files in the folder alone.
    Put(dir / ".data.fun.tmp-Ab12Cd", {0, 1});
    Put(dir / "keep.me", {0});
    EXPECT_EQ(save->LoadData(true), Played());
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"data.fun", "keep.me"}));
}

// Three breaks in one record: 9 kill counters for 11, an ability value of 7 that comes back as 2,
// and a third challenge that is gone. All of them share one log line, and what was sound, such as
// the first challenge, stays as stored.
TEST_F(SaveLoadTest, ARecordBreakingTheRulesIsRepairedWithOneLogLine) {
    SerializableData d = Played();
    d.killSpecificEnemies.resize(9);
    d.ownedAbilities[5] = 7;
    d.challenges.pop_back();
    // SaveData must write the broken record as it is; the repair belongs to the load, which is
    // where the log line is expected.
    ASSERT_TRUE(save->SaveData(d));
    SerializableData back = save->LoadData(true);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("repaired"), std::string::npos) << log[0];
    EXPECT_EQ(back.killSpecificEnemies.size(), 11u);
    EXPECT_EQ(back.ownedAbilities[5], 2);
    ASSERT_EQ(back.challenges.size(), 3u);
    EXPECT_EQ(back.challenges[2], Challenge::InitialChallenge(2));
    EXPECT_EQ(back.challenges[0], d.challenges[0]);
}

// A parent folder the game may not write to: the warning names that, not a missing file.
TEST_F(SaveLoadTest, AFolderThatCannotBeMadeIsNamedInTheWarning) {
    fs::path locked = dir / "locked";
    fs::create_directory(locked);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
    // Read and execute but no write for owner and others, so the folder "save" can't be created
    // inside by anyone but root.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // Root writes anywhere, so the save runs as nobody in a child process.
    int pipeFds[2];
    // After the fork the child has its own copy of memory, so what it logs never reaches the
    // parent's vector. The pipe carries the line back, and the exit code tells the rest: 0 the
    // save failed as wanted, 1 it succeeded, 3 the user could not be changed, 4 the pipe refused
    // the line.
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // The child leaves through _exit on every path. Returning from the test would run TearDown
        // in the child too and remove the folder that the parent still uses.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
        std::string line;
        // Replaces the sink in the child alone. Each line overwrites the one before, so the last
        // one logged is sent.
        eng::Log::SetSink([&](eng::LogLevel, std::string_view l) { line = l; });
        SaveAndLoad s{eng::Storage(locked / "save")};
        bool saved = s.SaveData(Played());
        if (::write(pipeFds[1], line.data(), line.size()) < 0) ::_exit(4);
        ::_exit(saved ? 1 : 0);
    }
    ::close(pipeFds[1]);
    std::string line;
    char buf[512];
    // read gives 0 only when no write end is open any more. The parent therefore closes its own
    // end first; otherwise this loop would wait forever after the child has gone.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        line.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked before the text, so that a child that stopped early is told apart from one that
    // logged the wrong reason.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail: " << status;
    EXPECT_NE(line.find("cannot create the folder " + (locked / "save").string()), std::string::npos) << line;
    EXPECT_NE(line.find("Permission denied"), std::string::npos) << line;
    EXPECT_EQ(line.find("No such file"), std::string::npos) << line;
}

// Streams that read but lack what the game needs: the record is repaired (the gap from a new
// player's record), one line says what, and the file as it was is kept aside before any save.
std::vector<std::uint8_t> Renamed(std::string_view member, std::size_t at, char to) {
    // Overwrites one character in the first place where the name occurs. The length stays the
    // same, so the string's length prefix and all that follows still read; only the member is no
    // longer known by its name. The index must lie inside the name.
    std::vector<std::uint8_t> b = Fixture("busy.bin");
    auto it = std::search(b.begin(), b.end(), member.begin(), member.end());
    EXPECT_NE(it, b.end()) << member;
    // Position 23 of remainingMediumChallenges is its last e; turning 0x65 into 0x45 changes a
    // single bit.
    if (it != b.end()) it[static_cast<std::ptrdiff_t>(at)] = static_cast<std::uint8_t>(to);
    return b;
}
std::vector<std::uint8_t> WithNullChallenge(std::size_t slot) {
    nrbf::Graph g = SaveRecordToGraph(Played());
    for (std::size_t k = 0; k < g.Objects().size(); ++k) {
        nrbf::Object& o = g.At(k);
        // Picks out the challenge array by its shape: three elements, the first a reference to
        // another object. The number arrays hold plain values and don't match. The slot must be
        // below 3.
        if (o.kind == nrbf::ObjectKind::Array && o.elements.size() == 3 && o.elements[0].IsReference())
            o.elements[slot] = nrbf::Value::Null();
    }
    return *nrbf::Write(g);
}
// A SerializableData class record with no members at all.
std::vector<std::uint8_t> NoMembers() {
    // The header names object 1 as root, and the class record carries that id. Its member count is
    // 0, so neither names, types nor values follow, just the id 2 of the library declared before
    // it.
    return Stream{}
        .Header()
        .Library(2, kSaveLibraryName)
        .U8(5)
        .I32(1)
        .Str("SerializableData")
        .I32(0)
        .I32(2)
        .End()
        .b;
}

struct GapCase {
    const char* what;
    // A function, so the bytes are built while the test runs and a failed expectation in Renamed
    // or Played counts against that test.
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* note;                               // in the log line
    std::function<void(SerializableData&)> expect;  // Played() as it must read back
};
void PrintTo(const GapCase& c, std::ostream* os) {
    *os << c.what;
}
class RepairedFile : public SaveLoadTest, public testing::WithParamInterface<GapCase> {};

TEST_P(RepairedFile, IsKeptAsideAndRepairedWithOneLogLine) {
    const std::vector<std::uint8_t> before = GetParam().bytes();
    Put(File(), before);
    SerializableData want = Played();
    // Starts from the intact record and changes only what the gap should cost, so the comparison
    // below also proves that every other field came through.
    GetParam().expect(want);

    EXPECT_EQ(save->LoadData(true), want);
    ASSERT_EQ(log.size(), 1u) << testing::PrintToString(log);
    EXPECT_NE(log[0].find("repaired"), std::string::npos) << log[0];
    // The note need only be part of the line. A record with no members lacks many fields at once,
    // and the test looks for the version alone.
    EXPECT_NE(log[0].find(GetParam().note), std::string::npos) << log[0];
    std::vector<std::string> files = Files(dir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(data\.fun\.bad-\d{8}T\d{6}Z)"))) << files[0];
    EXPECT_NE(log[0].find(files[0]), std::string::npos) << log[0];
    // The kept file must hold the original bytes, not the repaired record written out again.
    EXPECT_EQ(Bytes(dir / files[0]), before);
    ASSERT_TRUE(save->SaveData(want));
    EXPECT_EQ(Bytes(dir / files[0]), before);  // the save did not touch the kept file
}

INSTANTIATE_TEST_SUITE_P(
    Save, RepairedFile,
    testing::Values(
        GapCase{"flipped bit in a pool's name", [] { return Renamed("remainingMediumChallenges", 23, 'E'); },
                "remainingMediumChallenges was missing",
                [](SerializableData& d) {
                    // The stored numbers are still in the stream but under a name nobody asks for,
                    // so the whole pool comes from a new player's record.
                    d.remainingMediumChallenges = SaveAndLoad::GiveInitialValues().remainingMediumChallenges;
                }},
        GapCase{"flipped bit in a mute flag's name", [] { return Renamed("isMusicMuted", 0, 'I'); },
                "isMusicMuted was missing", [](SerializableData& d) { d.isMusicMuted = false; }},
        GapCase{"no members at all", NoMembers, "version was missing",
                [](SerializableData& d) { d = SaveAndLoad::GiveInitialValues(); }},
        GapCase{"a null challenge slot", [] { return WithNullChallenge(1); }, "challenges[1] was null",
                [](SerializableData& d) { d.challenges[1] = Challenge::InitialChallenge(1); }}),
    [](const testing::TestParamInfo<GapCase>& i) {
        // Same rule for names as above: the spaces and the apostrophe in "flipped bit in a pool's
        // name" each become an underscore.
        std::string n = i.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
