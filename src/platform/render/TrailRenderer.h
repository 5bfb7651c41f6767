#pragma once
// A ribbon behind a moving object. While emitting, the object's position is recorded every
// time it has moved minVertexDistance; each point lives `time` seconds of game time. Width and
// colour follow a point's age u = age / time (0 at the head, 1 where it vanishes):
// width = lerp(startWidth, endWidth, u) * widthCurve(u), colour = lerp(startColor, endColor, u).
// The tail end slides smoothly rather than jumping a point at a time.
//
// Scene settings: "time", "minVertexDistance", "startWidth", "endWidth", "widthCurve"
// ([[u, factor], ...]), "startColor", "endColor", "emitting", "sprite" (optional, stretched
// along the ribbon), "sortingLayer", "sortingOrder".
#include <deque>
#include <vector>

#include "platform/Asset.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

namespace eng {

class Renderer;

class TrailRenderer : public Drawable {
public:
    float time = 0.5f;
    float minVertexDistance = 0.1f;
    float startWidth = 1;
    float endWidth = 0;
    std::vector<Vec2> widthCurve;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    bool emitting = true;
    Asset<Sprite> sprite;
    int sortingLayer = 0;
    int sortingOrder = 0;

    void Settings(SettingsVisitor& s) override;
    void OnEnable() override;
    void LateUpdate() override;
    void Submit(DrawList& list, const Camera* camera) override;

    /// Forgets every recorded point (after a jump, so the ribbon does not streak across).
    void Clear();
    float WidthAt(float age) const;
    Color ColorAt(float age) const;
    /// Recorded points still alive (the live head is not one of them).
    std::size_t positionCount() const { return points_.size(); }

private:
    struct Point {
        Vec2 position;
        double born;
    };
    void Record(Vec2 head, double now);
    std::deque<Point> points_;
    std::vector<Point> strip_;
    float depth_ = 0;
    Renderer* renderer_ = nullptr;
};

}  // namespace eng
