// Interop with the .NET peer (Mono's BinaryFormatter): what we write it reads as the same record,
// what it writes we read as the same record, and for the same JSON both write the same bytes.
// The peer builds itself on first use; when it cannot, these tests skip and say why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "core/SaveRecordJson.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which Probe treats as no output. Binary mode
// keeps line ends as they are.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Each char converts to uint8_t modulo 256, so a byte held as char -1 comes back as 255.
std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::string s = Slurp(p);
    return {s.begin(), s.end()};
}
void Put(const fs::path& p, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Shell starts the peer on it.
    std::ofstream(p, std::ios::binary) << text;
}
void Put(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct PeerRun {
    // Stays -1 if the shell could not be started, is 128 if it did not exit normally, and is its
    // exit status otherwise.
    int code = -1;
    std::string out, err;
};

class PeerTest : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "save-peer-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX inside tmpl, so tmpl names the new directory only after
        // this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Being static, the probe runs once per process and its answer serves the later tests. It
        // comes after dir is set because gtest runs TearDown even after a skip, and TearDown
        // removes dir.
        static std::string unavailable = Probe();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static std::string Peer() { return std::string(BB_SHARED_DIR) + "/tools/nrbf-peer/nrbf-peer"; }

    // args goes into the command as it stands, so callers quote their own paths. Input from
    // /dev/null keeps the peer from waiting on a terminal.
    static PeerRun Shell(const std::string& args, const fs::path& scratch) {
        PeerRun r;
        fs::path out = scratch / "peer.out", err = scratch / "peer.err";
        std::string cmd =
            "'" + Peer() + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        int status = std::system(cmd.c_str());
        // system returns a wait status, not an exit code: on Linux an exit of 3 arrives as 768,
        // and WEXITSTATUS turns it back into 3. A command the shell cannot find gives 127.
        r.code = status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    // Empty when the peer works; else the reason to skip.
    static std::string Probe() {
        // A static function has no dir to use, so it makes its own; the process id keeps test
        // processes running side by side apart.
        fs::path scratch = fs::temp_directory_path() / ("save-peer-probe-" + std::to_string(getpid()));
        fs::create_directories(scratch);
        PeerRun r = Shell("initial", scratch);
        fs::remove_all(scratch);
        if (r.code == 0 && !r.out.empty()) return {};
        return "nrbf-peer cannot be built or run here (exit " + std::to_string(r.code) + "): " + r.err;
    }

    PeerRun PeerRead(const SerializableData& d) {
        auto bytes = SaveAndLoad::Serialize(d);
        EXPECT_TRUE(bytes.ok()) << bytes.error();
        Put(dir / "ours.bin", *bytes);
        return Shell("read '" + (dir / "ours.bin").string() + "'", dir);
    }

    // The peer writes `json`; returns its bytes (empty on failure).
    std::vector<std::uint8_t> PeerWrite(const std::string& json) {
        Put(dir / "in.json", json);
        PeerRun r =
            Shell("write '" + (dir / "in.json").string() + "' '" + (dir / "theirs.bin").string() + "'", dir);
        // EXPECT is used because ASSERT does a bare return, which does not compile in a function
        // that returns a value.
        EXPECT_EQ(r.code, 0) << r.err;
        return Bytes(dir / "theirs.bin");
    }
};

// Records that exercise the format: initial, played, lists longer than their count, odd floats
// and texts, and lengths the game's rules do not allow (the file format must carry them anyway).
std::vector<SerializableData> Cases() {
    std::vector<SerializableData> cases;
    cases.push_back(SaveAndLoad::GiveInitialValues());

    SerializableData busy = SaveAndLoad::GiveInitialValues();
    busy.highScoreKill = 987654;
    busy.highScoreTime = 1234.5678f;
    busy.sumTime = 3.4e38f;
    busy.gameNumber = 2147483647;
    busy.killSum = -5;
    busy.killSpecificEnemies = {1, -2, 3, 4, 5, 6, 7, 8, 9, 10, 2147483647};
    // Several of these test rounding and printing: -0.0f differs from 0 only in its sign bit,
    // 1e-45f becomes the smallest subnormal, and 16777217 (2^24 + 1) is stored as 16777216.
    busy.damageFromEnemies = {0.1f,        1e-7f,     1.5e30f, -0.0f, 1e-45f,     123456789.0f,
                              0.33333334f, 100000.0f, 1e21f,   1e-6f, 16777217.0f};
    busy.isMusicMuted = true;
    busy.isSoundMuted = true;
    busy.activeAbility = 10;
    busy.isFirstPlay = false;
    // The space after \x01 ends the hex escape; without it the c of ctrl would be read as another
    // hex digit.
    busy.challenges[0] = {0, 25, 3, 10, "tab\tnew line\ncr\r \"quoted\" back\\slash \x01 ctrl", true, true};
    // The castle lies outside the 16-bit range, so it is two chars in a .NET string but four bytes
    // in UTF-8; a length counted in the wrong unit would show up here.
    busy.challenges[1] = {1, 0, -1, 0, "Fünf 🏰 ✓ — ümlaut", false, true};
    busy.challenges[2] = {2, 19, 2147483647, -2147483647 - 1, "same", true, false};
    for (int k = 0; k < 5; ++k) busy.remainingEasyChallenges.erase(busy.remainingEasyChallenges.begin());
    busy.remainingMediumChallenges.clear();
    busy.remainingHardChallenges.push_back(7);  // grows the stored array the .NET way: 20 -> 40
    busy.ownedAbilities = IntList({2, 2, 2, 1, 1, 1, 0, 0, 0, 2, 1});
    busy.stars = 99999;
    busy.exp = 123456;
    busy.level = 10;
    busy.totalStars = 1;
    busy.comboSum = 2;
    busy.biggestCombo = 3;
    busy.completedChallengesSum = 4;
    cases.push_back(busy);

    SerializableData odd = busy;
    // Built from busy, so edits to busy carry over unless overridden below. Its arrays of zero and
    // two entries and its single challenge must survive as they are, since padding is left to
    // Repair.
    odd.version = 7;
    odd.killSpecificEnemies = {};
    odd.damageFromEnemies = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    odd.challenges = {busy.challenges[2]};
    odd.ownedAbilities = IntList(std::vector<std::int32_t>{5, 6}, 9);
    cases.push_back(odd);
    return cases;
}

// The comparison is on text, so the peer's key order, spacing and float formatting must match
// SaveRecordJson::Write exactly.
TEST_F(PeerTest, PeerReadsWhatWeWriteAsTheSameRecord) {
    for (const SerializableData& d : Cases()) {
        PeerRun r = PeerRead(d);
        ASSERT_EQ(r.code, 0) << r.err;  // 3 would mean a member is missing from our stream
        EXPECT_EQ(r.out, SaveRecordJson::Write(d));
    }
}

TEST_F(PeerTest, WeReadWhatThePeerWritesAndWriteTheSameBytes) {
    for (const SerializableData& d : Cases()) {
        std::vector<std::uint8_t> theirs = PeerWrite(SaveRecordJson::Write(d));
        ASSERT_FALSE(theirs.empty());
        auto read = SaveAndLoad::Deserialize(theirs);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(SaveRecordJson::Write(*read), SaveRecordJson::Write(d));  // also compares capacities
        auto ours = SaveAndLoad::Serialize(d);
        ASSERT_TRUE(ours.ok());
        // Streams laid out differently can decode to the same record, so matching JSON alone would
        // not prove matching bytes.
        EXPECT_EQ(*ours, theirs);
    }
}

TEST_F(PeerTest, NullsThePeerCanWriteReadAsEmptyAndAreRepairedOnLoad) {
    std::string json = SaveRecordJson::Write(SaveAndLoad::GiveInitialValues());
    // Replaces the first match of the exact text, spaces included. A failed ASSERT leaves only the
    // lambda, and the test goes on with json unchanged.
    auto replace = [&](const std::string& from, const std::string& to) {
        auto at = json.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        json.replace(at, from.size(), to);
    };
    replace("\"killSpecificEnemies\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]", "\"killSpecificEnemies\": null");
    replace(
        "{\"challengeDifficulty\": 1, \"challengeNumber\": -1, \"challengeData\": 0, \"goalData\": 0, "
        "\"challengeText\": \"\", \"isOneRun\": false, \"isCompleted\": false}",
        "null");
    replace(
        "\"remainingHardChallenges\": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19]",
        "\"remainingHardChallenges\": null");
    auto read = SaveAndLoad::Deserialize(PeerWrite(json));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_TRUE(read->killSpecificEnemies.empty());
    EXPECT_TRUE(read->remainingHardChallenges.empty());
    ASSERT_EQ(read->challenges.size(), 3u);
    // The null stood at index 1, and the position decides which initial challenge takes its place.
    EXPECT_EQ(read->challenges[1], Challenge::InitialChallenge(1));
    // Repair comes last because it fills the array with 11 zeros and would hide what Deserialize
    // itself returned.
    SaveAndLoad::Repair(*read);
    EXPECT_EQ(read->killSpecificEnemies, std::vector<std::int32_t>(11, 0));
}

}  // namespace

// Defined in nrbf_stream_test.cpp.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> HandBuiltSaveStreams();

namespace {

TEST_F(PeerTest, ThePeerReadsOurHandBuiltArrangementsAsTheBusyFixture) {
    // Checks the arrangements the reader tests feed us against an independent reader.
    std::string busy = Slurp(std::string(BB_SHARED_DIR) + "/fixtures/save/busy.json");
    for (const auto& [what, bytes] : HandBuiltSaveStreams()) {
        Put(dir / "hand.bin", bytes);
        PeerRun r = Shell("read '" + (dir / "hand.bin").string() + "'", dir);
        // EXPECT lets the loop go on, so one run shows each arrangement that fails, named by what.
        EXPECT_EQ(r.code, 0) << what << ": " << r.err;
        EXPECT_EQ(r.out, busy) << what;
    }
}

}  // namespace
