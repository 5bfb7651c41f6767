#pragma once
// Draws the renderer's frames with an SDL_Renderer (a window's accelerated one or the software
// renderer on a surface): one SDL_RenderGeometry call per batch. Images become textures once
// and are uploaded again only when their version changes; textures of images that have not
// been drawn for a while are let go.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class SdlDrawer : public RenderDevice {
public:
    /// `everyFrame`: false for headless, which draws only for screenshots.
    SdlDrawer(SDL_Renderer* renderer, bool everyFrame);
    ~SdlDrawer() override;
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    void OutputSize(int& width, int& height) override;
    void Render(const RenderFrame& frame) override;
    bool DrawsEveryFrame() const override { return everyFrame_; }
    bool DrawsVisibleBands() const override { return !software_; }

    std::size_t textureCount() const { return textures_.size(); }
    std::uint64_t uploads() const { return uploads_; }
    /// Draw calls of the last frame.
    std::size_t calls() const { return calls_; }

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint32_t version = 0;
        bool uploaded = false;
        std::uint64_t lastUsed = 0;
    };
    SDL_Texture* TextureFor(const Image& image);
    void DropIdleTextures();
    /// The software rasteriser's safe copy of a batch (big triangles split), or nullptr when the
    /// batch is fine as it is.
    const RenderVertex* SafeForSoftware(const RenderVertex* v, std::uint32_t count, const Image* image,
                                        std::uint32_t& outCount);

    SDL_Renderer* renderer_;
    bool everyFrame_;
    bool software_ = false;
    std::vector<RenderVertex> split_;
    std::unordered_map<std::uint64_t, Texture> textures_;
    std::uint64_t frame_ = 0;
    std::uint64_t uploads_ = 0;
    std::size_t calls_ = 0;
};

}  // namespace eng
