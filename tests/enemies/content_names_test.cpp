// Every sound, template, animation and child that the game's code uses is named in data, where
// the scene checker sees it: deleting, breaking or renaming any of them fails the check, and the
// check names what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "enemies/content_copy.h"
#include "support/param_names.h"

namespace {

namespace fs = std::filesystem;
using content_copy::CopyContent;
using content_copy::RunProgram;
using content_copy::Slurp;

// One way to damage the content: the change is applied to a fresh copy, then the checker's report
// is searched for the given name.
struct Break {
    const char* what;
    std::function<void(const fs::path& root)> change;
    const char* named;  // what the checker's report must mention
};

// Removing a file that is not there returns false, so an entry whose path has gone stale fails
// here and does not pass as a break. The returned function keeps only the pointer, so the path
// must be a string literal or live as long.
std::function<void(const fs::path&)> Delete(const char* file) {
    return [file](const fs::path& root) { ASSERT_TRUE(fs::remove(root / file)) << file; };
}

// The file stays in place but holds an unfinished JSON object, so a check that only looks whether
// the file exists would not notice.
std::function<void(const fs::path&)> Corrupt(const char* file) {
    return [file](const fs::path& root) {
        ASSERT_TRUE(fs::exists(root / file)) << file;
        // Opening the stream empties the file first, so nothing of the old content remains.
        std::ofstream(root / file) << "{ \"name\": ";
    };
}

// Renames a child in a template, so the paths that lead to it lead nowhere.
std::function<void(const fs::path&)> Rename(const char* file, const char* from, const char* to) {
    // The captures are copies of the pointers, not of the text, so the arguments must outlive the
    // returned function; the table passes literals.
    return [=](const fs::path& root) {
        std::string text = Slurp(root / file);
        // The closing quote is part of the search, so Fire does not match a longer name that
        // begins with it. The spacing after the colon must match the file exactly, and only the
        // first match is renamed.
        const std::string old = std::string("\"name\": \"") + from + "\"";
        const std::size_t at = text.find(old);
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        text.replace(at, old.size(), std::string("\"name\": \"") + to + "\"");
        std::ofstream(root / file) << text;
    };
}

// Expects the checker to reject the content with exit code 2, and hands back its standard output
// and error together. The path is quoted because the arguments go through a shell.
std::string Check(const fs::path& root) {
    content_copy::Output o = RunProgram("scene-check", "--content " + content_copy::Quote(root.string()));
    EXPECT_EQ(o.exitCode, 2) << o.out;
    return o.out;
}

// The control for the cases below: a checker that rejected everything would pass all of them, but
// not this one.
TEST(CheckedNames, TheShippedContentPassesTheCheck) {
    const fs::path root = CopyContent("names-intact");
    content_copy::Output o = RunProgram("scene-check", "--content " + content_copy::Quote(root.string()));
    EXPECT_EQ(o.exitCode, 0) << o.out;
    fs::remove_all(root);
}

// Each case its own test: every one copies the content and runs the checker, which takes a while
// under the sanitizers.
const Break kBreaks[] = {
    {"a punch deleted", Delete("sounds/Punch02.json"), "Punch02"},
    {"a punch broken", Corrupt("sounds/Punch01.json"), "Punch01"},
    {"an escape scream deleted", Delete("sounds/EscapeScream_03.json"), "EscapeScream_03"},
    {"the fire burst's sound deleted", Delete("sounds/FireBall.json"), "FireBall"},
    {"the electric shock deleted", Delete("sounds/ElectricShock.json"), "ElectricShock"},
    {"the knight's dash sound deleted", Delete("sounds/KnightDash.json"), "KnightDash"},
    {"the refill sound deleted", Delete("sounds/healthUp.json"), "healthUp"},
    {"the knight's wind-up deleted", Delete("sounds/KnightWindUp.json"), "KnightWindUp"},
    {"the shield's breaking sound deleted", Delete("sounds/ShieldBreak.json"), "ShieldBreak"},
    {"the hit flash deleted", Delete("templates/effects/HitEffect.json"), "HitEffect"},
    {"the fire marker deleted", Delete("templates/effects/FireAbility.json"), "FireAbility"},
    {"the fire fragments broken", Corrupt("templates/effects/FireAbilityDebris.json"), "FireAbilityDebris"},
    {"the electric arcs deleted", Delete("templates/effects/Electricity.json"), "Electricity"},
    {"the frost deleted", Delete("templates/effects/SnowEffect.json"), "SnowEffect"},
    {"the combo sign deleted", Delete("templates/player/ComboSign.json"), "ComboSign"},
    {"the enemies' animations deleted", Delete("animations/Humanoid.json"), "Humanoid"},
    {"the aiming pivot renamed", Rename("templates/enemies/Humanoid.json", "RotateHelper", "Pivot"),
     "'TestBody_Body/RotateHelper'"},
    {"the body's torso renamed", Rename("templates/enemies/Humanoid.json", "TestBody_Body", "Torso"),
     "TestBody_Body"},
    {"the player's flames renamed", Rename("templates/player/Player.json", "Fire", "Flames0"), "'Fire'"},
    {"the life bar's heart renamed", Rename("templates/player/HealthBar.json", "Heart", "Heart0"), "'Heart'"},
};

class CheckedNamesBroken : public testing::TestWithParam<Break> {};

// Every case in one process uses the same folder, which CopyContent empties before filling it, so
// damage from one case cannot reach the next. The checks do not stop the test, so the copy is
// removed even when the report is wrong.
TEST_P(CheckedNamesBroken, FailsTheCheckNamingWhatIsBroken) {
    const Break& c = GetParam();
    SCOPED_TRACE(c.what);
    const fs::path root = CopyContent("names");
    // A failed assertion inside the change only leaves that function; the check below still runs
    // and the test is marked as failed.
    c.change(root);
    const std::string report = Check(root);
    // Some of the names carry the report's own quotes, such as 'Fire', so that FireAbility in
    // another message does not count as a match.
    EXPECT_NE(report.find(c.named), std::string::npos) << report;
    EXPECT_NE(report.find("error:"), std::string::npos) << report;
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(EachSoundTemplateAnimationAndLimbTheCodeUses, CheckedNamesBroken,
                         testing::ValuesIn(kBreaks), testsupport::ByName());

}  // namespace
