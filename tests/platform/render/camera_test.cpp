// The orthographic camera: letterboxing into any window, conversions between world, screen and
// viewport points, rotation about the view axis, clipping by depth.
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/World.h"
#include "support/param_names.h"

using namespace eng;

namespace {

struct CameraFixture : ::testing::Test {
    World world;
    Camera* camera = nullptr;
    void SetUp() override {
        Object* o = world.CreateObject("Camera");
        o->transform().SetPosition({10, 5, -10});
        camera = o->AddComponent<Camera>();
        camera->orthographicSize = 50;  // 100 units high, 200 wide
    }
    void Screen(int w, int h) { world.input().SetScreenSize(w, h); }
    void Turn(float degrees) { camera->transform().SetEulerAngles({0, 0, degrees}); }
};

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// Each row: a window, the camera's turn, a world point and where it must land on the screen.
struct Mapping {
    int width, height;
    float degrees;
    Vec2 world;
    Vec2 screen;
    const char* what;
};

class CameraMappings : public CameraFixture, public ::testing::WithParamInterface<Mapping> {};

TEST_P(CameraMappings, WorldToScreenAndBack) {
    const Mapping& m = GetParam();
    Screen(m.width, m.height);
    Turn(m.degrees);
    const Vec3 s = camera->WorldToScreenPoint({m.world, 0});
    ExpectNear(s.xy(), m.screen, m.what);
    EXPECT_FLOAT_EQ(s.z, 10) << "distance in front of the camera";
    const Vec3 back = camera->ScreenToWorldPoint({m.screen, 10});
    ExpectNear(back.xy(), m.world, m.what);
    EXPECT_FLOAT_EQ(back.z, 0);
}

// Camera at (10, 5) showing 200 x 100 units.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraMappings,
    ::testing::Values(
        // 1920x960 is exactly the picture: 9.6 px per unit.
        Mapping{1920, 960, 0, {10, 5}, {960, 480}, "centre"},
        Mapping{1920, 960, 0, {-90, -45}, {0, 0}, "bottom left corner"},
        Mapping{1920, 960, 0, {110, 55}, {1920, 960}, "top right corner"},
        // A taller window: bars above and below (1920x1080 -> picture 1920x960 from y 60).
        Mapping{1920, 1080, 0, {-90, -45}, {0, 60}, "letterboxed bottom left"},
        Mapping{1920, 1080, 0, {110, 55}, {1920, 1020}, "letterboxed top right"},
        // A wider window: bars left and right (2400x960 -> picture 1920x960 from x 240).
        Mapping{2400, 960, 0, {-90, -45}, {240, 0}, "pillarboxed bottom left"},
        Mapping{2400, 960, 0, {10, 5}, {1200, 480}, "pillarboxed centre"},
        // A square phone-ish window: 800 wide, picture 800x400 from y 200, 4 px per unit.
        Mapping{800, 800, 0, {60, 30}, {600, 500}, "square window"},
        // Upside down: what was top right is bottom left.
        Mapping{1920, 960, 180, {110, 55}, {0, 0}, "turned over: top right to bottom left"},
        Mapping{1920, 960, 180, {20, 5}, {864, 480}, "turned over: right of centre goes left"},
        Mapping{1920, 1080, 180, {-90, -45}, {1920, 1020}, "turned over and letterboxed"},
        // A quarter turn: the world's +x points down the screen.
        Mapping{1920, 960, 90, {20, 5}, {960, 384}, "quarter turn"}),
    testsupport::ByName());

TEST_F(CameraFixture, ViewportPointsAreFractionsOfThePictureNotTheWindow) {
    struct Row {
        int w, h;
        Vec2 screen, viewport;
    };
    const Row rows[] = {{1920, 960, {960, 480}, {0.5f, 0.5f}},
                        {1920, 1080, {0, 60}, {0, 0}},
                        {1920, 1080, {1920, 1020}, {1, 1}},
                        {1920, 1080, {960, 0}, {0.5f, -0.0625f}},  // in the bar below the picture
                        {2400, 960, {240, 960}, {0, 1}}};
    for (const Row& r : rows) {
        Screen(r.w, r.h);
        const Vec3 v = camera->ScreenToViewportPoint({r.screen, 3});
        ExpectNear(v.xy(), r.viewport, "screen to viewport");
        EXPECT_FLOAT_EQ(v.z, 3);
        ExpectNear(camera->ViewportToScreenPoint({r.viewport, 0}).xy(), r.screen, "viewport to screen");
    }
}

TEST_F(CameraFixture, ViewportToWorldFollowsPositionSizeAndTurn) {
    Screen(1280, 720);
    ExpectNear(camera->ViewportToWorldPoint({0.5f, 0.5f, 10}).xy(), {10, 5}, "centre");
    ExpectNear(camera->ViewportToWorldPoint({1, 1, 10}).xy(), {110, 55}, "top right");
    EXPECT_FLOAT_EQ(camera->ViewportToWorldPoint({0, 0, 10}).z, 0);
    camera->orthographicSize = 25;  // zoomed in twice
    ExpectNear(camera->ViewportToWorldPoint({1, 1, 0}).xy(), {60, 30}, "zoomed in");
    Turn(180);
    ExpectNear(camera->ViewportToWorldPoint({1, 1, 0}).xy(), {-40, -20}, "zoomed and turned over");
    ExpectNear(camera->WorldToViewportPoint({-40, -20, 0}).xy(), {1, 1}, "and back");
}

TEST_F(CameraFixture, ScreenToWorldInvertsWorldToScreenForAnyTurn) {
    Screen(1000, 700);
    for (float degrees : {0.0f, 33.0f, 90.0f, 180.0f, 271.5f, -45.0f}) {
        Turn(degrees);
        for (Vec2 p : {Vec2{0, 0}, Vec2{37, -12}, Vec2{-80, 44}}) {
            const Vec3 s = camera->WorldToScreenPoint({p, 2});
            ExpectNear(camera->ScreenToWorldPoint(s).xy(), p, "round trip");
        }
    }
}

TEST_F(CameraFixture, FarClippingHidesWhatLiesBeyondAndBehind) {
    camera->farClipPlane = 80;
    // The camera stands at z -10.
    EXPECT_TRUE(camera->DepthVisible(0));
    EXPECT_TRUE(camera->DepthVisible(70));
    EXPECT_FALSE(camera->DepthVisible(70.5f));
    EXPECT_FALSE(camera->DepthVisible(-11)) << "behind the camera";
    camera->farClipPlane = 200;
    EXPECT_TRUE(camera->DepthVisible(70.5f));
    const CameraView v = camera->View(1920, 960);
    EXPECT_TRUE(v.DepthVisible(150));
    EXPECT_FALSE(v.DepthVisible(191));
}

TEST_F(CameraFixture, MainIsTheFirstActiveEnabledCamera) {
    EXPECT_EQ(Camera::Main(world), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    Camera* second = world.CreateObject("Second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), second);
    second->object().SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST(CameraView, VisibleBoxGrowsWhenTurned) {
    const CameraView flat = CameraView::Make({0, 0}, 0, 10, 2, 1920, 960);
    EXPECT_NEAR(flat.WorldHalfExtents().x, 20, 1e-4f);
    EXPECT_NEAR(flat.WorldHalfExtents().y, 10, 1e-4f);
    EXPECT_TRUE(flat.Overlaps({19, 9}, {25, 25}));
    EXPECT_FALSE(flat.Overlaps({21, 0}, {25, 1}));
    const CameraView quarter = CameraView::Make({0, 0}, 90, 10, 2, 1920, 960);
    EXPECT_NEAR(quarter.WorldHalfExtents().x, 10, 1e-4f);
    EXPECT_NEAR(quarter.WorldHalfExtents().y, 20, 1e-4f);
    EXPECT_FALSE(quarter.Overlaps({15, 0}, {16, 1}));
    EXPECT_TRUE(quarter.Overlaps({0, 15}, {1, 16}));
}

}  // namespace
