// The scene checker on a copy of the shipped content: an animation trigger or event that game
// code uses and the controller no longer has fails the check, naming it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/content_folder.h"
#include "support/param_names.h"
#include "support/run_program.h"

namespace {

using testsupport::ContentFolder;

testsupport::ProgramRun Check(const ContentFolder& content) {
    return testsupport::RunProgram({BB_SCENE_CHECK_BINARY, "--content", content.path()}, "", 30);
}

TEST(AnimationCheck, TheShippedContentPasses) {
    ContentFolder content(ContentFolder::Start::CopyOfShipped);
    const auto r = Check(content);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Each row: what is taken out of the enemies' controller, and what the checker must say.
struct Breakage {
    const char* name;
    void (*edit)(nlohmann::json& controller);
    const char* message;
};
class AnimationCheckFails : public ::testing::TestWithParam<Breakage> {};

TEST_P(AnimationCheckFails, NamingTheTemplateAndTheName) {
    ContentFolder content(ContentFolder::Start::CopyOfShipped);
    content.Edit("animations/Humanoid.json", GetParam().edit);
    const auto r = Check(content);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("Enemy_knight.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

void DropTransitionOn(nlohmann::json& c, const char* trigger) {
    auto& t = c["transitions"];
    for (auto it = t.begin(); it != t.end();) it = it->value("trigger", "") == trigger ? t.erase(it) : it + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnimationCheckFails,
    ::testing::Values(Breakage{"RunTrigger", [](nlohmann::json& c) { DropTransitionOn(c, "Run"); },
                               "sets trigger 'Run', which animation 'Humanoid'"},
                      Breakage{"ClimbTrigger", [](nlohmann::json& c) { DropTransitionOn(c, "Climb"); },
                               "sets trigger 'Climb'"},
                      Breakage{"StartAttackEvent",
                               [](nlohmann::json& c) {
                                   for (auto& e : c["clips"]["Attack"]["events"])
                                       if (e["name"] == "StartAttack") e["name"] = "StartedAttack";
                               },
                               "acts on event 'StartAttack'"}),
    testsupport::ByName());

}  // namespace
