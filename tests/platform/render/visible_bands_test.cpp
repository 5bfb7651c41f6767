// Drawing only the bands of a picture that show: the bands hold every pixel that filtering can
// bring onto the screen, skip the clear margins, and a sprite maps them back onto its own
// rectangle (mirrored with the picture) so the picture lands where its whole quad would put it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/World.h"
#include "platform/render/AlphaScan.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

using namespace eng;

namespace {

Image Picture(int w, int h, const std::function<std::uint8_t(int, int)>& alpha) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 200);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = alpha(x, y);
    return img;
}

bool InBand(const std::vector<AlphaBand>& bands, int x, int y) {
    return std::any_of(bands.begin(), bands.end(), [&](const AlphaBand& b) {
        return x >= b.rect.x0 && x < b.rect.x1 && y >= b.rect.y0 && y < b.rect.y1;
    });
}

struct BandCase {
    std::string name;
    int w, h;
    std::function<std::uint8_t(int, int)> alpha;
    std::size_t bands;  // expected count
    double maxShare;    // of the image's area the bands may cover
};

class Bands : public ::testing::TestWithParam<BandCase> {};

TEST_P(Bands, HoldEveryPixelFilteringReachesAndLittleElse) {
    const BandCase& c = GetParam();
    const Image img = Picture(c.w, c.h, c.alpha);
    const std::vector<AlphaBand> bands = VisibleBands(img);
    EXPECT_EQ(bands.size(), c.bands);
    long area = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const PixelRect& r = bands[i].rect;
        EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= c.w && r.y1 <= c.h && !r.empty()) << i;
        if (i > 0) {
            EXPECT_GE(r.y0, bands[i - 1].rect.y1) << "bands overlap: a pixel would blend twice";
        }
        area += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
    }
    EXPECT_LE(static_cast<double>(area), c.maxShare * c.w * c.h);
    // A bilinear read reaches one pixel each way: every pixel next to a visible one is drawn.
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (c.alpha(x, y) == 0) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = std::clamp(x + dx, 0, c.w - 1), py = std::clamp(y + dy, 0, c.h - 1);
                    ASSERT_TRUE(InBand(bands, px, py)) << c.name << ": " << px << "," << py;
                }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Bands,
    ::testing::Values(
        BandCase{"clear", 40, 40, [](int, int) { return 0; }, 0, 0},
        BandCase{"solid", 100, 100, [](int, int) { return 255; }, 1, 1.0},
        // Small pictures get one band: their visible bounds.
        BandCase{"dot", 20, 20, [](int x, int y) { return x == 9 && y == 12 ? 255 : 0; }, 1, 10.0 / 400},
        // Hills: clear sky above a slope; the sky's bands go, the slope's narrow towards the top.
        BandCase{"hills", 400, 120, [](int x, int y) { return y > 60 + x / 10 ? 255 : 0; }, 4, 0.55},
        // A thin soft line across the middle: one band, a few rows high.
        BandCase{"line", 300, 100, [](int, int y) { return y == 50 ? 128 : 0; }, 1, 0.2},
        // Two blobs far apart in height: the rows between them are skipped.
        BandCase{"blobs", 64, 200,
                 [](int x, int y) { return (y < 10 || y > 190) && x > 20 && x < 40 ? 255 : 0; }, 2, 0.1}),
    [](const auto& info) { return info.param.name; });

struct CoreCase {
    std::string name;
    int w, h;
    std::function<std::uint8_t(int, int)> alpha;
    double minSolidShare;  // of the opaque pixels, the part the cores must cover
};

class Cores : public ::testing::TestWithParam<CoreCase> {};

TEST_P(Cores, CoverTheBandsExactlyAndReadOnlyOpaquePixels) {
    const CoreCase& c = GetParam();
    const Image img = Picture(c.w, c.h, c.alpha);
    const std::vector<AlphaBand> bands = VisibleBands(img);
    const std::vector<AlphaBand> split = SplitSolidCores(img, bands, 1024);
    // Each pixel is in as many pieces as bands: none lost, none drawn twice.
    long opaque = 0, solid = 0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int inBands = 0, inPieces = 0;
            bool inSolid = false;
            for (const AlphaBand& b : bands) inBands += InBand({b}, x, y);
            for (const AlphaBand& b : split) {
                const bool in = InBand({b}, x, y);
                inPieces += in;
                inSolid = inSolid || (in && b.solid);
            }
            ASSERT_EQ(inPieces, inBands) << c.name << ": " << x << "," << y;
            opaque += c.alpha(x, y) == 255;
            solid += inSolid;
            if (!inSolid) continue;
            // A bilinear read in a solid piece reaches one pixel each way (the edge repeats).
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    ASSERT_EQ(c.alpha(std::clamp(x + dx, 0, c.w - 1), std::clamp(y + dy, 0, c.h - 1)), 255)
                        << c.name << ": " << x << "," << y;
        }
    EXPECT_GE(static_cast<double>(solid), c.minSolidShare * static_cast<double>(opaque)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Cores,
    ::testing::Values(
        CoreCase{"clear", 40, 40, [](int, int) { return 0; }, 0},
        // Opaque to its edges: all of it is core.
        CoreCase{"solid", 100, 100, [](int, int) { return 255; }, 1.0},
        // A soft rim a pixel wide round an opaque middle: one tall band, whose slices at the
        // soft top and bottom stay soft.
        CoreCase{"rimmed", 120, 90,
                 [](int x, int y) { return x == 0 || y == 0 || x == 119 || y == 89 ? 128 : 255; }, 0.7},
        // Hills: the slope's bands keep their soft top rows and the edge of the slope.
        CoreCase{"hills", 400, 120, [](int x, int y) { return y > 60 + x / 10 ? 255 : 0; }, 0.5},
        // Almost opaque is not opaque: blending 254 differs from overwriting.
        CoreCase{"nearly", 100, 100, [](int, int) { return 254; }, 0},
        // Too small to be worth a call of its own.
        CoreCase{"small", 30, 30, [](int, int) { return 255; }, 0},
        // A hole in the middle splits no band in two; the cores stay off it.
        CoreCase{"holed", 200, 100,
                 [](int x, int y) { return x > 90 && x < 110 && y > 40 && y < 60 ? 0 : 255; }, 0.6}),
    [](const auto& info) { return info.param.name; });

// A device that asks for bands, drawing nothing.
struct BandDevice : RenderDevice {
    void OutputSize(int& w, int& h) override { w = 1920, h = 960; }
    void Render(const RenderFrame&) override {}
    bool DrawsEveryFrame() const override { return false; }
    bool DrawsVisibleBands() const override { return true; }
};

// A 40 x 20 unit picture with only its left quarter painted.
std::unique_ptr<Sprite> LeftQuarter() {
    std::string err;
    auto s = Sprite::FromSvg("left",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                             "<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#804020\"/></svg>",
                             err);
    EXPECT_TRUE(s) << err;
    return s;
}

struct SpriteBands : ::testing::Test {
    World world;
    BandDevice device;
    std::unique_ptr<Sprite> picture = LeftQuarter();
    SpriteRenderer* sprite = nullptr;
    void SetUp() override {
        Object* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 20;  // 80 x 40 units
        sprite = world.CreateObject("S")->AddComponent<SpriteRenderer>();
        sprite->SetSprite(picture.get());
        Renderer::Of(world).SetDevice(&device);
        world.Tick(0.02);
    }
    /// The sprite's triangles this frame, in world units.
    std::vector<DrawVertex> Submitted() {
        DrawList list;
        Renderer::Of(world).Collect(world, Camera::Main(world), 1920, 960, list);
        return list.vertices();
    }
};

TEST_F(SpriteBands, OnlyThePaintedPartIsDrawnWithTheUvItsQuadWouldGiveIt) {
    for (bool flip : {false, true}) {
        sprite->flipX = flip;
        const std::vector<DrawVertex> v = Submitted();
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 6, 0u);
        const SpriteRegion r = Renderer::Of(world).atlas().Get(*picture, 1920.0f / 2, 960.0f / 2);
        for (const DrawVertex& p : v) {
            // The sprite spans x -20..20 and y -10..10 about its centre; the paint is on its
            // left quarter (its right one when mirrored), plus a pixel of margin.
            const float fx = (p.position.x + 20) / 40, fy = (p.position.y + 10) / 20;
            if (flip)
                EXPECT_GE(fx, 0.74f);
            else
                EXPECT_LE(fx, 0.26f);
            // Where the whole quad would sample at this point.
            const float rx = flip ? 1 - fx : fx;
            EXPECT_NEAR(p.uv.x, r.uv0.x + (r.uv1.x - r.uv0.x) * rx, 1e-5f) << flip;
            EXPECT_NEAR(p.uv.y, r.uv0.y + (r.uv1.y - r.uv0.y) * fy, 1e-5f) << flip;
        }
    }
}

TEST_F(SpriteBands, ASoftwareRasteriserGetsTheWholeQuad) {
    Renderer::Of(world).SetDevice(nullptr);
    const std::vector<DrawVertex> v = Submitted();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].position.x, -20);
    EXPECT_FLOAT_EQ(v[1].position.x, 20);
}

}  // namespace
