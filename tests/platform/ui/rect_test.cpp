// Rectangle overlap and containment: the pause menu keeps its quit button clear of the resume
// circle with this test, so edge cases decide where a button lands.
#include <gtest/gtest.h>

#include "platform/ui/UiRect.h"

using eng::UiRect;
using eng::Vec2;

namespace {

struct OverlapCase {
    const char* what;
    UiRect a, b;
    bool overlaps;
};

const OverlapCase kOverlaps[] = {
    {"the same rectangle", {0, 0, 10, 10}, {0, 0, 10, 10}, true},
    {"partly over each other", {0, 0, 10, 10}, {5, 5, 10, 10}, true},
    {"one inside the other", {0, 0, 100, 100}, {40, 40, 10, 10}, true},
    {"crossing like a plus sign", {0, 40, 100, 20}, {40, 0, 20, 100}, true},
    {"sharing the vertical edge", {0, 0, 10, 10}, {10, 0, 10, 10}, false},
    {"sharing the horizontal edge", {0, 0, 10, 10}, {0, 10, 10, 10}, false},
    {"sharing a corner", {0, 0, 10, 10}, {10, 10, 10, 10}, false},
    {"a hair apart", {0, 0, 10, 10}, {10.001f, 0, 10, 10}, false},
    {"a hair over", {0, 0, 10, 10}, {9.999f, 0, 10, 10}, true},
    {"apart on x only", {0, 0, 10, 10}, {20, 5, 10, 10}, false},
    {"apart on y only", {0, 0, 10, 10}, {5, -20, 10, 10}, false},
    {"negative positions", {-30, -30, 20, 20}, {-15, -15, 20, 20}, true},
    // A flat rectangle still crosses what it lies inside (the comparisons are on edges only).
    {"a zero-wide one inside", {0, 0, 10, 10}, {5, 2, 0, 5}, true},
};

TEST(UiRectOverlap, StrictOnEveryEdgeAndTheSameBothWays) {
    for (const auto& c : kOverlaps) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlaps);
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlaps);
    }
}

TEST(UiRectContains, EdgesCountAsInside) {
    const UiRect r{10, 20, 30, 40};
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {{{10, 20}, true},      {{40, 60}, true},      {{25, 40}, true},     {{9.99f, 40}, false},
                 {{25, 60.01f}, false}, {{40.01f, 20}, false}, {{25, 19.99f}, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r.Contains(c.p), c.inside);
    }
    EXPECT_EQ(r.center(), (Vec2{25, 40}));
    EXPECT_EQ(UiRect::FromMinMax({10, 20}, {40, 60}), r);
}

}  // namespace
