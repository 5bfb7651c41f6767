#pragma once
// The drawing system. Each drawn frame it asks every active and enabled Drawable for its
// triangles (in creation order), sorts them by space (world first, then the screen-space UI),
// sorting layer, order and submission, maps them to output pixels through the camera, and
// merges neighbours that use the same image into one batch: one SDL_RenderGeometry call each.
// Flat-colour items that follow an atlas page join its batch through the page's white texel;
// flat colour on its own that is opaque all over, and the opaque cores of pictures (where the tint
// is opaque), are drawn without blending.
//
// The backend gives it a RenderDevice: a window draws every frame, headless only when a
// screenshot is asked for.
#include <cstdint>
#include <vector>

#include "platform/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteAtlas.h"

namespace eng {

class Camera;
class Drawable;
struct CameraView;

/// One vertex as SDL_RenderGeometry takes it (SDL_Vertex's layout): output pixels from the top
/// left, 8-bit colour, uv with v down.
struct RenderVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

struct RenderBatch {
    const Image* image = nullptr;  // nullptr: flat colour
    bool clipToCamera = false;     // world items stay inside the letterboxed picture
    bool opaque = false;           // flat colour or solid items, every vertex opaque: no blending
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

struct RenderFrame {
    int width = 0, height = 0;  // output pixels
    bool hasCamera = false;
    Color background;                                // inside the camera's picture
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;  // the picture, pixels from the top left
    std::vector<RenderVertex> vertices;
    std::vector<RenderBatch> batches;
    std::size_t items = 0;  // draw items in the batches
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void OutputSize(int& width, int& height) = 0;
    /// Draws the frame (clear, bars, picture, batches); presenting is the backend's business.
    virtual void Render(const RenderFrame& frame) = 0;
    virtual bool DrawsEveryFrame() const = 0;
    /// True when sprites should send only the bands of their pictures that show (a GPU that
    /// fills pixels in software gains). A software rasteriser that blits rectangle pairs scales
    /// each band on its own, which moves edges by a pixel: it gets whole quads.
    virtual bool DrawsVisibleBands() const { return false; }
};

class Renderer : public System {
public:
    /// The world's renderer, made on first use.
    static Renderer& Of(World& world);

    void SetDevice(RenderDevice* device) { device_ = device; }
    RenderDevice* device() const { return device_; }
    SpriteAtlas& atlas() { return atlas_; }
    /// See RenderDevice::DrawsVisibleBands.
    bool drawsVisibleBands() const { return device_ && device_->DrawsVisibleBands(); }

    /// Starts a frame of `width` x `height` output pixels: sets the camera's view for it and
    /// collects what every drawable submits into `out`.
    void Collect(World& world, Camera* camera, int width, int height, DrawList& out);
    /// Sorts, batches and maps `list` to output pixels. `view` nullptr: no camera, world items
    /// are left out. `atlas` (may be nullptr) lets flat colour join atlas batches.
    static void Build(const DrawList& list, const CameraView* view, Color background, int width, int height,
                      const SpriteAtlas* atlas, RenderFrame& out);
    /// Collects, builds and draws through the device now; false when there is no device.
    bool RenderNow(World& world);
    const RenderFrame& lastFrame() const { return frame_; }
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    void Draw(World& world) override;
    void Dump(World& world, nlohmann::json& out) override;

private:
    RenderDevice* device_ = nullptr;
    SpriteAtlas atlas_;
    DrawList list_;
    RenderFrame frame_;
    std::vector<std::pair<std::uint64_t, Drawable*>> drawables_;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace eng
