// Sorting and batching: what the renderer hands the backend, call by call.
#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

using namespace eng;

namespace {

// A unit square at `at` in either space.
void Square(DrawList& list, const Image* image, int layer, int order, Vec2 at = {0, 0},
            DrawSpace space = DrawSpace::World, Color color = Color::White()) {
    const Vec2 c[4] = {at, at + Vec2{1, 0}, at + Vec2{1, 1}, at + Vec2{0, 1}};
    list.AddQuad(image, space, layer, order, c, {0, 0}, {1, 1}, color);
}

struct Batching : ::testing::Test {
    Image a, b;
    DrawList list;
    RenderFrame frame;
    // 1920x960 output, camera at the origin showing 20 x 10 units: 96 px per unit.
    CameraView view = CameraView::Make({0, 0}, 0, 5, 2, 1920, 960);
    void Build(const SpriteAtlas* atlas = nullptr, bool camera = true) {
        Renderer::Build(list, camera ? &view : nullptr, Color{0, 0, 0, 1}, 1920, 960, atlas, frame);
    }
    std::vector<const Image*> Images() const {
        std::vector<const Image*> out;
        for (auto& batch : frame.batches) out.push_back(batch.image);
        return out;
    }
};

TEST_F(Batching, NeighboursWithTheSameImageMergeIntoOneCall) {
    for (int i = 0; i < 5; ++i) Square(list, &a, 0, 0, {float(i), 0});
    Square(list, &b, 0, 0);
    Square(list, &b, 0, 0);
    Build();
    ASSERT_EQ(Images(), (std::vector<const Image*>{&a, &b}));
    EXPECT_EQ(frame.batches[0].vertexCount, 30u);
    EXPECT_EQ(frame.batches[1].firstVertex, 30u);
    EXPECT_EQ(frame.batches[1].vertexCount, 12u);
    EXPECT_EQ(frame.items, 7u);
}

TEST_F(Batching, OrderWinsOverBatching) {
    // a b a in draw order must stay three calls: merging the two a's would put b on top.
    Square(list, &a, 0, 0);
    Square(list, &b, 0, 1);
    Square(list, &a, 0, 2);
    Build();
    EXPECT_EQ(Images(), (std::vector<const Image*>{&a, &b, &a}));
}

TEST_F(Batching, SortsBySpaceThenLayerThenOrderThenSubmission) {
    struct Row {
        const Image* image;
        int layer, order;
        DrawSpace space;
    };
    Image c, d, e, f;
    // Submitted in an order unlike the drawn one.
    const Row rows[] = {{&f, -5, 0, DrawSpace::Screen},  // the UI always comes last
                        {&d, 1, -3, DrawSpace::World},  {&b, 0, 7, DrawSpace::World},
                        {&a, 0, 2, DrawSpace::World},   {&e, 1, 10, DrawSpace::World},
                        {&c, 0, 7, DrawSpace::World}};  // same layer and order as b: after it
    for (const Row& r : rows) Square(list, r.image, r.layer, r.order, {0, 0}, r.space);
    Build();
    EXPECT_EQ(Images(), (std::vector<const Image*>{&a, &b, &c, &d, &e, &f}));
    EXPECT_TRUE(frame.batches[4].clipToCamera);
    EXPECT_FALSE(frame.batches[5].clipToCamera);
}

TEST_F(Batching, SameImageInBothSpacesStaysTwoCalls) {
    Square(list, &a, 0, 0, {0, 0}, DrawSpace::World);
    Square(list, &a, 0, 0, {0, 0}, DrawSpace::Screen);
    Build();
    ASSERT_EQ(frame.batches.size(), 2u);
    EXPECT_NE(frame.batches[0].clipToCamera, frame.batches[1].clipToCamera);
}

TEST_F(Batching, VerticesLandInOutputPixelsFromTheTopLeft) {
    Square(list, &a, 0, 0, {1, 1}, DrawSpace::World, {1, 0.5f, 0, 0.25f});
    Square(list, &a, 0, 0, {10, 20}, DrawSpace::Screen);
    Build();
    ASSERT_EQ(frame.vertices.size(), 12u);
    const RenderVertex& w = frame.vertices[0];  // world (1, 1): right of and above the centre
    EXPECT_FLOAT_EQ(w.x, 960 + 96);
    EXPECT_FLOAT_EQ(w.y, 480 - 96);
    EXPECT_EQ(w.r, 255);
    EXPECT_EQ(w.g, 128);
    EXPECT_EQ(w.b, 0);
    EXPECT_EQ(w.a, 64);
    EXPECT_FLOAT_EQ(w.v, 1.0f) << "v turned to SDL's top-down rows: the bottom of the image";
    const RenderVertex& s = frame.vertices[6];  // screen (10, 20) from the bottom left
    EXPECT_FLOAT_EQ(s.x, 10);
    EXPECT_FLOAT_EQ(s.y, 960 - 20);
    EXPECT_FLOAT_EQ(frame.vertices[8].v, 0.0f) << "top right corner samples the top row";
}

TEST_F(Batching, WithoutACameraOnlyTheScreenIsDrawn) {
    Square(list, &a, 0, 0, {0, 0}, DrawSpace::World);
    Square(list, &b, 0, 0, {0, 0}, DrawSpace::Screen);
    Build(nullptr, false);
    EXPECT_EQ(Images(), (std::vector<const Image*>{&b}));
    EXPECT_FALSE(frame.hasCamera);
}

TEST_F(Batching, FlatColourJoinsAPrecedingAtlasPageThroughItsWhiteTexel) {
    SpriteAtlas atlas;
    std::string err;
    auto sprite = Sprite::FromSvg("s", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">
        <rect width="2" height="2" fill="#ff0000"/></svg>)",
                                  err);
    ASSERT_TRUE(sprite) << err;
    const SpriteRegion region = atlas.Get(*sprite, 20, 20);
    ASSERT_TRUE(atlas.IsPage(region.image));
    Square(list, region.image, 0, 0);
    Square(list, nullptr, 0, 1);  // flat colour on top of the sprite
    Square(list, region.image, 0, 2);
    Square(list, nullptr, 0, 0, {0, 0}, DrawSpace::Screen);  // different space: its own call
    Build(&atlas);
    ASSERT_EQ(frame.batches.size(), 2u);
    EXPECT_EQ(frame.batches[0].image, region.image);
    EXPECT_EQ(frame.batches[0].vertexCount, 18u);
    EXPECT_EQ(frame.batches[1].image, nullptr);
    const Vec2 white = atlas.WhiteUv();
    EXPECT_FLOAT_EQ(frame.vertices[6].u, white.x);
    EXPECT_FLOAT_EQ(frame.vertices[6].v, 1.0f - white.y);
    // The texel really is white and opaque.
    const int px = static_cast<int>(white.x * SpriteAtlas::kPageSize);
    const int py = static_cast<int>((1.0f - white.y) * SpriteAtlas::kPageSize);
    const std::uint8_t* t = region.image->rgba.data() + (py * SpriteAtlas::kPageSize + px) * 4;
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2], t[3]}), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(Batching, FlatColourOnItsOwnIsOpaqueOnlyWhereEveryVertexIs) {
    // Opaque flat colour is drawn without blending; one translucent corner spoils that, and a
    // picture is never taken for opaque.
    Square(list, nullptr, 0, 0, {0, 0}, DrawSpace::World, {0.2f, 0.4f, 0.8f, 1});
    Square(list, nullptr, 0, 1, {1, 0}, DrawSpace::World, {1, 1, 1, 1});
    Square(list, &a, 0, 2);
    Square(list, nullptr, 0, 3, {2, 0}, DrawSpace::World, {1, 1, 1, 1});
    Square(list, nullptr, 0, 4, {3, 0}, DrawSpace::World, {1, 1, 1, 0.99f});
    Build();
    ASSERT_EQ(Images(), (std::vector<const Image*>{nullptr, &a, nullptr}));
    EXPECT_TRUE(frame.batches[0].opaque);
    EXPECT_EQ(frame.batches[0].vertexCount, 12u);
    EXPECT_FALSE(frame.batches[1].opaque);
    EXPECT_FALSE(frame.batches[2].opaque) << "its second square lets the picture show through";
}

// A unit square of a picture's opaque core.
void Core(DrawList& list, const Image* image, int order, Vec2 at, Color color = Color::White()) {
    const Vec2 c[4] = {at, at + Vec2{1, 0}, at + Vec2{1, 1}, at + Vec2{0, 1}};
    const DrawVertex v[6] = {{c[0], {0, 0}, color}, {c[1], {1, 0}, color}, {c[2], {1, 1}, color},
                             {c[0], {0, 0}, color}, {c[2], {1, 1}, color}, {c[3], {0, 1}, color}};
    list.AddTriangles(image, DrawSpace::World, 0, order, v, 6, true);
}

TEST_F(Batching, SolidCoresGoUnblendedInTheirPlaceUnlessFaded) {
    // In draw order: a core, a soft edge of the same picture (never merged into the unblended
    // call), a second core (not merged into the blending one before it), a faded core (blends).
    Core(list, &a, 0, {0, 0});
    Core(list, &a, 1, {1, 0});
    Square(list, &a, 0, 2, {2, 0});
    Core(list, &a, 3, {3, 0});
    Core(list, &a, 4, {4, 0}, {1, 1, 1, 0.5f});
    Build();
    ASSERT_EQ(frame.batches.size(), 4u);
    EXPECT_EQ(Images(), (std::vector<const Image*>(4, &a)));
    EXPECT_TRUE(frame.batches[0].opaque);
    EXPECT_EQ(frame.batches[0].vertexCount, 12u);
    EXPECT_FALSE(frame.batches[1].opaque);
    EXPECT_TRUE(frame.batches[2].opaque);
    EXPECT_FALSE(frame.batches[3].opaque) << "a fading sprite lets what is behind show";
    // The order of the squares on screen is the order they were submitted in.
    float x = -1e9f;
    for (const RenderBatch& b : frame.batches) {
        EXPECT_GT(frame.vertices[b.firstVertex].x, x);
        x = frame.vertices[b.firstVertex].x;
    }
}

TEST_F(Batching, LetterboxedPictureIsTheClipRectangle) {
    view = CameraView::Make({0, 0}, 0, 5, 2, 1920, 1080);
    Renderer::Build(list, &view, Color{}, 1920, 1080, nullptr, frame);
    EXPECT_EQ(frame.viewX, 0);
    EXPECT_EQ(frame.viewY, 60);
    EXPECT_EQ(frame.viewW, 1920);
    EXPECT_EQ(frame.viewH, 960);
}

// A drawable that submits one square with its own image and order.
struct Probe : Drawable {
    Image* image = nullptr;
    int order = 0;
    void Submit(DrawList& list, const Camera*) override { Square(list, image, 0, order); }
};

TEST(RendererCollect, EqualOrdersDrawInCreationOrderEvenAfterOthersAreDestroyed) {
    World world;
    Image images[4];
    std::vector<Object*> objects;
    for (int i = 0; i < 4; ++i) {
        Object* o = world.CreateObject("P" + std::to_string(i));
        o->AddComponent<Probe>()->image = &images[i];
        objects.push_back(o);
    }
    world.CreateObject("Camera")->AddComponent<Camera>();
    // Destroying the first moves the last into its registry slot; drawing must not follow that.
    world.Destroy(objects[0]);
    world.Tick(0.02);
    Renderer& r = Renderer::Of(world);
    DrawList list;
    r.Collect(world, Camera::Main(world), 1920, 960, list);
    RenderFrame frame;
    const CameraView view = Camera::Main(world)->renderView();
    Renderer::Build(list, &view, {}, 1920, 960, nullptr, frame);
    ASSERT_EQ(frame.batches.size(), 3u);
    EXPECT_EQ(frame.batches[0].image, &images[1]);
    EXPECT_EQ(frame.batches[1].image, &images[2]);
    EXPECT_EQ(frame.batches[2].image, &images[3]);
}

TEST(RendererCollect, DisabledAndInactiveDrawablesSubmitNothing) {
    World world;
    Image image;
    Probe* shown = world.CreateObject("A")->AddComponent<Probe>();
    Probe* off = world.CreateObject("B")->AddComponent<Probe>();
    Probe* hidden = world.CreateObject("C")->AddComponent<Probe>();
    shown->image = off->image = hidden->image = &image;
    off->SetEnabled(false);
    hidden->object().SetActive(false);
    DrawList list;
    Renderer::Of(world).Collect(world, nullptr, 100, 100, list);
    EXPECT_EQ(list.items().size(), 1u);
}

}  // namespace
