#pragma once
// The base of UI elements that draw (images, texts): a colour, a tint that buttons drive (so a
// game writing the colour and a button showing its pressed look never fight), and whether the
// finger can hit it. Graphics draw through their canvas, in the tree's order.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/DrawList.h"

namespace eng {

class RectTransform;
class UiSystem;
struct Image;

/// What a canvas hands its graphics while it draws.
struct UiDrawContext {
    DrawList& list;
    DrawSpace space;
    /// Pixels per canvas unit: text is rasterised at this scale.
    float pixelsPerUnit;
    /// Pixels per unit of the space drawn in (1 for window pixels; the camera's for the world).
    float worldToPixels;
    UiSystem& ui;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    /// The finger hits this element (an invisible image with this on is a touch area).
    bool raycastTarget = true;

    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    /// colour x tint: what the vertices get.
    Color drawColor() const;
    RectTransform* rectTransform() const;

    /// Geometry of the element in its own units (relative to its pivot), before colour.
    struct Mesh {
        const Image* image = nullptr;
        std::vector<DrawVertex> vertices;  // triangles; colours multiply the draw colour
    };
    /// Fills `mesh`; false (or no vertices) when there is nothing to draw.
    virtual bool BuildMesh(UiDrawContext& ctx, Mesh& mesh) = 0;
    /// Adds the element (with its outline, if it has one) to the context's list.
    void Draw(UiDrawContext& ctx, int layer, int order);

    void Awake() override;
    void Settings(SettingsVisitor& s) override;

private:
    void Emit(UiDrawContext& ctx, int layer, int order, const Mesh& mesh, Vec2 offset, Color c);
    Color tint_ = Color::White();
    std::vector<DrawVertex> scratch_;
};

/// Component-wise product.
constexpr Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace eng
