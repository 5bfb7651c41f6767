// A save killed at any moment leaves the old record or the new one, never a mix or nothing:
// a child process saves in a loop and is SIGKILLed after a random short while, 200 times.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SaveCrash, AKilledSaveLeavesTheOldOrTheNewRecord) {
    std::string tmpl = (fs::temp_directory_path() / "save-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    SaveAndLoad save{eng::Storage(dir)};

    auto played = SaveAndLoad::Deserialize(Bytes(std::string(BB_SHARED_DIR) + "/fixtures/save/busy.bin"));
    ASSERT_TRUE(played.ok()) << played.error();
    const SerializableData records[2] = {SaveAndLoad::GiveInitialValues(), *played};
    const std::vector<std::uint8_t> bytes[2] = {*SaveAndLoad::Serialize(records[0]),
                                                *SaveAndLoad::Serialize(records[1])};
    ASSERT_NE(bytes[0], bytes[1]);
    ASSERT_TRUE(save.SaveData(records[0]));

    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> pause(0, 1500);  // microseconds
    constexpr int kAttempts = 200;
    int current = 0, replaced = 0, afterReplace = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int next = 1 - current;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) save.SaveData(records[next]);
        }
        // Every fourth kill waits for a finished replace first, so it lands in a later save,
        // whatever this machine's disk speed makes of the random pauses.
        bool replacedBeforeKill = false;
        if (attempt % 4 == 3) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (Bytes(dir / "data.fun") != bytes[next] && std::chrono::steady_clock::now() < giveUp)
                usleep(100);
            replacedBeforeKill = Bytes(dir / "data.fun") == bytes[next];
            afterReplace += replacedBeforeKill;
        }
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        std::vector<std::uint8_t> now = Bytes(dir / "data.fun");
        ASSERT_TRUE(now == bytes[current] || now == bytes[next])
            << "attempt " << attempt << ": the file holds " << now.size() << " bytes of neither record";
        // A kill in a save after a finished one must not bring the older record back.
        if (replacedBeforeKill) {
            EXPECT_TRUE(now == bytes[next]) << "attempt " << attempt;
        }
        if (now == bytes[next]) current = next, ++replaced;
    }
    RecordProperty("replaced", replaced);
    EXPECT_EQ(afterReplace, kAttempts / 4) << "a child never finished a save within 10 s";

    // What the kills left behind (temporaries) goes at the next launch; the record is intact.
    EXPECT_EQ(save.LoadData(true), records[current]);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"data.fun"});
    fs::remove_all(dir);
}

}  // namespace
