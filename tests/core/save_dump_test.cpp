// The save-dump tool: prints fixtures exactly as the peer does, writes them back byte for byte,
// and exits like the peer (0 ok, 2 invalid stream, 1 bad JSON or I/O).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built save-dump program through the shell and compares what it prints, what it writes
// and its exit code with the shared fixtures. SetUp gives each test its own temporary folder, and
// Run sends the tool's two output streams to the files out and err there. Each Run overwrites
// both, so a test must read them with Slurp before it starts the next one.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveDump : public testing::Test {
protected:
    fs::path tool = fs::path(BB_GAME_BINARY).parent_path() / "save-dump";
    fs::path dir;
    fs::path fixtures = fs::path(BB_SHARED_DIR) / "fixtures" / "save";

    void SetUp() override {
        if (!fs::exists(tool)) GTEST_SKIP() << tool.string() << " is not built (build all targets)";
        std::string tmpl = (fs::temp_directory_path() / "save-dump-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // GoogleTest calls TearDown even after SetUp skipped the test; dir is still empty then and
        // there is nothing to remove.
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    int Run(const std::string& args) {
        std::string cmd = "'" + tool.string() + "' " + args + " >'" + (dir / "out").string() + "' 2>'" +
                          (dir / "err").string() + "'";
        int status = std::system(cmd.c_str());
        // std::system gives a wait status, not the exit code: on Linux exit code 2 arrives as 512
        // and is unpacked here. The -1 matches none of the codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SaveDump, PrintsAndWritesTheFixturesExactly) {
    for (const char* name : {"initial", "busy", "version1"}) {
        fs::path bin = fixtures / (std::string(name) + ".bin"),
                 json = fixtures / (std::string(name) + ".json");
        ASSERT_EQ(Run("'" + bin.string() + "'"), 0) << Slurp(dir / "err");
        EXPECT_EQ(Slurp(dir / "out"), Slurp(json)) << name;
        ASSERT_EQ(Run("--write '" + json.string() + "' '" + (dir / "x.bin").string() + "'"), 0)
            << Slurp(dir / "err");
        EXPECT_EQ(Slurp(dir / "x.bin"), Slurp(bin)) << name;
    }
}

TEST_F(SaveDump, ExitCodesTellWhatWentWrong) {
    EXPECT_EQ(Run("'" + (fixtures / "garbage.bin").string() + "'"), 2);
    EXPECT_NE(Slurp(dir / "err").find("invalid stream"), std::string::npos);
    EXPECT_TRUE(Slurp(dir / "out").empty());
    EXPECT_EQ(Run("'" + (fixtures / "truncated.bin").string() + "'"), 2);
    EXPECT_EQ(Run("'" + (dir / "missing.bin").string() + "'"), 1);

    // The temporary stream closes at the end of the statement, so the tool finds the whole text on
    // disk.
    std::ofstream(dir / "bad.json") << "{\"version\": 2}";
    EXPECT_EQ(Run("--write '" + (dir / "bad.json").string() + "' '" + (dir / "y.bin").string() + "'"), 1);
    EXPECT_NE(Slurp(dir / "err").find("missing field"), std::string::npos) << Slurp(dir / "err");
    EXPECT_FALSE(fs::exists(dir / "y.bin"));
    std::ofstream(dir / "broken.json") << "{\"version\": ";
    EXPECT_EQ(Run("--write '" + (dir / "broken.json").string() + "' '" + (dir / "y.bin").string() + "'"), 1);
}

}  // namespace
