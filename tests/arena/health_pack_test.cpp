// The health pack's arrow at the screen's edges, upright and upside down, and a pack taken by
// the player's body.
#include <gtest/gtest.h>

#include "arena/HealthPackController.h"
#include "camera_world.h"
#include "platform/physics/BoxCollider2D.h"

namespace {

using camera_test::CameraWorld;

// What the arrow should look like for one pack. The numbers matter only when `shown` is true: rows
// for a hidden arrow write {false}, and the test returns before it reads the zeros.
struct Want {
    bool shown;
    float anchorX = 0, anchorY = 0, x = 0, y = 0, rotation = 0, scaleX = 0;
};

struct ArrowCase {
    const char* name;
    eng::Vec2 pack;  // relative to the camera's x; world height
    bool tricked;
    Want want;
};

// Instantiated with the prefix Cases, these tests run in a suite called Cases/PackArrow, so the
// plain TEST further down can use the suite name PackArrow too.
class PackArrow : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(PackArrow, PointsFromTheRightEdge) {
    const ArrowCase& c = GetParam();
    CameraWorld cw;
    // Off the world's origin, so an arrow worked out from the pack's world x and not from its
    // offset to the camera would miss the expected values.
    cw.camera->transform().SetPosition({40, 55, -100});
    cw.arrow->SetTricked(c.tricked);
    cw.arrow->SetPosition({40 + c.pack.x, c.pack.y});
    ASSERT_EQ(cw.arrow->shown(), c.want.shown);
    if (!c.want.shown) return;
    eng::RectTransform* rect = cw.arrow->rect.get();
    EXPECT_FLOAT_EQ(rect->anchorMin().x, c.want.anchorX);
    EXPECT_FLOAT_EQ(rect->anchorMin().y, c.want.anchorY);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, c.want.x);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, c.want.y);
    EXPECT_FLOAT_EQ(cw.arrow->transform().localEulerAngles().z, c.want.rotation);
    EXPECT_FLOAT_EQ(cw.arrow->transform().localScale().x, c.want.scaleX);
}

// One world unit comes to 6 canvas units upward and 5.625 sideways: a pack at height 65 is 10
// above the camera and gives 60, one 100 to the right gives 562.5. Being tricked flips both signs
// and swaps the edge for the opposite one. The names become part of the test names, so they can't
// have spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackArrow,
    ::testing::Values(
        // (250 - 55) x 6 = 1170, held to the range's top.
        ArrowCase{"FarRightHigh", {300, 250}, false, {true, 1, 0.5f, 830, 550, 0, 1}},
        // Upside down the world's right is on the screen's left, and high is low.
        ArrowCase{"FarRightHighTricked", {300, 250}, true, {true, 0, 0.5f, -830, -550, 0, -1}},
        ArrowCase{"FarLeftLow", {-170, 65}, false, {true, 0, 0.5f, -830, 60, 0, -1}},
        ArrowCase{"FarLeftTricked", {-200, 65}, true, {true, 1, 0.5f, 830, -60, 0, 1}},
        ArrowCase{"StraightAbove", {0, 200}, false, {true, 0.5f, 1, 0, 440, -90, -1}},
        ArrowCase{"AboveAndRight", {100, 200}, false, {true, 0.5f, 1, 562.5f, 440, -90, -1}},
        ArrowCase{"AboveTricked", {100, 200}, true, {true, 0.5f, 0, -562.5f, -440, 90, -1}},
        ArrowCase{"InView", {50, 100}, false, {false}}, ArrowCase{"FallenOut", {400, -60}, false, {false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackArrow, HiddenAtStartAndWhenThePackIsTaken) {
    CameraWorld cw;
    EXPECT_FALSE(cw.arrow->shown());
    cw.arrow->SetPosition({300, 250});
    EXPECT_TRUE(cw.arrow->shown());
    cw.arrow->PickedUp();
    EXPECT_FALSE(cw.arrow->shown());
}

TEST(HealthPack, TheBodyTakesItAndNothingElseDoes) {
    CameraWorld cw;
    eng::Object* pack = cw.w.CreateObject("HealthPack");
    pack->transform().SetPosition({300, 250, 0});
    auto* hp = pack->AddComponent<HealthPackController>();
    cw.Frames(1);
    EXPECT_TRUE(cw.arrow->shown()) << "the pack points itself out every frame";

    eng::Object* sword = cw.w.CreateObject("Sword");
    auto* swordShape = sword->AddComponent<eng::BoxCollider2D>();
    // Called by hand, so no physics contact is needed. Neither the sword nor a parent has the
    // Player tag, so the pack has to stay.
    hp->OnTriggerEnter(*swordShape);
    cw.Frames(1);
    ASSERT_FALSE(pack->isDestroyRequested());

    eng::Object* body = cw.w.CreateObject("Body");
    body->SetTag("Player");
    eng::Object* limb = cw.w.CreateObject("Limb", body);
    auto* limbShape = limb->AddComponent<eng::BoxCollider2D>();
    // The raw pointer can't be asked once the object is removed; this reference turns false
    // instead.
    eng::Ref<eng::Object> alive(pack);
    hp->OnTriggerEnter(*limbShape);  // a shape under the body counts as the body
    EXPECT_FALSE(cw.arrow->shown());
    cw.Frames(1);
    EXPECT_FALSE(alive) << "taken, it is gone";
}

}  // namespace
