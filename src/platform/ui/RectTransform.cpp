/*
 * Computes rectangles from anchors, pivot and size, and keeps each one coupled to its object's
 * Transform. Sync first absorbs a position that game code wrote to the Transform, then recomputes
 * the anchor offset and applies the layout position. The link_ record remembers the last position
 * and offset written, which is how an outside move is told from the class's own write. World
 * queries sync the whole parent chain first, so they may write Transforms.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"

namespace eng {

static const bool kRegistered = RegisterComponent<RectTransform>("RectTransform");

namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vec2 LerpV(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

// Remembered so that the first Absorb can tell whether the Transform has moved since creation.
void RectTransform::Awake() {
    const Vec3 p = transform().localPosition();
    link_.awakePosition = {p.x, p.y};
}

void RectTransform::OnDestroy() {
    link_.ownCanvas = nullptr;
}

void RectTransform::Settings(SettingsVisitor& s) {
    s("anchorMin", anchorMin_);
    s("anchorMax", anchorMax_);
    s("pivot", pivot_);
    s("anchoredPosition", anchoredPosition_);
    s("sizeDelta", sizeDelta_);
}

RectTransform& RectTransform::Ensure(Object& o, bool fillParent) {
    if (RectTransform* rt = o.GetComponent<RectTransform>()) return *rt;
    auto* rt = o.AddComponent<RectTransform>();
    if (fillParent) {
        rt->anchorMin_ = {0, 0};
        rt->anchorMax_ = {1, 1};
        rt->sizeDelta_ = {0, 0};
    }
    // Makes the first Absorb keep the object's present position instead of moving it to the
    // default anchored position.
    rt->link_.adopt = true;
    return *rt;
}

// Looks at the direct parent and no further: a plain object in between leaves the lower rectangle
// without anchors to follow.
RectTransform* RectTransform::parentRect() const {
    Object* p = object().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (Object* o = &object(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

// Recomputed through the parents on each call. With anchors 0 to 1 across a parent 300 wide and a
// sizeDelta of -20, the width is 280; without a parent rectangle the size is sizeDelta itself.
Vec2 RectTransform::size() const {
    if (link_.ownCanvas && link_.ownCanvas->isOverlay() && link_.ownCanvas->isRootCanvas())
        return link_.ownCanvas->size();
    const RectTransform* parent = parentRect();
    const Vec2 parentSize = parent ? parent->size() : Vec2{};
    return Mul(anchorMax_ - anchorMin_, parentSize) + sizeDelta_;
}

UiRect RectTransform::rect() const {
    const Vec2 s = size();
    const Vec2 min = -Mul(pivot_, s);
    return {min.x, min.y, s.x, s.y};
}

// For a parent of 200 x 100 with its pivot at the centre, anchors both at (1, 1) give (100, 50).
Vec2 RectTransform::AnchorOffset() const {
    const RectTransform* parent = parentRect();
    if (!parent) return {0, 0};
    const Vec2 ps = parent->size();
    // From the parent's pivot to the point of the anchor box that lies under our pivot.
    return Mul(LerpV(anchorMin_, anchorMax_, pivot_) - parent->pivot_, ps);
}

bool RectTransform::PlacedByAnchors() const {
    // The root of an overlay canvas is placed by its canvas; a root world canvas (or an element
    // outside any tree) keeps its Transform as game code sets it.
    if (link_.ownCanvas && link_.ownCanvas->isOverlay() && link_.ownCanvas->isRootCanvas()) return false;
    return parentRect() != nullptr;
}

void RectTransform::Absorb() {
    if (!PlacedByAnchors()) return;
    const Vec3 local = transform().localPosition();
    const Vec2 current{local.x, local.y};
    if (link_.synced) {
        if (current != link_.written) {
            // Subtracts the offset used for the last write, not a fresh one: the parent may have
            // been resized since, and that change must not be mistaken for a move.
            anchoredPosition_ = current - link_.writtenOffset;
            link_.written = current;
        }
    } else if (link_.adopt || current != link_.awakePosition) {
        // Moved by game code between creation and the first layout (or added to a placed object).
        anchoredPosition_ = current - AnchorOffset();
        // Recording the position and clearing adopt stops a second call before the first write
        // from taking the same move over again.
        link_.awakePosition = current;
        link_.adopt = false;
    }
}

void RectTransform::Sync() {
    if (link_.ownCanvas && link_.ownCanvas->isOverlay() && link_.ownCanvas->isRootCanvas()) {
        link_.ownCanvas->PlaceInWindow();
        return;
    }
    if (!PlacedByAnchors()) return;
    // Has to run before writtenOffset is replaced, because it measures the move against the old
    // offset.
    Absorb();
    link_.writtenOffset = AnchorOffset();
    Apply();
}

void RectTransform::Apply() {
    const Vec2 want = link_.writtenOffset + anchoredPosition_;
    const Vec3 local = transform().localPosition();
    // Skips the write when nothing changed, and keeps the Transform's own z.
    if (!link_.synced || local.x != want.x || local.y != want.y)
        transform().SetLocalPosition({want.x, want.y, local.z});
    link_.written = want;
    link_.synced = true;
}

void RectTransform::SyncChain() {
    std::vector<RectTransform*> chain;
    for (Object* o = &object(); o; o = o->parent())
        if (RectTransform* rt = o->GetComponent<RectTransform>()) chain.push_back(rt);
    // Collected from the bottom up and synced from the top down, since a child's world position
    // builds on its parents' Transforms.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

Vec2 RectTransform::anchoredPosition() {
    Absorb();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // No Absorb here: the new value replaces any pending move.
    anchoredPosition_ = v;
    if (!PlacedByAnchors()) return;
    // Written at once, so the Transform reads right and is not taken for one moved by hand.
    link_.writtenOffset = AnchorOffset();
    Apply();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    // The setters absorb first, while the old layout still explains the Transform's position; a
    // pending move would otherwise be measured after the change. Before the first write there is
    // nothing to refresh, so Sync is left to the layout.
    Absorb();
    anchorMin_ = min;
    anchorMax_ = max;
    if (link_.synced) Sync();
}

void RectTransform::SetPivot(Vec2 v) {
    Absorb();
    pivot_ = v;
    if (link_.synced) Sync();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Absorb();
    sizeDelta_ = v;
    if (link_.synced) Sync();
}

void RectTransform::SetSize(Vec2 s) {
    const RectTransform* parent = parentRect();
    const Vec2 parentSize = parent ? parent->size() : Vec2{};
    // The inverse of size(): a wanted width of 280 under anchors spanning a 300 wide parent stores
    // -20.
    SetSizeDelta(s - Mul(anchorMax_ - anchorMin_, parentSize));
}

void RectTransform::WorldCorners(Vec2 out[4]) {
    SyncChain();
    const UiRect r = rect();
    const Affine& m = transform().LocalToWorld();
    const Vec2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    for (int i = 0; i < 4; ++i) out[i] = m.Point({local[i].x, local[i].y, 0}).xy();
}

namespace {
UiRect Bounds(const Vec2 c[4]) {
    Vec2 lo = c[0], hi = c[0];
    for (int i = 1; i < 4; ++i) {
        lo = {std::min(lo.x, c[i].x), std::min(lo.y, c[i].y)};
        hi = {std::max(hi.x, c[i].x), std::max(hi.y, c[i].y)};
    }
    return UiRect::FromMinMax(lo, hi);
}
float Cross(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
}  // namespace

UiRect RectTransform::WorldRect() {
    Vec2 c[4];
    WorldCorners(c);
    return Bounds(c);
}

UiRect RectTransform::CanvasRect() {
    Vec2 c[4];
    WorldCorners(c);
    Canvas* cv = canvas();
    if (!cv) return Bounds(c);
    const Affine toCanvas = cv->transform().WorldToLocal();
    // The corners are converted before the bounds are taken; converting finished world bounds
    // would enlarge the box under a rotated canvas.
    for (auto& p : c) p = toCanvas.Point({p.x, p.y, 0}).xy();
    return Bounds(c);
}

bool RectTransform::ContainsWorldPoint(Vec2 p) {
    Vec2 c[4];
    WorldCorners(c);
    // Inside a convex quad: on the same side of all four edges (either winding: mirrors flip it).
    const float area = Cross(c[0], c[1], c[2]) + Cross(c[0], c[2], c[3]);
    // This sum is twice the signed area. A collapsed rectangle must be refused here, because its
    // edge tests can all give zero and would then accept the point.
    if (std::fabs(area) < 1e-6f) return false;
    bool allIn = true;
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(c[i], c[(i + 1) % 4], p);
        // Zero passes, so a point exactly on an edge counts as inside.
        if (area > 0 ? side < 0 : side > 0) allIn = false;
    }
    return allIn;
}

}  // namespace eng
