/*
 * Scales a UI tree to the window or the scene and draws its graphics in tree order. One recursive
 * walk serves both layout and drawing: Layout runs it without a callback to sync the rectangles,
 * and ForEachGraphic runs it with one that also receives each graphic's layer and order. Submit
 * draws through ForEachGraphic, so rectangles are synced in the same pass. Walking, placing and
 * drawing start from the root canvas only, and nested canvases are reached through its tree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

static const bool kRegistered = RegisterComponent<Canvas>("Canvas");

namespace {
// Overlay draw orders: the canvas's rank above the element's place in the tree, so canvases of
// one sortingOrder never interleave.
constexpr int kOrderStride = 1 << 16;
// The highest order is then 32766 * 65536 + 65535 = 2147418111, which still fits in a 32-bit int.
constexpr int kMaxRank = (1 << 15) - 2;
}  // namespace

void Canvas::Awake() {
    RectTransform::Ensure(object(), false).link_.ownCanvas = this;
    UiSystem::Of(world());
}

void Canvas::OnDestroy() {
    // Cleared only while the link points here, so the link of another canvas is left alone and no
    // pointer to this one remains.
    if (RectTransform* rt = GetComponent<RectTransform>(); rt && rt->link_.ownCanvas == this)
        rt->link_.ownCanvas = nullptr;
}

void Canvas::Settings(SettingsVisitor& s) {
    s("renderMode", renderMode);
    s("sortingOrder", sortingOrder);
    s("sortingLayer", sortingLayer);
    s("overrideSorting", overrideSorting);
    s("referenceResolution", referenceResolution);
    s("matchWidthOrHeight", matchWidthOrHeight);
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, and a disabled canvas above still counts.
    for (Object* o = object().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (Object* o = object().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) top = c;
    return top;
}

float Canvas::scaleFactor() const {
    if (!isOverlay()) return 1;
    const Input& in = world().input();
    // Each axis falls back on its own, which keeps a zero out of the divisions below.
    const Vec2 ref{referenceResolution.x > 0 ? referenceResolution.x : kReferenceResolution.x,
                   referenceResolution.y > 0 ? referenceResolution.y : kReferenceResolution.y};
    const float byWidth = std::log2(static_cast<float>(in.screenWidth()) / ref.x);
    const float byHeight = std::log2(static_cast<float>(in.screenHeight()) / ref.y);
    const float m = Clamp01(matchWidthOrHeight);
    // Blending logarithms makes doubling and halving cancel out. A 3840x1080 window on a 1920x1080
    // reference gives 1 by width and 0 by height: match 0.5 scales by about 1.41, match 1 by 1.
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

Vec2 Canvas::size() const {
    if (isOverlay() && isRootCanvas()) {
        const Input& in = world().input();
        const float s = scaleFactor();
        return {static_cast<float>(in.screenWidth()) / s, static_cast<float>(in.screenHeight()) / s};
    }
    const RectTransform* rt = rectTransform();
    return rt ? rt->size() : Vec2{};
}

void Canvas::PlaceInWindow() {
    if (!isOverlay() || !isRootCanvas()) return;
    const Input& in = world().input();
    const float s = scaleFactor();
    const Vec3 centre{static_cast<float>(in.screenWidth()) * 0.5f,
                      static_cast<float>(in.screenHeight()) * 0.5f, 0};
    Transform& t = transform();
    if (!object().parent()) {
        // Only written when something changed, so the tree's cached world transforms survive.
        if (t.localPosition() != centre || t.localScale() != Vec3{s, s, 1} || t.localEulerAngles() != Vec3{})
            t.SetLocal(centre, {0, 0, 0}, {s, s, 1});
        return;
    }
    // Under a parent, the local scale has to undo the parent's: for a factor of 1.5 below a parent
    // scale of 3 it is 0.5. A parent axis of zero cannot be undone, so the factor is used as it
    // is.
    const Vec3 parentScale = object().parent()->transform().lossyScale();
    const Vec3 scale{parentScale.x != 0 ? s / parentScale.x : s, parentScale.y != 0 ? s / parentScale.y : s,
                     1};
    if (t.position() != centre) t.SetPosition(centre);
    const Quat r = t.rotation();
    // A unit quaternion with no x, y or z part is upright whatever the sign of w, so w is not
    // compared.
    if (r.x != 0 || r.y != 0 || r.z != 0) t.SetRotation(Quat{});
    if (t.localScale() != scale) t.SetLocalScale(scale);
}

void Canvas::Layout() {
    WalkFromRoot(nullptr);
}

void Canvas::ForEachGraphic(const std::function<void(Graphic&, int, int)>& f) {
    WalkFromRoot(&f);
}

void Canvas::WalkFromRoot(const std::function<void(Graphic&, int, int)>* f) {
    if (!isRootCanvas()) return;
    // The root is synced here because Walk skips it, and it comes first because the children are
    // laid out within it.
    if (RectTransform* rt = rectTransform()) rt->Sync();
    const int rank = isOverlay() ? std::clamp(UiSystem::Of(world()).RankOf(*this), 0, kMaxRank) : 0;
    int index = 0;
    Walk(object(), sortingOrder, rank, index, f);
}

// `slot` is the sortingOrder in effect: the layer of an overlay canvas, the order of a world one.
void Canvas::Walk(Object& o, int slot, int rank, int& index,
                  const std::function<void(Graphic&, int, int)>* f) {
    // An inactive object takes its whole subtree out of both layout and drawing.
    if (!o.activeInHierarchy()) return;
    if (&o != &object()) {
        // Every object of the tree has a rectangle, or the layout under it would stop there.
        RectTransform::Ensure(o, true).Sync();
        if (Canvas* nested = o.GetComponent<Canvas>()) {
            if (!nested->enabled()) return;  // a switched-off canvas hides its part of the tree
            // `slot` is passed by value, so the change reaches this object and its descendants
            // while siblings keep the outer order.
            if (nested->overrideSorting) slot = nested->sortingOrder;
        }
    }
    for (auto& c : o.components()) {
        if (!f) break;  // Layout: only the rectangles above matter
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled()) continue;
        // Rank 2 and index 10 give 131082. Past 65535 graphics the index stays at its top value
        // instead of running into the next canvas's range. A world canvas gives its graphics one
        // shared order unless a nested canvas overrides it.
        if (isOverlay())
            (*f)(*g, slot, rank * kOrderStride + std::min(index, kOrderStride - 1));
        else
            (*f)(*g, sortingLayer, slot);
        // Passed by reference, so the count runs on through the whole tree, and children land
        // above their parent.
        ++index;
    }
    for (Object* child : o.children()) Walk(*child, slot, rank, index, f);
}

void Canvas::Submit(DrawList& list, const Camera* camera) {
    // The root's walk already draws the nested canvases, which would otherwise appear twice.
    if (!isRootCanvas()) return;
    UiSystem& ui = UiSystem::Of(world());
    float pixelsPerUnit = scaleFactor(), worldToPixels = 1;
    if (!isOverlay()) {
        if (!camera) return;  // nothing would show it
        worldToPixels = camera->renderView().pixelsPerUnit;
        const Vec3 s = transform().lossyScale();
        // The larger axis decides, and fabs keeps a mirrored canvas positive. A raw value of 100
        // has log2 of about 6.64, which rounds to 6.75 and gives about 108. Zero has no usable
        // logarithm and becomes 1.
        const float raw = worldToPixels * std::max(std::fabs(s.x), std::fabs(s.y));
        // In steps of about 19 %, so a zooming camera re-renders texts now and then, not every frame.
        pixelsPerUnit = raw > 0 ? std::exp2(std::round(std::log2(raw) * 4) / 4) : 1.0f;
    }
    UiDrawContext ctx{list, isOverlay() ? DrawSpace::Screen : DrawSpace::World, pixelsPerUnit, worldToPixels,
                      ui};
    ForEachGraphic([&](Graphic& g, int layer, int order) { g.Draw(ctx, layer, order); });
}

}  // namespace eng
