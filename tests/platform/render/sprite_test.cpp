// Sprites: loading by name, sizes, and the atlas that rasterises each size step once.
#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteRenderer.h"
#include "support/content_folder.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A plain rectangle picture of w x h units.
std::string Rect(int w, int h, const char* fill = "#3366cc") {
    // The viewBox matches the width and height, so one unit of the picture is one unit of its
    // natural size, and the fill covers the whole area, which lets a test read any inner pixel for
    // the colour.
    const std::string W = std::to_string(w), H = std::to_string(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H +
           "\" viewBox=\"0 0 " + W + " " + H + "\"><rect width=\"" + W + "\" height=\"" + H + "\" fill=\"" +
           fill + "\"/></svg>";
}

// The caller owns the sprite and must keep it while an atlas or renderer uses it by reference or
// pointer. The check is an EXPECT because gtest's ASSERT macros return nothing and cannot be used
// in a function that returns a value.
std::unique_ptr<Sprite> Svg(const std::string& text, const char* name = "s") {
    std::string err;
    auto s = Sprite::FromSvg(name, text, err);
    EXPECT_TRUE(s) << err;
    return s;
}

TEST(SvgSize, FromWidthHeightElseViewBox) {
    struct Row {
        const char* root;
        bool ok;
        Vec2 size;
    };
    // Plain numbers and px are accepted, with either kind of quote. A percentage has no size of
    // its own, so the viewBox decides; its third and fourth numbers are the size, so "-5,-5, 8,2"
    // gives 8 x 2. With mm and no viewBox there is nothing to fall back on, and the read fails.
    const Row rows[] = {{R"(<svg width="20" height="10">)", true, {20, 10}},
                        {R"(<svg width="12.5px" height='4px'>)", true, {12.5f, 4}},
                        {R"(<svg viewBox="0 0 30 60">)", true, {30, 60}},
                        {R"(<svg viewBox="-5,-5, 8,2">)", true, {8, 2}},
                        {R"(<svg width="50%" height="50%" viewBox="0 0 6 3">)", true, {6, 3}},
                        {R"(<svg width="10mm" height="5mm">)", false, {}},
                        {R"(<svg>)", false, {}},
                        {R"(<html>)", false, {}}};
    for (const Row& r : rows) {
        // The size is compared for successful rows only, so the test promises nothing about its
        // value after a failure.
        Vec2 size;
        EXPECT_EQ(ReadSvgSize(std::string(r.root) + "</svg>", size), r.ok) << r.root;
        if (r.ok) {
            EXPECT_FLOAT_EQ(size.x, r.size.x) << r.root;
            EXPECT_FLOAT_EQ(size.y, r.size.y) << r.root;
        }
    }
}

TEST(SpriteAtlas, StepsRoundUpAndStayCloseToTheShownSize) {
    int previous = 0;
    // Sizes grow by 7% a time, which samples small and large ones evenly. The walk ends at 1900
    // because a capped step can be smaller than the size asked for; the cap is checked separately
    // below.
    for (float px = 0.5f; px < 1900; px *= 1.07f) {
        const int step = SpriteAtlas::StepSize(px);
        EXPECT_GE(step, px) << "never rasterised smaller than shown";
        // The closeness limit is tested above 32 px only. For 100 px the step is 108, within the
        // allowed 100 * 1.1 + 1 = 111.
        if (px > 32) {
            EXPECT_LE(step, px * 1.1f + 1) << px;
        }
        EXPECT_GE(step, previous) << "monotonic";
        previous = step;
    }
    EXPECT_EQ(SpriteAtlas::StepSize(100000), SpriteAtlas::kMaxRaster);
}

TEST(SpriteAtlas, SameSizeReusesTheRasterANewSizeMakesAnother) {
    auto sprite = Svg(Rect(4, 2));
    SpriteAtlas atlas;
    // The counter belongs to the Sprite class and not to this atlas, so other tests may have
    // raised it already; the checks compare with this starting value.
    const auto before = Sprite::rasterisations();
    const SpriteRegion first = atlas.Get(*sprite, 100, 50);
    EXPECT_EQ(Sprite::rasterisations(), before + 1);
    EXPECT_EQ(first.width, SpriteAtlas::StepSize(100));
    // The picture is twice as wide as high, so the height is half the step, rounded up: (108 + 1)
    // / 2 = 54.
    EXPECT_EQ(first.height, (SpriteAtlas::StepSize(100) + 1) / 2);
    // Shown a little smaller or larger within the same step: the same raster.
    for (float w : {100.0f, 99.0f, 107.0f}) {  // all within the step of 108 px
        const SpriteRegion again = atlas.Get(*sprite, w, w / 2);
        EXPECT_EQ(again.image, first.image);
        EXPECT_EQ(again.uv0, first.uv0);
    }
    EXPECT_EQ(Sprite::rasterisations(), before + 1);
    // The window grew: twice the size is a new raster, and the old one is still there.
    const SpriteRegion bigger = atlas.Get(*sprite, 200, 100);
    EXPECT_EQ(Sprite::rasterisations(), before + 2);
    EXPECT_EQ(bigger.width, SpriteAtlas::StepSize(200));
    // Both rasters may lie on the same page image, so it is the uv position that tells them apart.
    EXPECT_NE(bigger.uv0, first.uv0);
    EXPECT_EQ(atlas.rasterCount(), 2u);
    // Non-uniform scale: the larger density decides.
    const SpriteRegion stretched = atlas.Get(*sprite, 100, 100);
    // The 4 x 2 picture at 100 x 100 needs 25 pixels a unit across and 50 up. Taking 50 gives a
    // raster for 200 x 100, which already exists from the step before, so the count does not rise.
    EXPECT_EQ(stretched.width, SpriteAtlas::StepSize(200));
    EXPECT_EQ(Sprite::rasterisations(), before + 2);
}

TEST(SpriteAtlas, ManySpritesShareOnePageAndRastersLandWhereTheUvSays) {
    SpriteAtlas atlas;
    std::vector<std::unique_ptr<Sprite>> sprites;
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00"};
    std::vector<SpriteRegion> regions;
    for (int i = 0; i < 60; ++i) {
        sprites.push_back(Svg(Rect(1, 1, colours[i % 4])));
        // The regions are kept and read after all 60 sprites are placed, so a later raster that
        // overwrote or moved an earlier one would show up as a wrong colour.
        regions.push_back(atlas.Get(*sprites.back(), 40 + i, 40 + i));
    }
    EXPECT_EQ(atlas.pageCount(), 1u);
    for (int i = 0; i < 60; ++i) {
        // This has to hold before the texel is looked up, since the index below assumes an image
        // kPageSize wide.
        ASSERT_EQ(regions[i].image, regions[0].image);
        // The centre texel of each region has its sprite's colour.
        const float u = (regions[i].uv0.x + regions[i].uv1.x) / 2,
                    v = (regions[i].uv0.y + regions[i].uv1.y) / 2;
        const int x = static_cast<int>(u * SpriteAtlas::kPageSize);
        // v runs from the bottom of the page while the pixel rows are stored from the top, hence 1
        // - v. Each texel takes four bytes, red first.
        const int y = static_cast<int>((1 - v) * SpriteAtlas::kPageSize);
        const std::uint8_t* p = regions[i].image->rgba.data() + (y * SpriteAtlas::kPageSize + x) * 4;
        const int want[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
        EXPECT_EQ(p[0], want[i % 4][0]) << i;
        EXPECT_EQ(p[1], want[i % 4][1]) << i;
        EXPECT_EQ(p[2], want[i % 4][2]) << i;
        EXPECT_EQ(p[3], 255) << i;
    }
}

TEST(SpriteAtlas, IdleRastersMakeRoomWhenThePagesAreFull) {
    SpriteAtlas atlas;
    // Rasters of 940 px: four to a page.
    const float px = 930;
    ASSERT_EQ(SpriteAtlas::StepSize(px), 940);
    std::vector<std::unique_ptr<Sprite>> sprites;
    // Two more sprites than the pages can hold: one for the overflow now, and one that stays
    // undrawn until the others have gone idle. They are separate sprites because the same one at
    // the same size would share a raster.
    for (int i = 0; i < 4 * SpriteAtlas::kMaxPages + 2; ++i) sprites.push_back(Svg(Rect(1, 1)));
    for (int i = 0; i < 4 * SpriteAtlas::kMaxPages; ++i) atlas.Get(*sprites[i], px, px);
    EXPECT_EQ(atlas.pageCount(), static_cast<std::size_t>(SpriteAtlas::kMaxPages));
    // Full and nothing idle: the next one still draws, from an image of its own.
    const SpriteRegion overflow = atlas.Get(*sprites[4 * SpriteAtlas::kMaxPages], px, px);
    ASSERT_TRUE(overflow);
    EXPECT_FALSE(atlas.IsPage(overflow.image));
    // All rasters were used in this very frame, so a repack could have freed nothing.
    EXPECT_EQ(atlas.repacks(), 0u);
    // Later only the first sprite is shown; the others go idle.
    for (std::uint32_t f = 0; f <= SpriteAtlas::kIdleFrames + 1; ++f) {
        // The loop passes kIdleFrames + 2 frames, enough to take the unused rasters over the idle
        // limit. Asking for the first sprite in each of them is what keeps its raster live.
        atlas.NextFrame();
        atlas.Get(*sprites[0], px, px);
    }
    const SpriteRegion fresh = atlas.Get(*sprites.back(), px, px);
    EXPECT_EQ(atlas.repacks(), 1u);
    EXPECT_TRUE(atlas.IsPage(fresh.image)) << "placed on a page after the repack";
    EXPECT_EQ(atlas.rasterCount(), 2u) << "only the live raster and the new one are kept";
    // The region has to be asked for again: the repack moved this raster, so one obtained earlier
    // no longer says where it is.
    const SpriteRegion kept = atlas.Get(*sprites[0], px, px);
    EXPECT_TRUE(atlas.IsPage(kept.image)) << "the live raster moved to the new pages";
    EXPECT_EQ(kept.image, fresh.image);
    EXPECT_EQ(atlas.pageCount(), 1u);
}

TEST(SpriteAtlas, AZoomSpreadsNewRastersOverFramesUsingNearbySizesMeanwhile) {
    SpriteAtlas atlas;
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < SpriteAtlas::kRastersPerFrame + 8; ++i) sprites.push_back(Svg(Rect(1, 1)));
    // With no raster of any size to stand in, a new sprite cannot wait for a later frame, so the
    // budget does not hold these back although there are eight more than it allows.
    for (auto& s : sprites) atlas.Get(*s, 100, 100);  // new sprites: all drawn at once
    EXPECT_EQ(atlas.rasterCount(), sprites.size());
    atlas.NextFrame();
    // The camera zooms: everything wants the next size up.
    const auto before = Sprite::rasterisations();
    int standIns = 0;
    for (auto& s : sprites) {
        const SpriteRegion r = atlas.Get(*s, 112, 112);
        ASSERT_TRUE(r);
        if (r.width == SpriteAtlas::StepSize(100)) ++standIns;
    }
    EXPECT_EQ(Sprite::rasterisations(), before + SpriteAtlas::kRastersPerFrame);
    EXPECT_EQ(standIns, 8) << "over the budget the old size stands in";
    // A new frame brings a new budget, which covers the eight left over. In the end each sprite
    // has been drawn once more, not twice.
    atlas.NextFrame();
    for (auto& s : sprites) EXPECT_EQ(atlas.Get(*s, 112, 112).width, SpriteAtlas::StepSize(112));
    EXPECT_EQ(Sprite::rasterisations(), before + sprites.size());
}

TEST(SpriteAtlas, HugeSizesAreCappedAndStillFitOnAPage) {
    SpriteAtlas atlas;
    auto sprite = Svg(Rect(4, 1));
    const SpriteRegion r = atlas.Get(*sprite, 50000, 12500);
    ASSERT_TRUE(r);
    // The cap applies to the longer side and the other follows it, so the 4 to 1 shape is kept
    // rather than both sides being cut to the same length.
    EXPECT_EQ(r.width, SpriteAtlas::kMaxRaster);
    EXPECT_EQ(r.height, SpriteAtlas::kMaxRaster / 4);
    EXPECT_TRUE(atlas.IsPage(r.image));
    EXPECT_NEAR(r.uv1.x - r.uv0.x, float(SpriteAtlas::kMaxRaster) / SpriteAtlas::kPageSize, 1e-6f);
}

// Sprites as resources: files under sprites/, names in scene settings.
class SpriteFiles : public testsupport::ContentTest {
protected:
    // The scene list makes "main" scene 0, so LoadScene(0) in the tests below reads the
    // scenes/main.json that they write.
    void SetUp() override {
        fs::create_directories(root / "sprites/sub");
        fs::create_directories(root / "scenes");
        Write("scenes/build.json", R"({"scenes": ["main"]})");
    }
    // Resources holds a plain pointer to the world that owns it. The world is on the heap, so its
    // address stays the same when the unique_ptr is returned.
    std::unique_ptr<World> MakeWorld() {
        auto w = std::make_unique<World>();
        w->SetResources(std::make_unique<Resources>(root, w.get()));
        return w;
    }
};

TEST_F(SpriteFiles, SvgAndPngLoadByNameWithTheirNaturalSize) {
    // The file lies in a subfolder but is asked for as "shield": neither the folder nor the
    // extension is part of a sprite's name.
    Write("sprites/sub/shield.svg", Rect(3, 4));
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any machine. PNG is
    // lossless, so the green value 200 must come back exactly.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 7, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, (root / "sprites/gem.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    auto w = MakeWorld();
    std::string err;
    const Sprite* shield = w->resources().Get<Sprite>("shield", &err);
    ASSERT_TRUE(shield) << err;
    EXPECT_TRUE(shield->isVector());
    EXPECT_EQ(shield->size(), (Vec2{3, 4}));
    const Sprite* gem = w->resources().Get<Sprite>("gem", &err);
    ASSERT_TRUE(gem) << err;
    EXPECT_FALSE(gem->isVector());
    EXPECT_EQ(gem->size(), (Vec2{5, 7}));
    Image pixels;
    ASSERT_TRUE(gem->Rasterise(64, 64, pixels));
    EXPECT_EQ(pixels.width, 5) << "a bitmap keeps its own pixels";
    EXPECT_EQ(pixels.rgba[1], 200);
}

// Content that passed the launch check: a picture's file is read when it is first asked about,
// and gives what an eager load gives; one that has gone by then draws nothing and says so once.
TEST_F(SpriteFiles, CheckedContentReadsEachPictureWhenFirstAskedAbout) {
    Write("sprites/shield.svg", Rect(3, 4, "#aa2211"));
    Write("sprites/gone.svg", Rect(2, 2));
    auto eager = MakeWorld();
    auto later = MakeWorld();
    // Registering with true puts off reading the files for this world alone, and has to come
    // before the first Get. The other world keeps the eager default.
    Sprite::RegisterKind(later->resources(), true);
    std::string err;
    const Sprite* now = eager->resources().Get<Sprite>("shield", &err);
    ASSERT_TRUE(now) << err;
    const Sprite* shield = later->resources().Get<Sprite>("shield", &err);
    const Sprite* gone = later->resources().Get<Sprite>("gone", &err);
    ASSERT_TRUE(shield && gone) << err;
    const std::uint64_t drawn = Sprite::rasterisations();
    fs::remove(root / "sprites/gone.svg");
    // The shield was named while its file held a 3 x 4 picture. Getting 6 x 8 below proves that
    // the file was read at the first question and not at Get.
    Write("sprites/shield.svg", Rect(6, 8, "#aa2211"));  // read when asked, not when named
    EXPECT_EQ(Sprite::rasterisations(), drawn) << "naming a picture draws nothing";
    EXPECT_TRUE(shield->isVector());
    EXPECT_EQ(shield->size(), (Vec2{6, 8}));
    Image a, b;
    ASSERT_TRUE(shield->Rasterise(12, 16, a));
    ASSERT_TRUE(Svg(Rect(6, 8, "#aa2211"))->Rasterise(12, 16, b));
    EXPECT_EQ(a.rgba, b.rgba);

    int errors = 0;
    // The sink refers to a local counter, so it must be removed before the test returns. Between
    // here and the reset there are only EXPECTs, since a failing ASSERT would return early and
    // leave the sink behind.
    Log::SetSink([&](LogLevel l, std::string_view line) {
        errors += l == LogLevel::Error && line.find("gone.svg") != std::string_view::npos;
    });
    Image none;
    EXPECT_FALSE(gone->Rasterise(8, 8, none));
    EXPECT_FALSE(gone->Rasterise(8, 8, none));
    // A picture that cannot be read still has a size, 1 x 1, so layout code gets no zero. Asking
    // for it must not log a second error either.
    EXPECT_EQ(gone->size(), (Vec2{1, 1}));
    Log::SetSink(nullptr);
    EXPECT_EQ(errors, 1);
}

TEST_F(SpriteFiles, SceneSettingsNameSpritesAndMissingOrBrokenOnesAreLoadErrors) {
    Write("sprites/ok.svg", Rect(2, 2));
    Write("sprites/nosize.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/></svg>");
    Write("scenes/main.json", R"({"objects": [
        {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "ok", "sortingOrder": 3, "flipX": true}]},
        {"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "nothere"}]},
        {"name": "C", "components": [{"type": "SpriteRenderer", "sprite": "nosize"}]}]})");
    auto w = MakeWorld();
    std::vector<LoadError> errors;
    w->scenes().LoadScene(0, &errors);
    const std::string all = testsupport::ErrorText(errors);
    // Errors name their place by JSON path, with objects counted from 0, so "B" is object 1. Both
    // bad sprites are reported in one load, and the count of two shows that "A" added none.
    EXPECT_NE(all.find("/objects/1/components/0/sprite"), std::string::npos) << all;
    EXPECT_NE(all.find("nothere"), std::string::npos) << all;
    EXPECT_NE(all.find("/objects/2/components/0/sprite"), std::string::npos) << all;
    EXPECT_NE(all.find("width and height"), std::string::npos) << all;
    EXPECT_EQ(errors.size(), 2u) << all;
}

TEST_F(SpriteFiles, ARendererFromASceneKeepsItsSettings) {
    Write("sprites/ok.svg", Rect(2, 2));
    Write("scenes/main.json", R"({"objects": [
        {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "ok", "sortingLayer": 2,
          "sortingOrder": 3, "flipX": true, "color": "#ff000080", "materialColor": [1, 1, 1, 0.5],
          "size": [4, 1], "pivot": [0, 0]}]}]})");
    auto w = MakeWorld();
    std::vector<LoadError> errors;
    ASSERT_TRUE(w->scenes().LoadScene(0, &errors));
    auto* r = w->Find("A")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(r && r->sprite);
    EXPECT_EQ(r->sprite->name(), "ok");
    EXPECT_EQ(r->sortingLayer, 2);
    EXPECT_EQ(r->sortingOrder, 3);
    EXPECT_TRUE(r->flipX);
    // The colour's last two digits are its alpha: 0x80 is 128 / 255 = 0.502, hence the wide
    // tolerance.
    EXPECT_NEAR(r->color.a, 0.5f, 0.01f);
    EXPECT_EQ(r->DrawnSize(), (Vec2{4, 1}));
    w->Find("A")->transform().SetPosition({10, 20, 0});
    Vec2 c[4];
    ASSERT_TRUE(r->WorldCorners(c));
    EXPECT_EQ(c[0], (Vec2{10, 20})) << "pivot at the bottom left";
    // The corners run from the bottom left through the bottom right, so c[2] is the top right: (10
    // + 4, 20 + 1). The scene's size of 4 x 1 replaces the picture's own 2 x 2, and flipX does not
    // reorder the corners.
    EXPECT_EQ(c[2], (Vec2{14, 21}));
}

TEST(SpriteCorners, FollowRotationScaleAndMirroring) {
    World world;
    auto sprite = Svg(Rect(2, 1));
    Object* parent = world.CreateObject("Body");
    Object* o = world.CreateObject("Arm", parent);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite.get());
    struct Row {
        Vec3 parentEuler, scale;
        Vec2 bottomRight;  // world position of the unflipped picture's bottom right corner
        const char* what;
    };
    // With the pivot in the middle, the 2 x 1 picture has its bottom right corner at (1, -0.5). A
    // quarter turn takes (x, y) to (-y, x), giving (0.5, 1); a half turn about y negates x; a
    // scale of -2 gives x = -2.
    const Row rows[] = {{{0, 0, 0}, {1, 1, 1}, {1, -0.5f}, "plain"},
                        {{0, 0, 90}, {1, 1, 1}, {0.5f, 1}, "quarter turn"},
                        {{0, 180, 0}, {1, 1, 1}, {-1, -0.5f}, "facing left (half turn about y)"},
                        {{0, 0, 0}, {-2, 1, 1}, {-2, -0.5f}, "negative scale"}};
    for (const Row& row : rows) {
        // The rotation is on the parent and the scale on the child, so the corners must use the
        // whole chain of transforms. Both are set for each row, so nothing carries over.
        parent->transform().SetEulerAngles(row.parentEuler);
        o->transform().SetLocalScale(row.scale);
        Vec2 c[4];
        ASSERT_TRUE(r->WorldCorners(c));
        EXPECT_NEAR(c[1].x, row.bottomRight.x, 1e-5f) << row.what;
        EXPECT_NEAR(c[1].y, row.bottomRight.y, 1e-5f) << row.what;
    }
}

}  // namespace
