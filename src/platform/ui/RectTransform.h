#pragma once
// Where a UI element sits inside its parent's rectangle: anchors (fractions of the parent's
// rectangle), the pivot (a fraction of its own rectangle), the pivot's offset from the anchors
// (anchoredPosition) and the size beyond the anchors' span (sizeDelta), in canvas units.
//
// The element's Transform carries the result: its local position is the pivot's place relative
// to the parent's pivot, so rotation and scale (pops, turns) apply about the pivot, and in an
// overlay canvas every element's world position is in window pixels. The two stay coupled both
// ways: moving the Transform (local or world position) moves anchoredPosition with it, the way
// game code moves buttons around; anchoredPosition wins over a scene's "position" at the start.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/UiRect.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
public:
    // ---- the layout values ----
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition();
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    /// Both anchors at once.
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    /// Sets sizeDelta so that the rectangle gets this size under the current anchors.
    void SetSize(Vec2 size);

    // ---- what comes out ----
    /// The rectangle's size in canvas units (before this element's own scale).
    Vec2 size() const;
    /// The rectangle in the element's own units, relative to its pivot.
    UiRect rect() const;
    /// The four corners (bottom left, bottom right, top right, top left) after the whole
    /// transform chain: window pixels in an overlay canvas, world units in a world canvas.
    void WorldCorners(Vec2 out[4]);
    /// The bounds of the world corners (window pixels in an overlay canvas).
    UiRect WorldRect();
    /// The bounds in the canvas's own units (scale and rotation below the canvas included).
    UiRect CanvasRect();
    /// True when `worldPoint` (window pixels for an overlay canvas) is on the rectangle,
    /// rotation and scale included. A rectangle scaled to nothing contains nothing.
    bool ContainsWorldPoint(Vec2 worldPoint);

    /// The canvas this element is drawn by (the topmost one above it), or nullptr.
    Canvas* canvas() const;
    RectTransform* parentRect() const;

    /// Brings the Transform in line with the layout values (and takes over a Transform moved by
    /// game code). The UI system calls it every frame, top down; queries call it for the chain.
    void Sync();
    /// Sync for every rectangle from the canvas down to this one.
    void SyncChain();

    /// The object's rectangle; one is added if it has none: filling the parent (a plain object
    /// that groups elements) or the default 100 x 100 at the parent's centre. Either way the
    /// Transform's present position is kept.
    static RectTransform& Ensure(Object& o, bool fillParent);

    void Awake() override;
    void OnDestroy() override;
    void Settings(SettingsVisitor& s) override;

private:
    friend class Canvas;
    /// The anchor reference point (the pivot's place with anchoredPosition 0), relative to
    /// the parent's pivot.
    Vec2 AnchorOffset() const;
    bool PlacedByAnchors() const;
    /// Takes over a Transform moved since the last write.
    void Absorb();
    void Apply();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};

    // What ties this rectangle to its live Transform; a copy starts over.
    struct Link {
        Canvas* ownCanvas = nullptr;  // a canvas on this object (a root one sets the size)
        bool synced = false;          // the Transform has been written at least once
        bool adopt = false;           // the first sync takes the Transform's position over
        Vec2 awakePosition{};         // the Transform's local position when created
        Vec2 written{};               // what Sync last wrote to the Transform
        Vec2 writtenOffset{};         // the anchor offset it used
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) = delete;
    };
    Link link_;
};

}  // namespace eng
