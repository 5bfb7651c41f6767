// UI from scene files: every component's settings by name, mistakes reported with their path,
// pictures from the sprite resources, and what the driver's dump shows.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/content_folder.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Each test writes its own scene through Load and inspects the world that results. A window of
// 1920 x 1080 makes one canvas unit one pixel in these scenes, so expected rectangles can be
// worked out directly from the JSON numbers.
class UiScenes : public testsupport::ContentTest {
protected:
    // The build list has "main" as its sole entry, which is what makes index 0 in Load mean
    // scenes/main.json. That scene file does not exist until Load writes it, so a test has to call
    // Load before it looks anything up.
    void SetUp() override {
        Write("scenes/build.json", R"({"scenes": ["main"]})");
        world.SetResources(std::make_unique<Resources>(root, &world));
        world.input().SetScreenSize(1920, 1080);
    }
    // Returns the load errors as one text, and an empty string means that none were reported.
    // Tests that need a good scene compare it with "" in an ASSERT, so a typo in the JSON stops
    // them with the messages shown instead of at a null pointer from Find.
    std::string Load(const std::string& scene) {
        Write("scenes/main.json", scene);
        std::vector<LoadError> errors;
        world.scenes().LoadScene(0, &errors);
        return testsupport::ErrorText(errors);
    }
    World world;
};

// Two tests share this tree, so a changed name, size or order here affects both. The button's
// targetGraphic names Frame, a child that appears later in the JSON than the button itself, so the
// reference can resolve only once the children exist too.
const char* kHud = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas", "sortingOrder": 2, "matchWidthOrHeight": 1}],
   "children": [
    {"name": "LifeBar", "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
        "anchoredPosition": [40, -40], "sizeDelta": [500, 40]},
       {"type": "Image", "color": "#ff0000", "fillMethod": "Horizontal", "fillOrigin": 0,
        "fillAmount": 0.75}]},
    {"name": "Timer", "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
        "sizeDelta": [100, 100]},
       {"type": "Image", "fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": false,
        "raycastTarget": false}]},
    {"name": "Play", "components": [
       {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [300, 100]},
       {"type": "Image", "color": [0.2, 0.6, 1]},
       {"type": "Button", "interactable": false, "targetGraphic": "HUD/Play/Frame",
        "pressedColor": "#808080"}],
     "children": [
       {"name": "Frame", "components": [{"type": "RectTransform", "sizeDelta": [320, 120]},
                                        {"type": "Image"}]},
       {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Gr\u00fc\u00dfe", "fontSize": 48, "bold": true,
           "alignment": "MiddleCenter", "wrap": false, "bestFit": true, "minSize": 20, "lineSpacing": 1.2,
           "color": "#ffffffcc"},
          {"type": "Outline", "effectColor": [0, 0, 0, 1], "effectDistance": [2, -2]}]}]}]}]})";

TEST_F(UiScenes, EverySettingReadsByName) {
    ASSERT_EQ(Load(kHud), "");
    Object* hud = world.Find("HUD");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetComponent<Canvas>()->sortingOrder, 2);
    auto* bar = world.Find("HUD/LifeBar");
    auto* barRect = bar->GetComponent<RectTransform>();
    EXPECT_EQ(barRect->anchorMin(), (Vec2{0, 1}));
    EXPECT_EQ(barRect->pivot(), (Vec2{0, 1}));
    EXPECT_EQ(barRect->sizeDelta(), (Vec2{500, 40}));
    EXPECT_EQ(barRect->anchoredPosition(), (Vec2{40, -40}));
    auto* barImage = bar->GetComponent<UiImage>();
    EXPECT_EQ(barImage->fillMethod, FillMethod::Horizontal);
    EXPECT_EQ(barImage->fillAmount(), 0.75f);
    EXPECT_EQ(barImage->color, (Color{1, 0, 0, 1}));
    auto* timer = world.Find("HUD/Timer")->GetComponent<UiImage>();
    EXPECT_EQ(timer->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(timer->fillOrigin, 2);
    EXPECT_FALSE(timer->fillClockwise);
    EXPECT_FALSE(timer->raycastTarget);
    auto* button = world.Find("HUD/Play")->GetComponent<Button>();
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->tintTarget(), world.Find("HUD/Play/Frame")->GetComponent<UiImage>());
    // The scene has interactable set to false, so the disabled tint must already be on Frame
    // before the first Tick. It is compared with the button's own disabledColor, which the scene
    // leaves at its default.
    EXPECT_EQ(button->tintTarget()->tint(), button->disabledColor);  // shown from the start
    auto* label = world.Find("HUD/Play/Label")->GetComponent<Text>();
    // The JSON escapes for the two special letters arrive as UTF-8, two bytes each. The literal is
    // split before the final "e" because a hex escape takes in every hex digit that follows it,
    // and "e" is one.
    EXPECT_EQ(label->text,
              "Gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_TRUE(label->bold);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(label->bestFit);
    EXPECT_FALSE(label->wrap);
    EXPECT_EQ(label->minSize, 20);
    // 1.2 has no exact binary form, so this one needs the tolerant comparison; 0.75 above is exact
    // and can use EXPECT_EQ.
    EXPECT_FLOAT_EQ(label->lineSpacing, 1.2f);
    EXPECT_EQ(world.Find("HUD/Play/Label")->GetComponent<Outline>()->effectDistance, (Vec2{2, -2}));

    world.Tick(0.02);
    // Y grows upwards. The anchor (0, 1) is the window's top left corner (0, 1080), and the offset
    // (40, -40) puts the pivot, also the top left, at (40, 1040). A size of 500 x 40 then reaches
    // right to 540 and down to 1000.
    ExpectRect(barRect->WorldRect(), 40, 1000, 540, 1040);
    // The label stretches over its whole parent with a sizeDelta of 0, so this is really the
    // button's rectangle: centre (960, 540 - 200) = (960, 340), and 300 x 100 around it gives
    // 810..1110 by 290..390.
    ExpectRect(world.Find("HUD/Play/Label")->GetComponent<RectTransform>()->WorldRect(), 810, 290, 1110, 390);

    // The text fits its button at the largest size that does.
    DrawList list;
    // The label's picture and pixel size are read only after Collect has gone over the drawables.
    // With wrap off, a smaller font is the one way to get the word inside the 300 pixels, and
    // minSize 20 is the floor for that.
    Renderer::Of(world).Collect(world, nullptr, 1920, 1080, list);
    EXPECT_LE(label->image()->width, 300);
    EXPECT_GE(label->renderedPixelSize(), 20);
}

// MainMenu has no RectTransform in the JSON, yet as a child under a canvas it must end up with one
// that stretches over its parent. Its plain position becomes the anchored offset, so anchored
// children below it still have a rectangle to refer to.
TEST_F(UiScenes, APlainObjectInTheTreeFillsItsParentAndKeepsItsPlace) {
    ASSERT_EQ(Load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "MainMenu", "position": [0, -100], "children": [
          {"name": "Corner", "components": [
             {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "sizeDelta": [50, 50]},
             {"type": "Image"}]}]}]}]})"),
              "");
    world.input().SetScreenSize(2400, 1080);
    world.Tick(0.02);
    // The window is now 2400 wide and the group is moved down by 100, so it covers x 0..2400 and y
    // -100..980. Corner hangs from the top right by its own top right pivot: 2400 - 50 = 2350 and
    // 980 - 50 = 930.
    ExpectRect(world.Find("C/MainMenu/Corner")->GetComponent<RectTransform>()->WorldRect(), 2350, 930, 2400,
               980);
    auto* group = world.Find("C/MainMenu")->GetComponent<RectTransform>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->size(), (Vec2{2400, 1080}));
    EXPECT_EQ(group->anchoredPosition(), (Vec2{0, -100}));
}

// One load has to collect the mistakes of all four components, including two in the same Text,
// rather than stop at the first. The numbers in the paths count from zero in JSON order, so
// inserting a component shifts the paths checked below.
TEST_F(UiScenes, MistakesAreLoadErrorsWithTheirPath) {
    const std::string errors = Load(R"({"objects": [{"name": "C", "components": [
        {"type": "Canvas", "renderMode": "Sideways"},
        {"type": "Image", "fillMethod": "Diagonal", "sprite": "missing"},
        {"type": "Text", "alignment": 12, "fontSize": "big"},
        {"type": "Button", "targetGraphic": "C/Nowhere"}]}]})");
    EXPECT_NE(errors.find("/objects/0/components/0/renderMode"), std::string::npos) << errors;
    // The message for a wrong name must also list the names that are accepted.
    EXPECT_NE(errors.find("\"Overlay\", \"World\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("/objects/0/components/1/fillMethod"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/objects/0/components/1/sprite"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/objects/0/components/2/alignment"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/objects/0/components/2/fontSize"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/objects/0/components/3/targetGraphic"), std::string::npos) << errors;
}

TEST_F(UiScenes, PicturesComeFromTheSpriteResourcesAtTheirShownSize) {
    // A picture twice as wide as high, shown in a square with and without its proportions.
    Write("sprites/banner.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                                R"(<rect width="100%" height="100%" fill="#00ff00"/></svg>)");
    ASSERT_EQ(Load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Kept", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
                                        {"type": "Image", "sprite": "banner", "preserveAspect": true}]},
        {"name": "Stretched", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
                                             {"type": "Image", "sprite": "banner"}]}]}]})"),
              "");
    world.Tick(0.02);
    DrawList list;
    Renderer::Of(world).Collect(world, nullptr, 1920, 1080, list);
    // An ASSERT, because the loop below indexes both items. They are read in collected order,
    // which follows the tree here: 0 is Kept and 1 is Stretched.
    ASSERT_EQ(list.items().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const DrawItem& it = list.items()[i];
        ASSERT_NE(it.image, nullptr);
        // The start values lie far outside the window, so the first vertex replaces both corners
        // and the result is the bounding box. All items share one vertex array, and firstVertex
        // with vertexCount marks the part that belongs to this item.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (std::uint32_t k = it.firstVertex; k < it.firstVertex + it.vertexCount; ++k) {
            const Vec2 p = list.vertices()[k].position;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            const Vec2 uv = list.vertices()[k].uv;
            EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
        }
        // The 40 x 20 picture has a ratio of 2, so in a 200 x 200 square the width stays 200 and
        // the height drops to 100: y 540 - 50 = 490 to 540 + 50 = 590. Without preserveAspect the
        // picture covers the full square, y 440..640.
        if (i == 0)
            ExpectRect(UiRect::FromMinMax(lo, hi), 860, 490, 1060, 590);  // 200 x 100, centred by the pivot
        else
            ExpectRect(UiRect::FromMinMax(lo, hi), 860, 440, 1060, 640);
    }
    EXPECT_EQ(world.Find("C/Kept")->GetComponent<UiImage>()->sprite.name, "banner");
}

TEST_F(UiScenes, TheDumpShowsTextsButtonsAndThePointer) {
    ASSERT_EQ(Load(kHud), "");
    // A lone 0xFF byte can never occur in valid UTF-8. The JSON library throws when it serialises
    // such a string, so the dump has to replace the byte before storing the text.
    world.Find("HUD/Play/Label")->GetComponent<Text>()->text = "bad \xFF byte";
    // (960, 340) is the centre of the Play button, 200 below the middle of the window. The finger
    // is only queued here, and the Tick that follows has to process it before the dump can show
    // it.
    world.input().QueueFinger(true, false, {960, 340});
    world.Tick(0.02);
    nlohmann::json j = nlohmann::json::object();
    world.Dump(j);
    ASSERT_TRUE(j.contains("ui")) << j.dump();
    const auto& ui = j["ui"];
    EXPECT_EQ(ui["pointer"]["down"], true);
    // Play is reported as the target although the scene makes it non-interactable.
    EXPECT_EQ(ui["pointer"]["target"], "HUD/Play");  // the label's press went to its button
    ASSERT_EQ(ui["texts"].size(), 1u);
    EXPECT_EQ(ui["texts"][0]["path"], "HUD/Play/Label");
    // The bad byte has become U+FFFD, whose UTF-8 form is EF BF BD, while the text around it is
    // unchanged.
    EXPECT_EQ(ui["texts"][0]["text"], "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(ui["buttons"][0]["interactable"], false);
    // Serialising is the step that would throw on broken UTF-8, so it is run once over the whole
    // dump.
    EXPECT_NO_THROW(j.dump());
}

TEST_F(UiScenes, AWorldCanvasDrawsInTheWorldThroughTheCamera) {
    ASSERT_EQ(Load(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "orthographicSize": 240, "aspect": 2}]},
        {"name": "Combo", "position": [100, 50], "rotation": [0, 0, 10], "scale": [0.5, 0.5, 1],
         "components": [{"type": "Canvas", "renderMode": "World", "sortingLayer": 3, "sortingOrder": 7},
                        {"type": "RectTransform", "sizeDelta": [200, 100]}],
         "children": [{"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                          "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]},
                      {"name": "Count", "components": [
                          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                           "sizeDelta": [0, 0]},
                          {"type": "Text", "text": "x3", "fontSize": 60,
                           "alignment": "MiddleCenter"}]}]}]})"),
              "");
    // 1920 / 960 matches the camera's aspect of 2, so world units are equally large on both axes
    // on screen.
    world.input().SetScreenSize(1920, 960);
    world.Tick(0.02);
    Camera* camera = Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    DrawList list;
    Renderer::Of(world).Collect(world, camera, 1920, 960, list);
    ASSERT_EQ(list.items().size(), 2u);
    // Layer and order are set on the canvas alone, and the items of both children have to carry
    // them.
    for (auto& it : list.items()) {
        EXPECT_EQ(it.space, DrawSpace::World);
        EXPECT_EQ(it.layer, 3);
        EXPECT_EQ(it.order, 7);
    }
    EXPECT_LT(list.items()[0].sequence, list.items()[1].sequence);  // the tree's order in one slot
    // The back image spans the canvas: 100 x 50 world units about (100, 50), turned 10 degrees.
    const DrawItem& back = list.items()[0];
    // The average of the corners is the centre of the quad however it is turned, so the 10 degree
    // rotation needs no trigonometry here.
    Vec2 centre{};
    for (std::uint32_t k = back.firstVertex; k < back.firstVertex + back.vertexCount; ++k)
        centre += list.vertices()[k].position;
    centre = centre / static_cast<float>(back.vertexCount);
    EXPECT_NEAR(centre.x, 100, 0.01f);
    EXPECT_NEAR(centre.y, 50, 0.01f);
    // 2 pixels per world unit (960 / 480), half a world unit per canvas unit: 60 units of font
    // are 60 pixels on screen.
    EXPECT_EQ(world.Find("Combo/Count")->GetComponent<Text>()->renderedPixelSize(), 60);
    // The finger hits it through the camera.
    const Vec3 screen = camera->WorldToScreenPoint({100, 50, 0});
    // Back and Count both stretch over the whole canvas. Count comes later in the tree and so lies
    // on top, which is why it is the one hit.
    EXPECT_EQ(UiSystem::Of(world).HitTest(screen.xy()), world.Find("Combo/Count"));
    // A point near the window's corner lies outside the canvas, which covers only about 200 x 100
    // pixels, so nothing may be hit.
    EXPECT_EQ(UiSystem::Of(world).HitTest({5, 5}), nullptr);
}

}  // namespace
