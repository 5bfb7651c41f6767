#pragma once
// An axis-aligned rectangle in UI units: corner (x, y) at the bottom left, width and height.
#include "platform/Math.h"

namespace eng {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr UiRect() = default;
    constexpr UiRect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr UiRect FromMinMax(Vec2 min, Vec2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const UiRect&) const = default;

    /// Edges count as inside.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax();
    }
    /// Strict on every side: rectangles that only share an edge or a corner do not overlap.
    constexpr bool Overlaps(const UiRect& o) const {
        return xMax() > o.xMin() && o.xMax() > xMin() && yMax() > o.yMin() && o.yMax() > yMin();
    }
};

}  // namespace eng
