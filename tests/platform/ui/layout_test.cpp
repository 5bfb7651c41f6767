// Rectangles from anchors, pivots, positions and sizes on the reference canvas, scaled to
// windows of other shapes; the Transform coupling; scale and rotation about the pivot.
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

struct WindowCase {
    int width, height;
    float scale;        // window pixels per canvas unit
    float canvasWidth;  // canvas units (the height is always 1080)
    UiRect centred;     // the four elements of the layout below, in window pixels
    UiRect topRight;
    UiRect bottomBar;
    UiRect inTopRight;
};

// Canvas units scale with the window's height: wider windows get more canvas width.
const WindowCase kWindows[] = {
    {1920,
     1080,
     1.0f,
     1920,
     {1060, 440, 200, 100},
     {1600, 980, 300, 80},
     {20, 10, 1880, 60},
     {1610, 990, 50, 50}},
    {1280, 720, 2.0f / 3, 1920, UiRect::FromMinMax({706.667f, 293.333f}, {840, 360}),
     UiRect::FromMinMax({1066.667f, 653.333f}, {1266.667f, 706.667f}),
     UiRect::FromMinMax({13.333f, 6.667f}, {1266.667f, 46.667f}),
     UiRect::FromMinMax({1073.333f, 660}, {1106.667f, 693.333f})},
    {2400,
     1080,
     1.0f,
     2400,
     {1300, 440, 200, 100},
     {2080, 980, 300, 80},
     {20, 10, 2360, 60},
     {2090, 990, 50, 50}},
    {800, 600, 5.0f / 9, 1440, UiRect::FromMinMax({455.556f, 244.444f}, {566.667f, 300}),
     UiRect::FromMinMax({622.222f, 544.444f}, {788.889f, 588.889f}),
     UiRect::FromMinMax({11.111f, 5.556f}, {788.889f, 38.889f}),
     UiRect::FromMinMax({627.778f, 550}, {655.556f, 577.778f})},
};

class Layout : public UiFixture {
protected:
    // centred: middle anchors, offset (100, -50), 200 x 100, pivot at its left edge's middle.
    // topRight: top right anchors and pivot, 20 in from both edges, 300 x 80.
    // bottomBar: stretched across the bottom with 20 to spare at each side, 60 high, 10 up.
    // inTopRight: inside topRight, 10 in from its bottom left corner, 50 x 50.
    void Build() {
        Object* canvas = MakeCanvas("Canvas");
        centred = MakeImage("Centred", canvas, {0.5f, 0.5f}, {0, 0.5f}, {100, -50}, {200, 100});
        topRight = MakeImage("TopRight", canvas, {1, 1}, {1, 1}, {-20, -20}, {300, 80});
        bottomBar = MakeImage("BottomBar", canvas, {0, 0}, {0.5f, 0}, {0, 10}, {-40, 60});
        Rect(bottomBar)->SetAnchors({0, 0}, {1, 0});
        inTopRight = MakeImage("Inner", topRight, {0, 0}, {0, 0}, {10, 10}, {50, 50});
    }
    Object *centred = nullptr, *topRight = nullptr, *bottomBar = nullptr, *inTopRight = nullptr;
};

TEST_F(Layout, RectanglesFollowTheWindowAtEverySize) {
    Build();
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        SetWindow(w.width, w.height);
        world.Tick(0.02);
        Canvas* c = world.Find("Canvas")->GetComponent<Canvas>();
        EXPECT_NEAR(c->scaleFactor(), w.scale, 1e-4f);
        EXPECT_NEAR(c->size().x, w.canvasWidth, 0.01f);
        EXPECT_NEAR(c->size().y, 1080, 0.01f);
        for (auto [o, want] : {std::pair{centred, w.centred}, std::pair{topRight, w.topRight},
                               std::pair{bottomBar, w.bottomBar}, std::pair{inTopRight, w.inTopRight}}) {
            SCOPED_TRACE(o->name());
            const UiRect got = Rect(o)->WorldRect();
            ExpectRect(got, want.xMin(), want.yMin(), want.xMax(), want.yMax());
        }
        // What is drawn is the same rectangle (tree order: Centred, TopRight, Inner, BottomBar).
        const auto drawn = Draw();
        ASSERT_EQ(drawn.size(), 4u);
        ExpectRect(drawn[3].Bounds(), w.bottomBar.xMin(), w.bottomBar.yMin(), w.bottomBar.xMax(),
                   w.bottomBar.yMax());
        EXPECT_EQ(drawn[3].item.space, DrawSpace::Screen);
    }
}

TEST_F(Layout, CanvasUnitsAndLocalRectanglesDoNotDependOnTheWindow) {
    Build();
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        SetWindow(w.width, w.height);
        world.Tick(0.02);
        EXPECT_EQ(Rect(centred)->rect(), (UiRect{0, -50, 200, 100}));
        EXPECT_EQ(Rect(topRight)->rect(), (UiRect{-300, -80, 300, 80}));
        ExpectRect(Rect(topRight)->CanvasRect(), w.canvasWidth / 2 - 320, 440, w.canvasWidth / 2 - 20, 520);
        ExpectRect(Rect(bottomBar)->CanvasRect(), -w.canvasWidth / 2 + 20, -530, w.canvasWidth / 2 - 20,
                   -470);
        EXPECT_NEAR(Rect(bottomBar)->size().x, w.canvasWidth - 40, 0.01f);
    }
}

TEST_F(Layout, MatchByWidthKeepsTheWidthInstead) {
    SetWindow(800, 600);
    Object* canvas = MakeCanvas("Canvas");
    Canvas* c = canvas->GetComponent<Canvas>();
    c->matchWidthOrHeight = 0;
    EXPECT_NEAR(c->scaleFactor(), 800.0f / 1920, 1e-5f);
    EXPECT_NEAR(c->size().x, 1920, 0.01f);
    EXPECT_NEAR(c->size().y, 1440, 0.01f);
    c->matchWidthOrHeight = 0.5f;  // the geometric mean of both scales
    EXPECT_NEAR(c->scaleFactor(), std::sqrt((800.0f / 1920) * (600.0f / 1080)), 1e-5f);
}

TEST_F(Layout, ScaleAndRotationApplyAboutThePivot) {
    SetWindow(1920, 1080);
    Object* canvas = MakeCanvas("Canvas");
    Object* box = MakeImage("Box", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    world.Tick(0.02);

    box->transform().SetLocalScale({2, 0.5f, 1});  // a pop
    ExpectRect(Rect(box)->WorldRect(), 760, 515, 1160, 565);
    EXPECT_EQ(Rect(box)->rect(), (UiRect{-100, -50, 200, 100}));  // its own rectangle is unchanged

    box->transform().SetLocalScale({1, 1, 1});
    box->transform().SetLocalEulerAngles({0, 0, 90});
    Vec2 c[4];
    Rect(box)->WorldCorners(c);
    EXPECT_NEAR(c[0].x, 1010, 0.01f);  // bottom left (-100, -50) turned a quarter: (50, -100)
    EXPECT_NEAR(c[0].y, 440, 0.01f);
    ExpectRect(Rect(box)->WorldRect(), 910, 440, 1010, 640);
    // Hit by the turned shape, not by the upright one.
    EXPECT_TRUE(Rect(box)->ContainsWorldPoint({960, 630}));
    EXPECT_FALSE(Rect(box)->ContainsWorldPoint({1050, 540}));

    box->transform().SetLocalScale({0, 0, 1});  // popped to nothing
    EXPECT_FALSE(Rect(box)->ContainsWorldPoint({960, 540}));
}

TEST_F(Layout, MovingTheTransformMovesTheAnchoredPosition) {
    SetWindow(1920, 1080);
    Object* canvas = MakeCanvas("Canvas");
    Object* corner = MakeImage("Corner", canvas, {1, 0}, {1, 0}, {-10, 10}, {100, 100});
    world.Tick(0.02);
    // Local positions are relative to the canvas's centre: the corner sits at (950, -530).
    EXPECT_EQ(corner->transform().localPosition(), (Vec3{950, -530, 0}));
    EXPECT_EQ(corner->transform().position(), (Vec3{1910, 10, 0}));  // world = window pixels

    // Game code moves it vertically by its local position, as the pause menu does.
    corner->transform().SetLocalPosition({950, -300, 0});
    EXPECT_EQ(Rect(corner)->anchoredPosition(), (Vec2{-10, 240}));
    // and by its world position (under the finger).
    corner->transform().SetPosition({1500, 600, 0});
    EXPECT_EQ(Rect(corner)->anchoredPosition(), (Vec2{-420, 600}));

    // A wider window keeps it at the same distance from its corner.
    SetWindow(2400, 1080);
    world.Tick(0.02);
    EXPECT_EQ(Rect(corner)->anchoredPosition(), (Vec2{-420, 600}));
    EXPECT_EQ(corner->transform().position(), (Vec3{1980, 600, 0}));

    // And setting the anchored position moves the Transform at once.
    Rect(corner)->SetAnchoredPosition({-50, 50});
    EXPECT_EQ(corner->transform().position(), (Vec3{2350, 50, 0}));
}

TEST_F(Layout, APositionGivenBeforeTheFirstLayoutIsKept) {
    SetWindow(1920, 1080);
    Object* canvas = MakeCanvas("Canvas");
    Object* o = world.CreateObject("Moved", canvas);
    o->AddComponent<RectTransform>();  // default: centre anchors, 100 x 100
    o->transform().SetLocalPosition({30, 40, 5});
    world.Tick(0.02);
    EXPECT_EQ(Rect(o)->anchoredPosition(), (Vec2{30, 40}));
    EXPECT_EQ(o->transform().localPosition(), (Vec3{30, 40, 5}));  // depth untouched
}

TEST_F(Layout, ResizingAParentMovesItsAnchoredChildren) {
    SetWindow(1920, 1080);
    Object* canvas = MakeCanvas("Canvas");
    Object* panel = MakeImage("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    Object* close = MakeImage("Close", panel, {1, 1}, {1, 1}, {0, 0}, {40, 40});
    world.Tick(0.02);
    ExpectRect(Rect(close)->WorldRect(), 1120, 600, 1160, 640);
    Rect(panel)->SetSizeDelta({600, 300});
    ExpectRect(Rect(close)->WorldRect(), 1220, 650, 1260, 690);  // queries sync the chain
    Rect(panel)->SetPivot({0, 0});  // the rectangle moves; the anchored position stays
    ExpectRect(Rect(panel)->WorldRect(), 960, 540, 1560, 840);
    ExpectRect(Rect(close)->WorldRect(), 1520, 800, 1560, 840);
}

TEST_F(Layout, HiddenElementsAreNotDrawn) {
    SetWindow(1920, 1080);
    Object* canvas = MakeCanvas("Canvas");
    Object* a = MakeImage("A", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {1, 0, 0, 1});
    Object* b = MakeImage("B", a, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {0, 1, 0, 1});
    MakeImage("C", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {0, 0, 1, 1});
    EXPECT_EQ(Draw().size(), 3u);
    a->SetActive(false);  // hides b with it
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertices[0].color, (Color{0, 0, 1, 1}));
    a->SetActive(true);
    b->GetComponent<UiImage>()->SetEnabled(false);
    EXPECT_EQ(Draw().size(), 2u);
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(Draw().empty());
}

}  // namespace
