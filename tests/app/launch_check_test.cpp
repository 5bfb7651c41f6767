// The content check at launch runs once per content and build: a pass is remembered in the cache
// folder and trusted only for the very same files, errors are never remembered, and a remembered
// result that is damaged is said and checked again; one for other content is passed over quietly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ContentChecks.h"
#include "platform/Log.h"
#include "platform/render/Sprite.h"
#include "support/content_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ContentFolder;
using testsupport::TempFolder;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Launch {
    ContentReport report;
    bool checked = false;  // the pictures were drawn, so the check really ran
    std::vector<std::pair<eng::LogLevel, std::string>> log;
};

Launch RunLaunchCheck(const fs::path& content, const fs::path& cache) {
    Launch l;
    const eng::LogLevel level = eng::Log::Level();
    eng::Log::SetLevel(eng::LogLevel::Debug);
    eng::Log::SetSink(
        [&](eng::LogLevel lv, std::string_view line) { l.log.emplace_back(lv, std::string(line)); });
    const std::uint64_t before = eng::Sprite::rasterisations();
    l.report = CheckContentAtLaunch(content, cache);
    l.checked = eng::Sprite::rasterisations() > before;
    eng::Log::SetSink(nullptr);
    eng::Log::SetLevel(level);
    return l;
}

TEST(LaunchCheck, APassIsRememberedForTheSameFilesOnlyAndErrorsNever) {
    ContentFolder content(ContentFolder::Start::CopyOfShipped);
    TempFolder cache("check-cache");
    const Launch first = RunLaunchCheck(content.root(), cache.root());
    EXPECT_TRUE(first.report.errors.empty());
    EXPECT_TRUE(first.checked);
    const Launch second = RunLaunchCheck(content.root(), cache.root());
    EXPECT_TRUE(second.report.errors.empty());
    EXPECT_FALSE(second.checked) << "the same files and build: the pass is remembered";
    EXPECT_TRUE(second.log.empty());

    // One template cut in half: reported at this launch and at the next, however often.
    const std::string rel = "templates/effects/FireAbility.json";
    const std::string intact = Slurp(content.root() / rel);
    content.Write(rel, intact.substr(0, intact.size() / 2));
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        const Launch broken = RunLaunchCheck(content.root(), cache.root());
        EXPECT_TRUE(broken.checked);
        ASSERT_EQ(broken.report.errors.size(), 1u);
        EXPECT_NE(broken.report.errors[0].find("FireAbility.json"), std::string::npos)
            << broken.report.errors[0];
    }
    // A file of the same size but one byte changed is other content too.
    std::string flipped = intact;
    flipped[flipped.find("\"name\"")] = ' ';
    content.Write(rel, flipped);
    EXPECT_TRUE(RunLaunchCheck(content.root(), cache.root()).checked);

    // Put back as it was: the pass remembered for those files holds again.
    content.Write(rel, intact);
    const Launch mended = RunLaunchCheck(content.root(), cache.root());
    EXPECT_TRUE(mended.report.errors.empty());
    EXPECT_FALSE(mended.checked);
}

TEST(LaunchCheck, ARememberedResultThatDoesNotFitMeansACheckAndADamagedOneIsSaid) {
    ContentFolder content(ContentFolder::Start::CopyOfShipped);
    TempFolder cache("check-cache");
    ASSERT_TRUE(RunLaunchCheck(content.root(), cache.root()).checked);
    const fs::path file = cache.root() / "content.check";
    const std::string good = Slurp(file);
    ASSERT_FALSE(good.empty());
    const std::string otherPass = "build 00 content 0123 files 1";
    struct Case {
        const char* what;
        std::string bytes;
        bool said;  // a warning: the file is damaged, not merely for other content
        bool keepsOther;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, 4), true, false},
        {"not ours at all", std::string(good.size(), 'x'), true, false},
        {"a pass for other content only", "BBCHECK1\n" + otherPass + "\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const Launch l = RunLaunchCheck(content.root(), cache.root());
        EXPECT_TRUE(l.checked);
        EXPECT_TRUE(l.report.errors.empty());
        ASSERT_EQ(l.log.size(), c.said ? 1u : 0u);
        if (c.said) {
            EXPECT_EQ(l.log[0].first, eng::LogLevel::Warning) << l.log[0].second;
            EXPECT_NE(l.log[0].second.find("content.check is damaged"), std::string::npos) << l.log[0].second;
        }
        const std::string now = Slurp(file);
        EXPECT_EQ(now.starts_with(good), true) << "our pass comes first:\n" << now;
        EXPECT_EQ(now.find(otherPass) != std::string::npos, c.keepsOther) << now;
        EXPECT_FALSE(RunLaunchCheck(content.root(), cache.root()).checked) << "remembered again";
    }
}

// The shortcut past hashing: the files' times stand for their bytes, but only once no write can
// share a clock tick with the look, and an edit whose modification time is put back still shows.
TEST(LaunchCheck, TheFilesTimesStandForTheirBytesOnlyOnceSettled) {
    ContentFolder content(ContentFolder::Start::CopyOfShipped);
    EXPECT_EQ(ContentStatKey(content.root()), "") << "just written: not settled";
    const std::string settled = ContentStatKey(content.root(), 0);
    ASSERT_FALSE(settled.empty());
    EXPECT_EQ(ContentStatKey(content.root(), 0), settled);

    const std::string rel = "templates/effects/FireAbility.json";
    const fs::path file = content.root() / rel;
    const std::string intact = Slurp(file);
    const auto when = fs::last_write_time(file);
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"one byte changed, same size, modification time put back",
         [&] {
             std::string flipped = intact;
             flipped[flipped.find("\"name\"")] = ' ';
             content.Write(rel, flipped);
             fs::last_write_time(file, when);
         }},
        {"put back as it was", [&] { content.Write(rel, intact); }},
        {"a file more", [&] { content.Write("templates/effects/Spare.json", "{}"); }},
    };
    std::string before = settled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // past the file times' clock tick
        c.edit();
        const std::string after = ContentStatKey(content.root(), 0);
        EXPECT_NE(after, before);
        EXPECT_NE(after, settled);
        before = after;
    }
}

TEST(LaunchCheck, NoCacheFolderMeansACheckAtEveryLaunch) {
    ContentFolder content(ContentFolder::Start::CopyOfShipped);
    for (int launch = 0; launch < 2; ++launch) EXPECT_TRUE(RunLaunchCheck(content.root(), {}).checked);
}

}  // namespace
