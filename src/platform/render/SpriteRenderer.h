#pragma once
// Draws a sprite at its object's world transform: position, rotation, scale and mirroring (a
// half turn about y or a negative scale shows it mirrored). The colour drawn is the tint times
// the material colour; the material's alpha is the one that fades use.
//
// Scene settings: "sprite" (a sprite name), "color", "materialColor", "sortingLayer",
// "sortingOrder", "flipX", "flipY", "size" ([w, h] world units; [0, 0]: the sprite's own),
// "pivot" ([x, y] 0..1 from the bottom left; omitted: the sprite's own), "gradient" (instead of
// a sprite: colour keys from the bottom, time 0, to the top, time 1, of a `size` rectangle).
//
// A gradient is drawn as flat colour bands without a texture, and without blending where it is
// opaque: a sky that fills the picture then costs a fraction of a picture of the same size (a
// software GPU pays for every texel fetched and every pixel blended).
#include <vector>

#include "platform/Asset.h"
#include "platform/anim/AnimationTarget.h"
#include "platform/render/Curves.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

namespace eng {

class Renderer;

class SpriteRenderer : public Drawable, public AnimatedLook {
public:
    Asset<Sprite> sprite;
    Color color = Color::White();
    Color materialColor = Color::White();
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    Vec2 size{0, 0};
    Vec2 pivot{-1, -1};  // negative: the sprite's own
    /// Used when there is no sprite; empty: nothing is drawn without a sprite.
    std::vector<GradientKey> gradient;

    void Settings(SettingsVisitor& s) override;
    void Submit(DrawList& list, const Camera* camera) override;

    void SetSprite(const Sprite* s) { sprite = Asset<Sprite>(s, s ? s->name() : std::string()); }
    /// Animation keys: a sprite by resource name (an unknown name is logged once and ignored),
    /// and the tint colour.
    void SetAnimatedSprite(const std::string& name) override;
    void SetAnimatedColor(Color c) override { color = c; }
    /// The size drawn in the object's own units (before its scale).
    Vec2 DrawnSize() const;
    /// The four corners in world space (bottom left, bottom right, top right, top left of the
    /// unflipped picture); false with neither a sprite nor a gradient.
    bool WorldCorners(Vec2 out[4]) const;

private:
    void SubmitGradient(DrawList& list, const Vec2 corners[4]) const;
    Renderer* renderer_ = nullptr;
    std::vector<DrawVertex> bands_;  // this frame's triangles, kept for their memory
};

}  // namespace eng
