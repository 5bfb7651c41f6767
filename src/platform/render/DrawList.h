#pragma once
// What the renderer draws in one frame: triangles with an image (or none: flat colour), sorted
// by space, layer and order, then batched by image. Sprites, trails, particles and UI elements
// all submit here, so batching and sorting live in one place.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace eng {

struct Image;

/// World: world units, seen through the camera. Screen: window pixels, origin bottom left,
/// drawn on top of the world (the UI).
enum class DrawSpace : std::uint8_t { World = 0, Screen = 1 };

struct DrawVertex {
    Vec2 position;
    Vec2 uv;  // 0..1 across the image, v up: (0, 0) is its bottom left, (1, 1) its top right
    Color color;
};

struct DrawItem {
    const Image* image = nullptr;
    DrawSpace space = DrawSpace::World;
    int layer = 0;               // sorting layer
    int order = 0;               // order within the layer; higher is drawn later (on top)
    std::uint32_t sequence = 0;  // submission order, the last tie-break
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;  // a multiple of 3
    bool solid = false;             // the image is opaque wherever these triangles read it
};

class DrawList {
public:
    void Clear() {
        items_.clear();
        vertices_.clear();
    }
    /// Adds triangles (vertexCount a multiple of 3). `solid`: see DrawItem.
    void AddTriangles(const Image* image, DrawSpace space, int layer, int order, const DrawVertex* v,
                      std::size_t count, bool solid = false) {
        DrawItem item{image,
                      space,
                      layer,
                      order,
                      static_cast<std::uint32_t>(items_.size()),
                      static_cast<std::uint32_t>(vertices_.size()),
                      static_cast<std::uint32_t>(count),
                      solid};
        vertices_.insert(vertices_.end(), v, v + count);
        items_.push_back(item);
    }
    /// Adds a quad given by its corners in order (bottom left, bottom right, top right, top left)
    /// with the image's sub-rectangle [uv0, uv1] (uv0 at the bottom left corner).
    void AddQuad(const Image* image, DrawSpace space, int layer, int order, const Vec2 corners[4], Vec2 uv0,
                 Vec2 uv1, Color color) {
        const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
        const DrawVertex v[6] = {{corners[0], uv[0], color}, {corners[1], uv[1], color},
                                 {corners[2], uv[2], color}, {corners[0], uv[0], color},
                                 {corners[2], uv[2], color}, {corners[3], uv[3], color}};
        AddTriangles(image, space, layer, order, v, 6);
    }
    const std::vector<DrawItem>& items() const { return items_; }
    std::vector<DrawItem>& items() { return items_; }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }

private:
    std::vector<DrawItem> items_;
    std::vector<DrawVertex> vertices_;
};

}  // namespace eng
