// Fill geometry: bars that grow from a side and the clock-hand sweep, checked by the area they
// cover, where they lie and the picture coordinates they carry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/ui/FillGeometry.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

float SignedArea(const std::vector<DrawVertex>& v, std::size_t i) {
    const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

struct Shape {
    float area = 0;
    bool allCounterClockwise = true;
    UiRect bounds;
};

Shape Measure(const std::vector<DrawVertex>& v) {
    Shape s;
    if (v.empty()) return s;
    Vec2 lo = v[0].position, hi = lo;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const float a = SignedArea(v, i);
        s.area += a;
        if (a < -1e-4f) s.allCounterClockwise = false;
    }
    for (auto& p : v) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y)};
    }
    s.bounds = UiRect::FromMinMax(lo, hi);
    return s;
}

// A 200 x 100 rectangle with its bottom left corner at (-100, -50), and a picture region of a
// page whose coordinates are not 0..1, so the mapping shows.
const UiRect kRect{-100, -50, 200, 100};
const Vec2 kUv0{0.25f, 0.5f}, kUv1{0.75f, 1.0f};

// The picture coordinate that belongs to a position in kRect.
Vec2 UvAt(Vec2 p) {
    const float fx = (p.x - kRect.x) / kRect.width, fy = (p.y - kRect.y) / kRect.height;
    return {kUv0.x + (kUv1.x - kUv0.x) * fx, kUv0.y + (kUv1.y - kUv0.y) * fy};
}

struct BarCase {
    FillMethod method;
    int origin;
    float amount;
    UiRect covered;
};

const BarCase kBars[] = {
    {FillMethod::Horizontal, 0, 0.25f, {-100, -50, 50, 100}},
    {FillMethod::Horizontal, 0, 0.5f, {-100, -50, 100, 100}},
    {FillMethod::Horizontal, 1, 0.25f, {50, -50, 50, 100}},
    {FillMethod::Horizontal, 1, 0.75f, {-50, -50, 150, 100}},
    {FillMethod::Vertical, 0, 0.3f, {-100, -50, 200, 30}},
    {FillMethod::Vertical, 1, 0.3f, {-100, 20, 200, 30}},
    {FillMethod::Horizontal, 0, 1.0f, kRect},
    {FillMethod::Horizontal, 0, 1.5f, kRect},  // clamped
    {FillMethod::None, 0, 0.1f, kRect},        // no fill ignores the amount
};

TEST(FillGeometry, BarsCoverTheirShareFromTheOriginAndKeepThePictureInPlace) {
    for (const auto& c : kBars) {
        SCOPED_TRACE(testing::Message()
                     << "method " << int(c.method) << " origin " << c.origin << " amount " << c.amount);
        std::vector<DrawVertex> v;
        BuildFill(kRect, kUv0, kUv1, {c.method, c.origin, true, c.amount}, v);
        ASSERT_EQ(v.size(), 6u);
        const Shape s = Measure(v);
        EXPECT_TRUE(s.allCounterClockwise);
        EXPECT_NEAR(s.area, c.covered.width * c.covered.height, 0.01f);
        ExpectRect(s.bounds, c.covered.xMin(), c.covered.yMin(), c.covered.xMax(), c.covered.yMax());
        for (auto& p : v) {
            EXPECT_NEAR(p.uv.x, UvAt(p.position).x, 1e-5f);
            EXPECT_NEAR(p.uv.y, UvAt(p.position).y, 1e-5f);
        }
    }
}

TEST(FillGeometry, NothingAtZeroOrForANonNumber) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        std::vector<DrawVertex> v;
        BuildFill(kRect, kUv0, kUv1, {m, 0, true, 0.0f}, v);
        EXPECT_TRUE(v.empty());
        BuildFill(kRect, kUv0, kUv1, {m, 0, true, -0.5f}, v);
        EXPECT_TRUE(v.empty());
        BuildFill(kRect, kUv0, kUv1, {m, 0, true, std::nanf("")}, v);
        EXPECT_TRUE(v.empty());
    }
}

struct RadialCase {
    const char* what;
    int origin;
    bool clockwise;
    float amount;
    float areaShare;  // of the whole rectangle
    UiRect bounds;    // of what is covered
};

// Angles are taken on the rectangle stretched to a square: an eighth ends in a corner, a
// quarter at the middle of the next edge.
const RadialCase kRadial[] = {
    {"top, clockwise, an eighth: to the top right corner", 2, true, 0.125f, 0.125f, {0, 0, 100, 50}},
    {"top, clockwise, a quarter: the top right quarter", 2, true, 0.25f, 0.25f, {0, 0, 100, 50}},
    {"top, counter-clockwise, a quarter: the top left quarter", 2, false, 0.25f, 0.25f, {-100, 0, 100, 50}},
    {"bottom, clockwise, a quarter: the bottom left quarter", 0, true, 0.25f, 0.25f, {-100, -50, 100, 50}},
    {"right, counter-clockwise, a quarter: the top right quarter", 1, false, 0.25f, 0.25f, {0, 0, 100, 50}},
    {"left, clockwise, a half: the top half", 3, true, 0.5f, 0.5f, {-100, 0, 200, 50}},
    {"top, clockwise, three quarters", 2, true, 0.75f, 0.75f, {-100, -50, 200, 100}},
    {"bottom, clockwise, all of it", 0, true, 1.0f, 1.0f, {-100, -50, 200, 100}},
};

TEST(FillGeometry, RadialSweepsFromItsOriginInItsDirection) {
    for (const auto& c : kRadial) {
        SCOPED_TRACE(c.what);
        std::vector<DrawVertex> v;
        BuildFill(kRect, kUv0, kUv1, {FillMethod::Radial360, c.origin, c.clockwise, c.amount}, v);
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 3, 0u);
        const Shape s = Measure(v);
        EXPECT_TRUE(s.allCounterClockwise);
        EXPECT_NEAR(s.area, c.areaShare * kRect.width * kRect.height, 0.05f);
        ExpectRect(s.bounds, c.bounds.xMin(), c.bounds.yMin(), c.bounds.xMax(), c.bounds.yMax());
        for (auto& p : v) {
            EXPECT_NEAR(p.uv.x, UvAt(p.position).x, 1e-5f);
            EXPECT_NEAR(p.uv.y, UvAt(p.position).y, 1e-5f);
        }
    }
}

TEST(FillGeometry, RadialHandStopsWhereTheAngleSays) {
    // A twelfth from the top, clockwise: 30 degrees, meeting the top edge at 0.5 + 0.5 tan 30
    // of the width; the area grows with the tangent, not with the amount.
    std::vector<DrawVertex> v;
    BuildFill(kRect, kUv0, kUv1, {FillMethod::Radial360, 2, true, 1.0f / 12}, v);
    const Shape s = Measure(v);
    const float edgeX = -100 + 200 * (0.5f + 0.5f * std::tan(30 * kDeg2Rad));
    EXPECT_NEAR(s.bounds.xMax(), edgeX, 0.01f);
    EXPECT_NEAR(s.bounds.yMax(), 50, 0.01f);
    EXPECT_NEAR(s.area, 0.5f * 50 * (edgeX - 0), 0.05f);
    // Growing the amount only ever adds area.
    float last = 0;
    for (int i = 1; i <= 40; ++i) {
        std::vector<DrawVertex> w;
        BuildFill(kRect, kUv0, kUv1, {FillMethod::Radial360, 0, false, i / 40.0f}, w);
        const float area = Measure(w).area;
        EXPECT_GT(area, last) << i;
        last = area;
    }
    EXPECT_NEAR(last, 200 * 100, 0.05f);
}

class ImageDrawing : public UiFixture {};

TEST_F(ImageDrawing, AFilledBarDrawsItsShareInWindowPixels) {
    SetWindow(1280, 720);  // two thirds of the reference canvas
    Object* canvas = MakeCanvas("HUD");
    Object* bar = MakeImage("Bar", canvas, {0, 1}, {0, 1}, {30, -30}, {600, 60}, {0, 1, 0, 1});
    auto* img = bar->GetComponent<UiImage>();
    img->fillMethod = FillMethod::Horizontal;
    for (float amount : {0.0f, 0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(amount);
        img->SetFillAmount(amount);
        const auto drawn = Draw();
        if (amount == 0) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].item.image, nullptr);  // no sprite: flat colour
        EXPECT_EQ(drawn[0].vertices[0].color, (Color{0, 1, 0, 1}));
        const float share = std::min(amount, 1.0f);
        ExpectRect(drawn[0].Bounds(), 20, 660, 20 + 400 * share, 700);
    }
    EXPECT_EQ(img->fillAmount(), 1.0f);  // 2 was clamped
}

TEST_F(ImageDrawing, TheTreeIsTheDrawingOrderAndCanvasesStackBySortingOrder) {
    SetWindow(1920, 1080);
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1},
        white{1, 1, 1, 1};
    Object* top = MakeCanvas("Top", 5);  // made first, drawn last
    MakeImage("Popup", top, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, white);
    Object* hud = MakeCanvas("Hud", 0);
    Object* panel = MakeImage("Panel", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, red);
    MakeImage("Icon", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, green);
    MakeImage("Label", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, blue);
    Object* same = MakeCanvas("SameOrderLater", 0);  // ties go to the later canvas
    MakeImage("Late", same, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, grey);

    const auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 5u);
    const Color expected[] = {red, green, blue, grey, white};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(drawn[i].vertices[0].color, expected[i]) << i;

    // Reordering siblings reorders the drawing.
    Object* label = world.Find("Hud/Label");
    label->SetParent(nullptr);
    label->SetParent(hud, false);
    Object* icon = world.Find("Hud/Panel/Icon");
    icon->SetParent(hud, false);  // now after Label
    const auto again = Draw();
    const Color reordered[] = {red, blue, green, grey, white};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(again[i].vertices[0].color, reordered[i]) << i;
}

TEST_F(ImageDrawing, ANestedCanvasCanLiftItsPartOfTheTree) {
    SetWindow(1920, 1080);
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    Object* hud = MakeCanvas("Hud", 0);
    Object* tip = MakeImage("Tip", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}, red);
    Object* menu = MakeCanvas("Menu", 5);
    MakeImage("Sheet", menu, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, green);
    Object* nestedLabel = MakeImage("Label", tip, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}, blue);
    auto* nested = nestedLabel->AddComponent<Canvas>();
    nested->sortingOrder = 9;
    world.Tick(0.02);
    // Without overrideSorting the nested canvas is part of its parent's tree.
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].vertices[0].color, green);
    ExpectRect(drawn[1].Bounds(), 950, 530, 970, 550);  // laid out as an element of Tip
    EXPECT_EQ(UiSystem::Of(world).HitTest({960, 540})->name(), "Sheet");
    nested->overrideSorting = true;
    drawn = Draw();
    EXPECT_EQ(drawn[0].vertices[0].color, red);
    EXPECT_EQ(drawn[1].vertices[0].color, green);
    EXPECT_EQ(drawn[2].vertices[0].color, blue);
    EXPECT_EQ(UiSystem::Of(world).HitTest({960, 540})->name(), "Label");
    nested->SetEnabled(false);  // a switched-off nested canvas hides its part
    EXPECT_EQ(Draw().size(), 2u);
}

TEST_F(ImageDrawing, AnOutlineDrawsFourShiftedCopiesUnderneath) {
    SetWindow(1920, 1080);
    Object* canvas = MakeCanvas("Canvas");
    Object* star = MakeImage("Star", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {1, 1, 0, 0.5f});
    auto* outline = star->AddComponent<Outline>();
    outline->effectColor = {0, 0, 0, 1};
    outline->effectDistance = {3, -2};
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 5u);
    std::vector<Vec2> shifts;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[i].vertices[0].color, (Color{0, 0, 0, 0.5f})) << "fades with the graphic";
        shifts.push_back(drawn[i].Bounds().center() - Vec2{960, 540});
    }
    for (Vec2 want : {Vec2{3, -2}, Vec2{3, 2}, Vec2{-3, -2}, Vec2{-3, 2}})
        EXPECT_NE(std::find(shifts.begin(), shifts.end(), want), shifts.end()) << want.x << "," << want.y;
    EXPECT_EQ(drawn[4].vertices[0].color, (Color{1, 1, 0, 0.5f}));
    ExpectRect(drawn[4].Bounds(), 910, 490, 1010, 590);

    outline->SetEnabled(false);  // "switch the outline off"
    EXPECT_EQ(Draw().size(), 1u);
    outline->SetEnabled(true);
    star->GetComponent<UiImage>()->color.a = 0;  // invisible: nothing at all, outline included
    EXPECT_TRUE(Draw().empty());
}

// A device that asks for the bands of pictures that show, drawing nothing.
struct BandDevice : RenderDevice {
    void OutputSize(int& w, int& h) override { w = 1920, h = 1080; }
    void Render(const RenderFrame&) override {}
    bool DrawsEveryFrame() const override { return false; }
    bool DrawsVisibleBands() const override { return true; }
};

TEST_F(ImageDrawing, APictureSendsOnlyWhatShowsUnlessPartlyFilled) {
    SetWindow(1920, 1080);
    BandDevice device;
    Renderer::Of(world).SetDevice(&device);
    std::string err;
    // Paint on the left quarter only, as a cloud in a wide clear picture.
    const auto picture =
        Sprite::FromSvg("left",
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"100\">"
                        "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#804020\"/></svg>",
                        err);
    ASSERT_TRUE(picture) << err;
    Object* canvas = MakeCanvas("Canvas");
    Object* cloud = MakeImage("Cloud", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 200});
    auto* img = cloud->GetComponent<UiImage>();
    img->sprite = Asset<Sprite>(picture.get(), "left");
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_FALSE(drawn[0].vertices.empty());
    // The rectangle spans x 560..1360; the paint its left quarter (to 760), plus a pixel.
    const UiRect b = drawn[0].Bounds();
    EXPECT_FLOAT_EQ(b.xMin(), 560);
    EXPECT_NEAR(b.xMax(), 760, 3);
    EXPECT_FLOAT_EQ(b.yMin(), 440);
    EXPECT_FLOAT_EQ(b.yMax(), 640);
    // Each corner carries the picture coordinate the whole rectangle would give it there.
    const SpriteRegion r = Renderer::Of(world).atlas().Get(*picture, 800, 200);
    for (const DrawVertex& v : drawn[0].vertices) {
        EXPECT_NEAR(v.uv.x, r.uv0.x + (r.uv1.x - r.uv0.x) * (v.position.x - 560) / 800, 1e-5f);
        EXPECT_NEAR(v.uv.y, r.uv0.y + (r.uv1.y - r.uv0.y) * (v.position.y - 440) / 200, 1e-5f);
    }
    // A bar half filled keeps its own shape: half of the rectangle, paint or not.
    img->fillMethod = FillMethod::Horizontal;
    img->SetFillAmount(0.5f);
    drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    ExpectRect(drawn[0].Bounds(), 560, 440, 960, 640);
    Renderer::Of(world).SetDevice(nullptr);
}

}  // namespace
