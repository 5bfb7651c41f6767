/*
 * Turns a world's enabled drawables into one frame of sorted, batched triangles and hands it to
 * the device. RenderNow runs the steps in order: Collect has the drawables submit into the draw
 * list, Build sorts that list and converts it to output pixels, and the device renders the result.
 * Collect must come first, since it also sets the camera's render view that the drawables and
 * Build depend on. The last frame built is kept, and Dump reports its figures.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"

namespace eng {

namespace {

// Rounds to the nearest step, so 0.5 becomes 128. Clamping first matters because converting an
// out-of-range float to a byte is undefined.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

// World (through the camera) or screen pixels (origin bottom left) to output pixels from the top
// left, as one affine map.
struct PixelMap {
    float ax = 1, bx = 0, cx = 0, ay = 0, by = -1, cy = 0;
    Vec2 operator()(Vec2 p) const { return {ax * p.x + bx * p.y + cx, ay * p.x + by * p.y + cy}; }
};

// The camera's position lands in the middle of its rectangle. With 100 pixels per unit, no
// rotation, the camera at the origin and an 800 x 600 view filling the output, the point (1, 1)
// goes to x = 400 + 100 = 500 and y = 600 - 300 - 100 = 200.
PixelMap WorldMap(const CameraView& v, int height) {
    // screen = centre + ppu * R(-angle) (p - position); output y = height - screen y.
    const float k = v.pixelsPerUnit;
    const float centreX = v.rectX + v.rectW * 0.5f, centreY = v.rectY + v.rectH * 0.5f;
    PixelMap m;
    m.ax = k * v.cos;
    m.bx = k * v.sin;
    m.cx = centreX - m.ax * v.position.x - m.bx * v.position.y;
    const float ly_x = -k * v.sin, ly_y = k * v.cos;  // screen y = centreY + ly_x * px + ly_y * py + ...
    m.ay = -ly_x;
    m.by = -ly_y;
    // The position is subtracted in screen y, and flipping y negates it once more, hence the plus
    // signs.
    m.cy = static_cast<float>(height) - centreY + ly_x * v.position.x + ly_y * v.position.y;
    return m;
}

// Only y changes: 10 pixels above the bottom of a 600 pixel window becomes 590 from the top.
PixelMap ScreenMap(int height) {
    PixelMap m;
    m.cy = static_cast<float>(height);
    return m;
}

}  // namespace

Renderer& Renderer::Of(World& world) {
    if (Renderer* r = world.GetSystem<Renderer>()) return *r;
    // Late in the system order: only Draw and Dump matter here.
    return *world.AddSystem(std::make_unique<Renderer>(), 1000);
}

void Renderer::Collect(World& world, Camera* camera, int width, int height, DrawList& out) {
    atlas_.NextFrame();
    out.Clear();
    // Must precede the Submit calls: drawables read this view to cull and to choose their raster
    // size.
    if (camera) camera->SetRenderView(camera->View(static_cast<float>(width), static_cast<float>(height)));
    drawables_.clear();
    world.ForEach<Drawable>([&](Drawable& d) {
        if (d.enabled()) drawables_.emplace_back(d.drawSerial(), &d);
    });
    // Items take their sequence number from submission order, so sorting by serial here is what
    // puts the newer drawable on top in a tie. It also makes the result independent of the order
    // in which the world visits them.
    std::sort(drawables_.begin(), drawables_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [serial, d] : drawables_) d->Submit(out, camera);
}

// Uses its arguments alone and refills `out` from scratch. A null `view` means no camera: world
// items are dropped and screen items still drawn.
void Renderer::Build(const DrawList& list, const CameraView* view, Color background, int width, int height,
                     const SpriteAtlas* atlas, RenderFrame& out) {
    out.width = width;
    out.height = height;
    out.hasCamera = view != nullptr;
    out.background = background;
    out.vertices.clear();
    out.batches.clear();
    out.items = 0;
    if (view) {
        // Rounds the edges and not the width, so views that share an edge meet without gap or
        // overlap. From 100.4 with width 100.4, the edges are 100 and 201 and the width is 101.
        out.viewX = static_cast<int>(std::lround(view->rectX));
        out.viewW = static_cast<int>(std::lround(view->rectX + view->rectW)) - out.viewX;
        const int top = static_cast<int>(std::lround(height - (view->rectY + view->rectH)));
        out.viewH = static_cast<int>(std::lround(height - view->rectY)) - top;
        out.viewY = top;
    } else {
        out.viewX = out.viewY = 0;
        out.viewW = width;
        out.viewH = height;
    }

    const auto& items = list.items();
    std::vector<std::uint32_t> order(items.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices because the list is const. Sequence numbers differ between items, so no two
    // compare equal and an unstable sort still gives one fixed order.
    std::sort(order.begin(), order.end(), [&](std::uint32_t ia, std::uint32_t ib) {
        const DrawItem& a = items[ia];
        const DrawItem& b = items[ib];
        if (a.space != b.space) return a.space < b.space;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });

    const PixelMap worldMap = view ? WorldMap(*view, height) : PixelMap{};
    const PixelMap screenMap = ScreenMap(height);
    const Vec2 white = atlas ? atlas->WhiteUv() : Vec2{};
    const auto& src = list.vertices();
    out.vertices.reserve(src.size());

    for (std::uint32_t index : order) {
        const DrawItem& item = items[index];
        if (item.vertexCount == 0) continue;
        const bool isWorld = item.space == DrawSpace::World;
        if (isWorld && !view) continue;
        const Image* image = item.image;
        bool useWhite = false;
        RenderBatch* last = out.batches.empty() ? nullptr : &out.batches.back();
        // Flat colour following a picture from an atlas page borrows that page and reads its white
        // spot, so picture, flat, picture on one page need not break into three batches.
        if (!image && last && last->image && last->clipToCamera == isWorld && atlas &&
            atlas->IsPage(last->image)) {
            image = last->image;
            useWhite = true;
        }
        // Drawn without blending: flat colour, or a picture's opaque core, with opaque vertices.
        bool opaque = !image || item.solid;
        // One translucent vertex makes the whole item blend. The test uses the rounded byte, the
        // same value the vertex will carry, so an alpha of 0.999 counts as opaque.
        for (std::uint32_t k = 0; k < item.vertexCount && opaque; ++k)
            opaque = Byte(src[item.firstVertex + k].color.a) == 255;
        // Only the latest batch may be extended; adding to an earlier one would draw the item
        // beneath things it should cover.
        bool join = last && last->image == image && last->clipToCamera == isWorld;
        if (join && last->opaque != opaque) {
            // Blending an opaque item changes nothing: flat colour shares a call and blends; a
            // picture's core is worth a call of its own.
            if (last->opaque && !last->image)
                last->opaque = false;
            else if (last->opaque || item.solid)
                join = false;
        }
        if (!join) {
            // The new batch starts at the current end of the vertices. `last` is fetched again
            // because push_back may move the batches.
            out.batches.push_back(
                {image, isWorld, opaque, static_cast<std::uint32_t>(out.vertices.size()), 0});
            last = &out.batches.back();
        }
        const PixelMap& map = isWorld ? worldMap : screenMap;
        for (std::uint32_t k = 0; k < item.vertexCount; ++k) {
            const DrawVertex& v = src[item.firstVertex + k];
            const Vec2 p = map(v.position);
            RenderVertex r;
            r.x = p.x;
            r.y = p.y;
            r.r = Byte(v.color.r);
            r.g = Byte(v.color.g);
            r.b = Byte(v.color.b);
            r.a = Byte(v.color.a);
            r.u = useWhite ? white.x : v.uv.x;
            // Input v runs upwards while image rows run from the top, so v is flipped.
            r.v = 1.0f - (useWhite ? white.y : v.uv.y);
            out.vertices.push_back(r);
        }
        // Works because each item's vertices were appended directly after those already in this
        // batch.
        last->vertexCount += item.vertexCount;
        ++out.items;
    }
}

bool Renderer::RenderNow(World& world) {
    if (!device_) return false;
    int w = 0, h = 0;
    device_->OutputSize(w, h);
    Camera* camera = Camera::Main(world);
    Collect(world, camera, w, h, list_);
    CameraView view;
    if (camera) view = camera->renderView();
    // Without a camera the background is opaque black.
    Build(list_, camera ? &view : nullptr, camera ? camera->backgroundColor : Color{0, 0, 0, 1}, w, h,
          &atlas_, frame_);
    device_->Render(frame_);
    ++framesDrawn_;
    return true;
}

// For a device that does not draw every frame this does nothing, and a frame is made only when
// RenderNow is called directly.
void Renderer::Draw(World& world) {
    if (device_ && device_->DrawsEveryFrame()) RenderNow(world);
}

void Renderer::Dump(World& world, nlohmann::json& out) {
    nlohmann::json r;
    std::size_t drawables = 0;
    // Counted at the time of the dump, while the item and batch figures below come from the last
    // frame built, so the two can disagree.
    world.ForEach<Drawable>([&](Drawable& d) { drawables += d.enabled() ? 1 : 0; });
    r["drawables"] = drawables;
    r["framesDrawn"] = framesDrawn_;
    r["lastFrame"] = {{"items", frame_.items}, {"batches", frame_.batches.size()}};
    r["atlas"] = {{"pages", atlas_.pageCount()}, {"rasters", atlas_.rasterCount()}};
    if (Camera* c = Camera::Main(world)) {
        const Vec3 p = c->transform().position();
        r["camera"] = {{"position", {p.x, p.y, p.z}},
                       {"size", c->orthographicSize},
                       {"rotation", c->transform().angle2D()},
                       {"far", c->farClipPlane}};
    } else {
        r["camera"] = nullptr;
    }
    out["render"] = std::move(r);
}

}  // namespace eng
