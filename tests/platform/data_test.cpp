// Scenes and templates from JSON: extends, references, and errors that name file and path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Json.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "support/content_folder.h"
#include "support/param_names.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A component with one setting of each kind the loader is tested on: number, whole number, text,
// list, object reference and template reference. The tests mostly write values that differ from
// the defaults here, so a setting that was never loaded shows up.
struct DataProbe : Component {
    float speed = 1;
    int hits = 0;
    std::string label;
    std::vector<int> list;
    Ref<Object> target;
    TemplateRef spawn;
    // Remembers whether target was already set when Awake ran. Looking at target after the load
    // couldn't tell whether it was filled in before or after Awake.
    bool awokeWithTarget = false;
    // The strings are the keys a scene file uses and the last step of the path in an error. A key
    // not listed here, such as "sped", is reported as an unknown setting.
    void Settings(SettingsVisitor& s) override {
        s("speed", speed);
        s("hits", hits);
        s("label", label);
        s("list", list);
        s("target", target);
        s("spawn", spawn);
    }
    void Awake() override { awokeWithTarget = static_cast<bool>(target); }
};
// Runs during static initialization, before any test, so scene files can name the type. SetUp
// checks the result, since registration is refused when another class holds the name.
const bool kRegistered = RegisterComponent<DataProbe>("DataProbe");

class Content : public testsupport::ContentTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(kRegistered);
        fs::create_directories(root / "templates");
        fs::create_directories(root / "scenes");
        // Makes "main" scene 0, the one Errors loads. A test that needs other scenes writes this
        // file again before it makes its world.
        Write("scenes/build.json", R"({"scenes": ["main"]})");
    }
    // Resources keeps company with a plain pointer to its world, so the world is created first and
    // on the heap, where its address stays the same when the unique_ptr is returned.
    std::unique_ptr<World> MakeWorld() {
        auto w = std::make_unique<World>();
        w->SetResources(std::make_unique<Resources>(root, w.get()));
        return w;
    }
    // Loads scene 0 and returns the errors as one text. Good scenes go through it too: the tests
    // expect no text and then look at the objects it left in the world.
    std::string Errors(World& w) {
        std::vector<LoadError> errors;
        w.scenes().LoadScene(0, &errors);
        return testsupport::ErrorText(errors);
    }
};

TEST_F(Content, ExtendsOverridesComponentsAndChildrenByName) {
    Write("templates/base.json", R"({
        "name": "Base", "tag": "Enemy", "layer": 11,
        "components": [{"type": "DataProbe", "speed": 2, "hits": 3}],
        "children": [{"name": "Arm", "position": [1, 0]}, {"name": "Leg"}]})");
    // Components are matched with the base by type and children by name. This DataProbe changes
    // speed and adds target but leaves hits alone, Arm gains a child, and Leg is taken out.
    Write("templates/knight.json", R"({
        "extends": "base", "name": "Knight",
        "components": [{"type": "DataProbe", "speed": 5, "target": "Arm/Hand"}],
        "children": [{"name": "Arm", "children": [{"name": "Hand"}]}, {"name": "Leg", "remove": true}]})");
    Write("scenes/main.json", R"({"objects": [{"template": "knight", "name": "K1", "position": [10, 20]}]})");
    auto w = MakeWorld();
    ASSERT_EQ(Errors(*w), "");
    Object* k = w->Find("K1");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->tag(), "Enemy");
    EXPECT_EQ(k->layer(), 11);
    EXPECT_EQ(k->transform().position(), (Vec3{10, 20, 0}));
    auto* p = k->GetComponent<DataProbe>();
    EXPECT_EQ(p->speed, 5);
    EXPECT_EQ(p->hits, 3);  // inherited
    // Within a template the path starts at the template's own root, so "Arm/Hand" means the hand
    // of this knight even though the object is called K1 in the scene.
    EXPECT_EQ(p->target.get(), k->Find("Arm/Hand"));
    EXPECT_TRUE(p->awokeWithTarget);  // references are set before Awake
    EXPECT_EQ(k->FindChild("Leg"), nullptr);
    // The knight's Arm lists only children, so its position must still come from the base. It is
    // local: the object's own place at (10, 20) doesn't enter into it.
    EXPECT_EQ(k->Find("Arm")->transform().localPosition(), (Vec3{1, 0, 0}));

    // Copies of the template get their own references.
    const Template* t = w->resources().Get<Template>("knight");
    // K1 is still in the world with a hand of its own, so a copy that shared its reference would
    // point at K1's hand and fail the next check.
    Object* copy = w->Instantiate(*t, {1, 2, 0}, Quat{});
    EXPECT_EQ(copy->GetComponent<DataProbe>()->target.get(), copy->Find("Arm/Hand"));
}

TEST_F(Content, SceneReferencesAndTemplateSettings) {
    Write("templates/shot.json", R"({"components": [{"type": "DataProbe", "label": "shot"}]})");
    // Spawner refers to Goal/Flag before Goal appears in the file, so references can be resolved
    // only once all objects of the scene exist. Here the path starts from the scene's root
    // objects.
    Write("scenes/main.json", R"({"objects": [
        {"name": "Spawner", "components": [{"type": "DataProbe", "spawn": "shot", "target": "Goal/Flag", "list": [1, 2]}]},
        {"name": "Goal", "children": [{"name": "Flag"}]}]})");
    auto w = MakeWorld();
    ASSERT_EQ(Errors(*w), "");
    auto* p = w->Find("Spawner")->GetComponent<DataProbe>();
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->target.get(), w->Find("Goal/Flag"));
    EXPECT_EQ(p->list, (std::vector<int>{1, 2}));
    Object* shot = w->Instantiate(*p->spawn);
    EXPECT_EQ(shot->GetComponent<DataProbe>()->label, "shot");
}

// Each row: a broken scene (with a template "t" where given) and what the error must say.
struct BadCase {
    const char* name;
    const char* scene;
    // Text for templates/t.json, or nullptr when the row needs no template file.
    const char* templ;
    // Every one of these pieces must appear somewhere in the error text, in any order, so the
    // wording around them can change.
    std::vector<std::string> mustContain;
};
class BadContent : public Content, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, OneClearMessage) {
    const BadCase& c = GetParam();
    Write("scenes/main.json", c.scene);
    if (c.templ) Write("templates/t.json", c.templ);
    auto w = MakeWorld();
    std::string errors = Errors(*w);
    for (auto& s : c.mustContain)
        EXPECT_NE(errors.find(s), std::string::npos) << "wanted '" << s << "' in:\n" << errors;
    // Checked for each row, including those where the JSON is well formed and just one setting is
    // wrong: loading is all or nothing.
    EXPECT_EQ(w->objectCount(), 0u);  // nothing of a broken scene goes live
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadContent,
    ::testing::Values(
        BadCase{"malformed", "{\"objects\": [\n  {\"name\": \"A\",,}]}", nullptr, {"main.json", "line 2"}},
        BadCase{"unknown component",
                R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                nullptr,
                {"main.json", "/objects/0/components/0/type", "unknown component 'Nope'"}},
        BadCase{"wrong type",
                R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "speed": "fast"}]}]})",
                nullptr,
                {"/objects/0/components/0/speed", "expected a number", "fast"}},
        BadCase{"whole number wanted",
                R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "hits": 1.5}]}]})",
                nullptr,
                {"/objects/0/components/0/hits", "whole number"}},
        BadCase{"whole number out of range",
                R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "hits": 3000000000}]}]})",
                nullptr,
                {"/objects/0/components/0/hits", "whole number", "3000000000"}},
        BadCase{"unknown setting",
                R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "sped": 1}]}]})",
                nullptr,
                {"/objects/0/components/0/sped", "unknown setting 'sped'"}},
        BadCase{"missing object",
                R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "target": "B/C"}]}]})",
                nullptr,
                {"/objects/0/components/0/target", "no object at path 'B/C'"}},
        BadCase{"missing template",
                R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "spawn": "ghost"}]}]})",
                nullptr,
                {"/objects/0/components/0/spawn", "ghost"}},
        BadCase{"error inside a named template",
                R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "spawn": "t"}]}]})",
                R"({"components": [{"type": "DataProbe", "speed": true}]})",
                {"t.json", "/components/0/speed"}},
        BadCase{"template extends itself",
                R"({"objects": [{"template": "t"}]})",
                R"({"extends": "t"})",
                {"circle"}},
        BadCase{"bad layer",
                R"({"objects": [{"name": "A", "layer": 40}]})",
                nullptr,
                {"/objects/0/layer", "0..31"}}),
    testsupport::ByName());

// Content that a full check has passed builds each template when first copied: the scene loads
// without building what it names, and the first copy builds it whole.
TEST_F(Content, TemplatesBuiltOnUseWaitForTheirFirstCopy) {
    Write("scenes/main.json",
          R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "spawn": "t"}]},
                                             {"name": "B", "components": [{"type": "DataProbe", "spawn": "broken"}]}]})");
    // This template names itself as its spawn. That is not the circle that "extends" would make: a
    // reference needs no second copy of the content.
    Write("templates/t.json", R"({"components": [{"type": "DataProbe", "speed": 3, "spawn": "t"}]})");
    Write("templates/broken.json", R"({"components": [{"type": "DataProbe", "speed": true}]})");
    auto w = MakeWorld();
    // Has to be set before the scene loads, because by default a template named in a scene is
    // built along with it and its errors fail the load.
    w->resources().SetTemplatesBuiltOnUse(true);
    EXPECT_EQ(Errors(*w), "") << "nothing named was built while the scene loaded";
    const Template* broken = w->resources().Get<Template>("broken");
    ASSERT_NE(broken, nullptr);
    // Getting the template does not build it either, so the bad speed has not been noticed yet.
    EXPECT_TRUE(broken->errors().empty());

    const Template* t = w->resources().Get<Template>("t");
    ASSERT_NE(t, nullptr);
    Object* copy = w->Instantiate(*t);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetComponent<DataProbe>(), nullptr);
    EXPECT_EQ(copy->GetComponent<DataProbe>()->speed, 3);
    // The first copy triggers the build, which fails on "speed": true. The caller gets nullptr
    // instead of a half-made object, and the errors are then kept on the template.
    EXPECT_EQ(w->Instantiate(*broken), nullptr);
    EXPECT_FALSE(broken->errors().empty());
}

TEST_F(Content, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    // Replaces the list from SetUp, so index 0 is now "first" and index 1 is "second".
    Write("scenes/build.json", R"({"scenes": ["first", "second"]})");
    Write("scenes/first.json", R"({"objects": [{"name": "Old"}]})");
    Write("scenes/second.json", R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})");
    auto w = MakeWorld();
    ASSERT_TRUE(w->scenes().LoadScene(0));
    auto op = w->scenes().LoadSceneAsync(1);
    // Set before the first Tick, so the load has no chance to activate the scene on its own.
    op->allowSceneActivation = false;
    float last = 0;
    // Far more ticks than three objects should need, so the load has reached its holding point by
    // the end. Progress may stand still on the way but must not fall.
    for (int i = 0; i < 20; ++i) {
        w->Tick(1.0 / 60);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    // While the load is held, the old scene stays live. It goes away only in the tick that
    // activates the new one.
    EXPECT_NE(w->Find("Old"), nullptr);
    op->allowSceneActivation = true;
    w->Tick(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(w->Find("Old"), nullptr);
    EXPECT_NE(w->Find("B"), nullptr);
    EXPECT_EQ(w->scenes().activeName(), "second");
}

TEST(Json, ParseErrorsGiveLineAndColumn) {
    nlohmann::json j;
    std::string error;
    // The bracket stands where the value of "b" should be, on the third line counting from 1.
    EXPECT_FALSE(ParseJson("{\n  \"a\": 1,\n  \"b\": ]\n}", j, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_TRUE(ParseJson("{\"a\": [1, 2]}", j, error));
    EXPECT_EQ(j["a"][1], 2);
}

// A key twice in one object is refused with its path, however large the object; the same key in
// sibling or nested objects is fine.
TEST(Json, AKeyTwiceInOneObjectIsRefusedWithItsPath) {
    // Builds a list whose second element is an object with keys k0, k1 and so on, followed by
    // extra. That is why errors point at /list/1. Each generated key ends in a comma, so extra has
    // to supply one more member for the text to be valid JSON.
    auto wide = [](int keys, const std::string& extra) {
        std::string text = "{\"list\": [{}, {";
        for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        return text + extra + "}]}";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // nullptr: parses
    };
    // The wide rows repeat the first and the last of 100 generated keys, so a check that looks
    // back over only part of a large object would miss one of them. The rows without an error make
    // sure that keys are compared within one object and not across siblings or levels.
    const Case cases[] = {
        {"twice in a small object", R"({"a": {"b": 1, "c": 2, "b": 3}})", "/a/b: the key \"b\" comes twice"},
        {"in siblings and nested",
         R"({"a": {"b": 1}, "c": {"b": 2, "d": {"b": 3}}, "e": [{"b": 4}, {"b": 5}]})", nullptr},
        {"the first of a wide object again", wide(100, "\"k0\": 1"),
         "/list/1/k0: the key \"k0\" comes twice"},
        {"the last of a wide object again", wide(100, "\"k99\": 1"),
         "/list/1/k99: the key \"k99\" comes twice"},
        {"a wide object, each key once", wide(100, "\"last\": 1"), nullptr},
        {"wide objects side by side", "[" + wide(40, "\"z\": 0") + ", " + wide(40, "\"z\": 0") + "]",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j;
        std::string error;
        // Parsing must succeed exactly when the row names no error, so a wrongly refused text
        // fails as surely as a wrongly accepted one.
        EXPECT_EQ(ParseJson(c.text, j, error), c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
