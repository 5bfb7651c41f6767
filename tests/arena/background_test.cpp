// The backdrop: each layer's share of a pan within its own range, the launch's brightening from
// black (display elements under the shadow too), the sunrise's colour, size and climb, and the
// drifting elements' swing from side to side.
#include <gtest/gtest.h>

#include "arena/moveTexture.h"
#include "camera_world.h"
#include "platform/ui/UiImage.h"

namespace {

using camera_test::CameraWorld;

float X(eng::Object* o) {
    return o->transform().localPosition().x;
}

TEST(BackgroundParallax, APanMovesEachLayerByItsShareWithinItsRange) {
    CameraWorld cw;
    cw.camera->canMoveSight = true;
    // 100 units a second for 0.1 s (six and a bit frames, so the sum is exact: 6.4 frames' time).
    const int frames = 6;
    for (int i = 0; i < frames; ++i) {
        cw.camera->MoveSight(false);
        cw.Frames(1);
    }
    const float d = 100 * frames * static_cast<float>(CameraWorld::kFrame);
    EXPECT_FLOAT_EQ(cw.position().x, d);
    EXPECT_FLOAT_EQ(X(cw.medium), 0.65f * d);
    EXPECT_FLOAT_EQ(X(cw.far), 0.9f * d);
    EXPECT_FLOAT_EQ(X(cw.sun), 70 + d) << "the sun keeps its place on screen";

    // Far to the right every layer ends at its own range's end.
    for (int i = 0; i < 64 * 10; ++i) {
        cw.camera->MoveSight(false);
        cw.Frames(1);
    }
    EXPECT_FLOAT_EQ(cw.position().x, 170);
    EXPECT_FLOAT_EQ(X(cw.medium), 110.5f);
    EXPECT_FLOAT_EQ(X(cw.far), 153);
    EXPECT_FLOAT_EQ(X(cw.sun), 240);
}

TEST(BackgroundMorning, BlackForASecondThenBrighteningToItsOwnColourByFiveSeconds) {
    CameraWorld cw;
    const eng::Color own{0.4f, 0.8f, 0.6f, 1};
    EXPECT_EQ(cw.shadowSprite->color, eng::Color(0, 0, 0, 1));
    cw.Seconds(0.9);
    EXPECT_EQ(cw.shadowSprite->color, eng::Color(0, 0, 0, 1));
    cw.Seconds(3 - 0.9 - CameraWorld::kFrame);  // 3 s after loading (the rig's first frame included)
    EXPECT_NEAR(cw.shadowSprite->color.g, own.g / 2, 0.02);
    EXPECT_NEAR(cw.shadowSprite->color.r, own.r / 2, 0.02);
    EXPECT_NEAR(cw.background->brightness(), 0.5f, 0.02);
    cw.Seconds(2.05);
    EXPECT_EQ(cw.shadowSprite->color, own);
    EXPECT_FALSE(cw.background->isIlluminating);
}

TEST(BackgroundMorning, DisplayElementsUnderTheShadowDarkenAndBrightenWithTheSprites) {
    CameraWorld cw(false);
    eng::Object* root = cw.w.CreateObject("Stage");
    root->SetActive(false);
    eng::Object* shadow = cw.w.CreateObject("Shadow", root);
    eng::Object* canvas = cw.w.CreateObject("Clouds", shadow);
    canvas->AddComponent<eng::Canvas>()->renderMode = eng::CanvasMode::World;
    eng::Object* cloud = cw.w.CreateObject("Cloud", canvas);
    eng::RectTransform::Ensure(*cloud, false);
    auto* image = cloud->AddComponent<eng::UiImage>();
    const eng::Color own{0.9f, 0.95f, 1, 0.8f};
    image->color = own;
    auto* bg = root->AddComponent<BackGroundController>();
    bg->shadow = shadow;
    root->SetActive(true);
    cw.Frames(1);
    EXPECT_EQ(image->color, eng::Color(0, 0, 0, 1));
    cw.Seconds(3 - CameraWorld::kFrame);
    EXPECT_NEAR(image->color.b, own.b / 2, 0.02);
    cw.Seconds(2.05);
    EXPECT_EQ(image->color, own) << "its own colour back, alpha and all";
}

TEST(BackgroundMorning, TheSunRisesSlowerAndSlowerTurningYellowAndAFifthOfItsSize) {
    CameraWorld cw;
    auto* sprite = cw.sun->GetComponent<eng::SpriteRenderer>();
    EXPECT_NEAR(sprite->color.g, 0, 0.01) << "red at dawn";
    float lastY = cw.sun->transform().localPosition().y;
    float lastRise = 1;
    // One physics step of progress a frame: 5 s of sunrise is 250 frames, whatever their length.
    for (int i = 0; i < 249; ++i) {
        cw.Frames(1);
        const float y = cw.sun->transform().localPosition().y;
        EXPECT_LE(y - lastY, lastRise + 1e-5f) << "frame " << i;
        lastRise = y - lastY;
        lastY = y;
    }
    EXPECT_TRUE(cw.background->isSunrising);
    cw.Frames(2);
    EXPECT_FALSE(cw.background->isSunrising);
    EXPECT_EQ(sprite->color, cw.background->sunEndColor);
    EXPECT_NEAR(cw.sun->transform().localScale().x, 3.0f / 5, 0.01f);
    // The climb: half a unit a frame at first, nothing at the end, about 85 units in all.
    EXPECT_NEAR(lastY - 14, 84.6f, 0.6f);
}

// One drifting element in a world canvas, frames of 1/64 s (exact sums).
struct Drift {
    CameraWorld cw{false};
    moveTexture* drift = nullptr;
    eng::RectTransform* rect = nullptr;
    explicit Drift(eng::Vec2 movement, float startX = 0) {
        eng::Object* canvas = cw.w.CreateObject("Clouds");
        canvas->AddComponent<eng::Canvas>()->renderMode = eng::CanvasMode::World;
        eng::Object* cloud = cw.w.CreateObject("Cloud", canvas);
        cloud->SetActive(false);
        rect = &eng::RectTransform::Ensure(*cloud, false);
        rect->SetAnchoredPosition({startX, 20});
        drift = cloud->AddComponent<moveTexture>();
        drift->movement = movement;
        cloud->SetActive(true);
    }
    float x() { return rect->anchoredPosition().x; }
};

TEST(BackgroundDrift, FromTheMiddleItDriftsToTheTurnInFiveAndAHalfSecondsThenBack) {
    Drift d({100, 0});
    EXPECT_FALSE(d.drift->toLeft);
    d.cw.Seconds(1);
    EXPECT_NEAR(d.x(), -100, 100 * CameraWorld::kFrame + 1e-3) << "toward -x first";
    EXPECT_FLOAT_EQ(d.rect->anchoredPosition().y, 20) << "only sideways";
    const double turned = d.cw.Until([&] { return d.drift->toLeft; });
    EXPECT_NEAR(1 + turned, 5.5, 2 * CameraWorld::kFrame);
    EXPECT_LE(d.x(), -550);
    EXPECT_GT(d.x(), -550 - 100 * CameraWorld::kFrame - 1e-3) << "turned on the frame it got there";
    // Back the whole way: 11 s from one turn to the other.
    const float left = d.x();
    const double back = d.cw.Until([&] { return !d.drift->toLeft; });
    EXPECT_NEAR(back, 11, 2 * CameraWorld::kFrame);
    EXPECT_GE(d.x(), 550);
    EXPECT_GT(d.x(), left);
}

TEST(BackgroundDrift, StartedBeyondATurnItComesBackAndItStandsStillWhileTimeDoes) {
    // Outside the range on the far side it heads home at once rather than jumping.
    Drift beyond({50, 0}, -700);
    beyond.cw.Frames(1);
    EXPECT_TRUE(beyond.drift->toLeft);
    beyond.cw.Seconds(1);
    EXPECT_GT(beyond.x(), -700 + 40);

    Drift paused({100, 0});
    paused.cw.w.clock().SetTimeScale(0);
    paused.cw.Seconds(1);
    EXPECT_FLOAT_EQ(paused.x(), 0);
}

}  // namespace
