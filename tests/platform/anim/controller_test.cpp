// Animation controllers from JSON: what a broken one says, and that the shipped ones load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/anim/anim_fixture.h"
#include "support/content_folder.h"
#include "support/param_names.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Feeds animation controllers to the parser and to the scene loader and checks what is reported.
// ErrorOf handles bare text: it returns the parser's message or an empty string, and marks text
// that is not even JSON with "json: ", so a typo in a test cannot pass for a controller error. The
// later tests write scenes and controllers into a content folder, load scene 0 in a World and read
// the collected errors. Others load the controllers in the data folder, or compare the triggers
// and events that components declare with those a controller has.
std::string ErrorOf(const std::string& text) {
    nlohmann::json j;
    std::string error;
    if (!ParseJson(text, j, error)) return "json: " + error;
    AnimatorController c;
    return AnimatorController::Parse(j, c, error) ? std::string() : error;
}

}  // namespace

// One state "A" playing clip "c", or one state with a transition: the shapes most mistakes sit in.
static std::string WithClip(const std::string& clip) {
    // The clip is pasted in as raw JSON, so a test can pass any malformed value; a mistake in it
    // is reported under /clips/c.
    return R"({"default": "A", "clips": {"c": )" + clip + R"(}, "states": {"A": {"clip": "c"}}})";
}
static std::string WithTrack(const std::string& track) {
    // Built on WithClip, so a mistake in the track is reported under /clips/c/tracks/0. The clip
    // lasts 1 s, which sets the 0..1 range for its key times.
    return WithClip(R"({"length": 1, "tracks": [)" + track + "]}");
}
static std::string WithTransition(const std::string& t) {
    // A is the only state, so a transition to B names a state that does not exist; mistakes are
    // reported under /transitions/0.
    return R"({"default": "A", "states": {"A": {"clip": {"length": 1}}}, "transitions": [)" + t + "]}";
}

TEST(AnimControllerJson, MistakesNameTheirPath) {
    struct Case {
        std::string json;
        const char* error;  // the start of the message
    };
    // The numbers in a path count from 0, down to the item at fault. For the keys [[0, [1, 2]],
    // [0.5, 3]], keys/1/1 is the value 3 of the second key, while keys/1/0 would be its time, 0.5.
    const Case cases[] = {
        {R"([])", "/: expected an object"},
        {R"({"default": "A"})", "/states: expected an object of named states"},
        {R"({"default": "B", "states": {"A": {"clip": {"length": 1}}}})", "/default: no state named 'B'"},
        {R"({"default": "A", "states": {"A": {"clip": "Nope"}}})", "/states/A/clip: no clip named 'Nope'"},
        {R"({"default": "A", "states": {"A": {}}})", "/states/A/clip: a state needs a clip"},
        {R"({"default": "A", "states": {"any": {"clip": {"length": 1}}}})",
         "/states/any: 'any' names every state"},
        {WithClip(R"({"length": 0})"), "/clips/c/length: expected a number in"},
        {WithClip(R"({"length": 1, "loops": true})"), "/clips/c/loops: unknown key 'loops'"},
        {WithClip(R"({"length": 1, "events": [{"time": 2, "name": "Hit"}]})"),
         "/clips/c/events/0/time: expected a number in 0..1"},
        {WithTrack(R"({"path": "B", "property": "colour", "keys": [[0, 1]]})"),
         "/clips/c/tracks/0/property: expected position, rotation"},
        {WithTrack(R"({"property": "position", "keys": [[0, [1, 2]], [0.5, 3]]})"),
         "/clips/c/tracks/0/keys/1/1: expected [x, y] or [x, y, z], got the number 3"},
        {WithTrack(R"({"property": "position", "keys": [[0, [1, 2]], [0.5, [1, 2, 3]]]})"),
         "/clips/c/tracks/0/keys/1/1: every key of a track gives the same number of values"},
        {WithTrack(R"({"property": "rotation", "keys": [[0.5, 1], [0.2, 2]]})"),
         "/clips/c/tracks/0/keys/1/0: key times must rise within 0..1"},
        {WithTrack(R"({"property": "rotation", "keys": [[2, 1]]})"),
         "/clips/c/tracks/0/keys/0/0: key times must rise within 0..1"},
        {WithTrack(R"({"property": "sprite", "interp": "linear", "keys": [[0, "x"]]})"),
         "/clips/c/tracks/0/interp: sprite keys switch"},
        {WithTrack(R"({"property": "color", "keys": [[0, "red"]]})"),
         "/clips/c/tracks/0/keys/0/1: expected \"#rrggbb\""},
        {WithTransition(R"({"from": "A", "to": "B", "trigger": "Go"})"),
         "/transitions/0/to: no state named 'B'"},
        {WithTransition(R"({"from": "A", "to": "A"})"),
         "/transitions/0: a transition needs a trigger, an exit time or both"},
        {WithTransition(R"({"from": "A", "to": "A", "exitTime": -1})"),
         "/transitions/0/exitTime: expected a number in 0..1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string e = ErrorOf(c.json);
        // Only the start is compared, so the rest of a message may be reworded. An empty result,
        // from a controller that loaded after all, does not match either, because every expected
        // start has text.
        EXPECT_EQ(e.substr(0, std::string(c.error).size()), c.error) << e;
    }
}

// Has build.json list a single scene, which makes LoadScene(0) load the main.json that each test
// writes for itself.
class AnimControllerFiles : public testsupport::ContentTest {
protected:
    void SetUp() override { Write("scenes/build.json", R"({"scenes": ["main"]})"); }
};

TEST_F(AnimControllerFiles, AScenesAnimatorIsCheckedWithFileAndPathWhenItLoads) {
    Write("animations/Good.json", R"({"default": "A", "states": {"A": {"clip": {"length": 1,
        "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, 0], [1, 90]]}]}}}})");
    Write("animations/Broken.json", R"({"default": "A", "states": {"A": {"clip": {"length": 1}}},
        "transitions": [{"from": "A", "to": "Gone", "trigger": "Go"}]})");
    Write("scenes/main.json", R"({"objects": [
        {"name": "Fine", "components": [{"type": "Animator", "controller": "Good", "speed": 2}],
         "children": [{"name": "Arm"}]},
        {"name": "Bad", "components": [{"type": "Animator", "controller": "Broken"}]},
        {"name": "Missing", "components": [{"type": "Animator", "controller": "Nowhere"}]}]})");
    // Of the three objects only the last two are wrong. Finding both errors in one load shows that
    // the loader goes on after the first.
    World w;
    w.SetResources(std::make_unique<Resources>(root, &w));
    std::vector<LoadError> errors;
    w.scenes().LoadScene(0, &errors);
    const std::string all = testsupport::ErrorText(errors);
    EXPECT_EQ(errors.size(), 2u) << all;
    // The message joins two places: where the scene asks for the controller, then the file and
    // path of the mistake inside that controller. Someone who sees only the scene's name can still
    // find the broken line.
    EXPECT_NE(
        all.find("main.json: /objects/1/components/0/controller: " +
                 (root / "animations/Broken.json").string() + ": /transitions/0/to: no state named 'Gone'"),
        std::string::npos)
        << all;
    EXPECT_NE(all.find("/objects/2/components/0/controller: no animations resource named 'Nowhere'"),
              std::string::npos)
        << all;
}

// The track starts at 10 degrees and the scene gives the arm no rotation, so a reading of 10 can
// only come from the first key.
TEST_F(AnimControllerFiles, ALoadedAnimatorPlaysFromItsFirstFrame) {
    Write("animations/Good.json", R"({"default": "A", "states": {"A": {"clip": {"length": 1,
        "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, 10], [1, 90]]}]}}}})");
    Write("scenes/main.json", R"({"objects": [
        {"name": "Fine", "components": [{"type": "Animator", "controller": "Good", "speed": 2}],
         "children": [{"name": "Arm"}]}]})");
    World w;
    w.SetResources(std::make_unique<Resources>(root, &w));
    std::vector<LoadError> errors;
    // Fatal, because the lines below read the loaded objects.
    ASSERT_TRUE(w.scenes().LoadScene(0, &errors));
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    Object* arm = w.Find("Fine/Arm");
    ASSERT_NE(arm, nullptr);
    // No Tick has run yet: loading alone must pose the figure, or its first picture would show the
    // unposed arm.
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 10, 1e-4) << "posed before the first frame is drawn";
    for (int i = 0; i < 10; ++i) w.Tick(0.02);  // 0.2 s at speed 2
    // 0.2 s at speed 2 is 0.4 of the 1 s clip, so the arm has turned 0.4 of the 80 degrees between
    // the keys and stands at 42.
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 10 + 80 * 0.4, 1e-3);
}

TEST(AnimShipped, AllLoadAndEveryGameTriggerHasAWayIn) {
    World w;
    w.SetResources(std::make_unique<Resources>(fs::path(BB_TEST_SOURCE_DIR) / "data", &w));
    auto names = w.resources().Names<AnimatorController>();
    // An empty list would let the loop below pass without checking anything, for instance if the
    // folder were not found.
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_NE(w.resources().Get<AnimatorController>(name, &error), nullptr) << error;
    }
    // The trigger list is checked on this controller alone; the others only have to load.
    const AnimatorController* example = w.resources().Get<AnimatorController>("ExampleFigure");
    ASSERT_NE(example, nullptr);
    // FindTrigger gives an index, so 0 is a valid answer and a negative one means the controller
    // has no such trigger.
    for (const char* t : {"Run", "Attack", "Escape", "Climb", "Catch", "Stop"})
        EXPECT_GE(example->FindTrigger(t), 0) << t;
}

// ---- names the code uses ----

namespace {

// Sets the trigger "Go" and acts on the event "Hit" of the animator on its object.
struct UsesNames : Component {
    // Declares the names this component relies on. The scene load compares them with the
    // controller of the animator on the same object, so a renamed trigger or event is reported at
    // load instead of being silently ignored in play.
    void AnimatorUses(AnimatorNames& names) const override {
        names.triggers = {"Go"};
        names.events = {"Hit"};
    }
};
// Runs during static initialisation, before any test, so that the scene's JSON can name the type.
// The test asserts the flag first, since a failed registration would otherwise look like a scene
// error.
const bool kUsesNamesRegistered = RegisterComponent<UsesNames>("AnimNamesProbe");

// Each row: a controller, and the one problem its load must report (empty: none).
struct NamesCase {
    const char* name;
    const char* controller;
    // Only a part of the message, searched for anywhere in it. It must not be null, because the
    // test reads its first character to see whether it is empty.
    const char* error;
};
class AnimatorNamesCheck : public testsupport::ContentTest,
                           public ::testing::WithParamInterface<NamesCase> {};

TEST_P(AnimatorNamesCheck, TriggersAndEventsTheCodeUsesMustBeInTheController) {
    ASSERT_TRUE(kUsesNamesRegistered);
    Write("scenes/build.json", R"({"scenes": ["main"]})");
    Write("animations/Ctl.json", GetParam().controller);
    // The probe sits on the animator's object, deep in the tree; a probe without an animator
    // beside it is not checked.
    Write("scenes/main.json", R"({"objects": [{"name": "Root", "components": [{"type": "AnimNamesProbe"}],
        "children": [{"name": "Body", "components": [{"type": "Animator", "controller": "Ctl"},
                                                     {"type": "AnimNamesProbe"}]}]}]})");
    World w;
    w.SetResources(std::make_unique<Resources>(root, &w));
    std::vector<LoadError> errors;
    // The result is kept instead of asserted, because two of the three rows expect the load to
    // fail.
    const bool loaded = w.scenes().LoadScene(0, &errors);
    const std::string all = testsupport::ErrorText(errors);
    if (*GetParam().error == 0) {
        EXPECT_TRUE(loaded) << all;
        EXPECT_EQ(all, "");
        return;
    }
    EXPECT_FALSE(loaded);
    // Exactly one: the probe on Root uses the same names but has no animator beside it, so it must
    // not add a second error.
    ASSERT_EQ(errors.size(), 1u) << all;
    EXPECT_EQ(errors[0].file, (root / "scenes/main.json").string());
    // Here the place is the object's path by name, not a position in the JSON as in the controller
    // errors above.
    EXPECT_EQ(errors[0].path, "Root/Body");
    EXPECT_NE(errors[0].message.find(GetParam().error), std::string::npos) << all;
    // The controller's file is named too, since the remedy may lie there and not in the scene.
    EXPECT_NE(errors[0].message.find((root / "animations/Ctl.json").string()), std::string::npos) << all;
}

// Each failing row breaks a single need. NoTrigger keeps the Hit event but has no transition that
// mentions Go; NoEvent keeps the Go transition but calls its event Miss. That is why one error is
// expected from each.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorNamesCheck,
    ::testing::Values(NamesCase{"Both", R"({"default": "A", "states": {"A": {"clip": {"length": 1,
            "events": [{"time": 0.5, "name": "Hit"}]}}, "B": {"clip": {"length": 1}}},
            "transitions": [{"from": "A", "to": "B", "trigger": "Go"}]})",
                                ""},
                      NamesCase{"NoTrigger", R"({"default": "A", "states": {"A": {"clip": {"length": 1,
            "events": [{"time": 0.5, "name": "Hit"}]}}}})",
                                "AnimNamesProbe sets trigger 'Go'"},
                      NamesCase{"NoEvent", R"({"default": "A", "states": {"A": {"clip": {"length": 1,
            "events": [{"time": 0.5, "name": "Miss"}]}}, "B": {"clip": {"length": 1}}},
            "transitions": [{"from": "A", "to": "B", "trigger": "Go"}]})",
                                "AnimNamesProbe acts on event 'Hit'"}),
    testsupport::ByName());

}  // namespace
