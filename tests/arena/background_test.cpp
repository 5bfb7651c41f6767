// The backdrop: each layer's share of a pan within its own range, the launch's brightening from
// black, and the sunrise's colour, size and climb.
#include <gtest/gtest.h>

#include "camera_world.h"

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

}  // namespace
