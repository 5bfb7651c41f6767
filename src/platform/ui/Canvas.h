#pragma once
// The root of a UI tree. An overlay canvas covers the window: it is laid out on a reference
// canvas (1920x1080 units) scaled to the window by its height (match 1), so on the wide
// screens of landscape phones the layout keeps its height and gains width at the sides, and
// elements anchored to the edges stay on the edges. A world canvas sits in the scene like a
// sprite (signs that pop up where something happened) and is drawn through the camera.
//
// The canvas draws its whole tree itself, in hierarchy order (parents under children, later
// siblings on top): the order of the tree is the drawing order, and a world canvas takes one
// slot among the sprites. Overlay canvases stack by sortingOrder, then by creation (later on
// top); a nested canvas with overrideSorting puts its part of the tree on its own order.
#include <array>
#include <functional>
#include <utility>

#include "platform/render/Drawable.h"
#include "platform/ui/NamedEnum.h"

namespace eng {

class Graphic;
class RectTransform;

enum class CanvasMode : std::uint8_t { Overlay = 0, World = 1 };
inline constexpr std::array<std::pair<CanvasMode, const char*>, 2> kCanvasModeNames{
    {{CanvasMode::Overlay, "Overlay"}, {CanvasMode::World, "World"}}};
template <>
struct SettingTraits<CanvasMode> : NamedEnumTraits<CanvasMode, kCanvasModeNames> {};

class Canvas : public Drawable {
public:
    static constexpr Vec2 kReferenceResolution{1920, 1080};

    CanvasMode renderMode = CanvasMode::Overlay;
    /// Overlay: higher is on top. World: the order among the sprites of `sortingLayer`.
    int sortingOrder = 0;
    int sortingLayer = 0;
    /// A nested canvas: use this canvas's own sortingOrder for its part of the tree.
    bool overrideSorting = false;
    Vec2 referenceResolution = kReferenceResolution;
    /// 0 scales by the window's width, 1 by its height, between: a blend (in log space).
    float matchWidthOrHeight = 1;
    /// Window pixels per canvas unit (overlay). A world canvas's units are scaled by its
    /// Transform and then by the camera; this is 1 for it.
    float scaleFactor() const;
    /// The canvas's rectangle in canvas units: the window divided by the scale (overlay).
    Vec2 size() const;
    bool isOverlay() const { return renderMode == CanvasMode::Overlay; }
    /// No canvas above this one.
    bool isRootCanvas() const;
    /// The topmost canvas at or above this one.
    Canvas* rootCanvas();
    RectTransform* rectTransform() const;

    /// Puts a root overlay canvas over the window: centred, upright, scaled.
    void PlaceInWindow();
    /// PlaceInWindow, then syncs every rectangle of the tree.
    void Layout();
    /// Every drawn graphic of this root canvas's tree, bottom first, with the layer and order it
    /// is drawn at. Syncs the rectangles on the way.
    void ForEachGraphic(const std::function<void(Graphic&, int layer, int order)>& f);

    void Submit(DrawList& list, const Camera* camera) override;
    void Awake() override;
    void OnDestroy() override;
    void Settings(SettingsVisitor& s) override;

    /// Tie-break between overlay canvases of one sortingOrder; set by the UI system.
    int rank() const { return rank_.value; }

private:
    friend class UiSystem;
    // `f` null: the rectangles only (Layout), without looking for graphics on every object.
    void Walk(Object& o, int slot, int rank, int& index, const std::function<void(Graphic&, int, int)>* f);
    void WalkFromRoot(const std::function<void(Graphic&, int, int)>* f);
    struct Rank {  // a copy is ranked afresh
        int value = -1;
        Rank() = default;
        Rank(const Rank&) {}
        Rank& operator=(const Rank&) = delete;
    };
    Rank rank_;
};

}  // namespace eng
