#pragma once
// A world with a window of a chosen size and helpers to build UI trees and read what they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

using namespace eng;

/// One drawn item with its vertices, in drawing order.
struct Drawn {
    DrawItem item;
    std::vector<DrawVertex> vertices;
    UiRect Bounds() const {
        Vec2 lo = vertices.front().position, hi = lo;
        for (auto& v : vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
        }
        return UiRect::FromMinMax(lo, hi);
    }
};

class UiFixture : public ::testing::Test {
protected:
    void SetWindow(int w, int h) { world.input().SetScreenSize(w, h); }

    Object* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        Object* o = world.CreateObject(name);
        Canvas* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return o;
    }
    /// An element with a flat image; anchors both at `anchor` unless `anchorMax` is given.
    Object* MakeImage(const std::string& name, Object* parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                      Vec2 size, Color color = Color::White()) {
        Object* o = world.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        o->AddComponent<UiImage>()->color = color;
        return o;
    }
    RectTransform* Rect(Object* o) { return o->GetComponent<RectTransform>(); }

    /// What the renderer collects from every drawable, in the order it would draw them.
    std::vector<Drawn> Draw() {
        DrawList list;
        Renderer::Of(world).Collect(world, nullptr, world.input().screenWidth(), world.input().screenHeight(),
                                    list);
        std::vector<DrawItem> items = list.items();
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.space != b.space) return a.space < b.space;
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.sequence < b.sequence;
        });
        std::vector<Drawn> out;
        for (auto& it : items) {
            Drawn d{it, {}};
            d.vertices.assign(list.vertices().begin() + it.firstVertex,
                              list.vertices().begin() + it.firstVertex + it.vertexCount);
            out.push_back(std::move(d));
        }
        return out;
    }
    /// The first drawn item whose colour is `c` (items of one element share a colour).
    static const Drawn* ByColor(const std::vector<Drawn>& drawn, Color c) {
        for (auto& d : drawn)
            if (!d.vertices.empty() && d.vertices[0].color == c) return &d;
        return nullptr;
    }

    World world;
};

inline void ExpectRect(const UiRect& r, float x0, float y0, float x1, float y1, float tol = 0.01f) {
    EXPECT_NEAR(r.xMin(), x0, tol);
    EXPECT_NEAR(r.yMin(), y0, tol);
    EXPECT_NEAR(r.xMax(), x1, tol);
    EXPECT_NEAR(r.yMax(), y1, tol);
}

}  // namespace uitest
