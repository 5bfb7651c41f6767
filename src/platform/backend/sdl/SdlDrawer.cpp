#include "platform/backend/sdl/SdlDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/Log.h"
#include "platform/render/Image.h"

namespace eng {

// The renderer's vertices go to SDL as they are.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(RenderVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(RenderVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
constexpr std::uint64_t kIdleFrames = 300;
}

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, bool everyFrame) : renderer_(renderer), everyFrame_(everyFrame) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

namespace {

using Triangle = std::array<RenderVertex, 3>;
constexpr RenderVertex kSeparator{-4096, -4096, 0, 0, 0, 0, 0, 0};

float Area2(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

std::uint8_t Average(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((a + b + 1) / 2);
}

// True when the texture runs across the triangle sideways (u changes with screen y only): a
// quarter-turned sprite. SDL's software renderer takes such a pair for a plain rectangle and blits
// it unturned.
bool Transposed(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c) {
    const float e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    const float det = e1x * e2y - e1y * e2x;
    if (std::abs(det) < 1e-6f) return false;
    const float du1 = b.u - a.u, du2 = c.u - a.u;
    const float dudx = (du1 * e2y - du2 * e1y) / det, dudy = (du2 * e1x - du1 * e2x) / det;
    return std::abs(dudy) > 0 && std::abs(dudx) <= 1e-4f * std::abs(dudy);
}

RenderVertex Mid(const RenderVertex& a, const RenderVertex& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, Average(a.r, b.r),  Average(a.g, b.g),
            Average(a.b, b.b),  Average(a.a, b.a),  (a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
}

}  // namespace

// SDL's software rasteriser (2.26) multiplies a triangle's doubled area, in half pixels, by texel
// coordinates (or colour values) in 32-bit integers. Past 2^31 it reads outside the texture: a
// screen-sized picture crashed it. Splitting big triangles at their longest edge keeps every
// product small and draws the same picture (the mapping is affine per triangle anyway).
// The same renderer takes two triangles in a row that share two corners for a rectangle when the
// first one looks like half of one, and then draws the wrong rectangle; split halves do look like
// that, so a flat triangle off screen goes between every two. Quarter-turned sprites are taken for
// rectangles too (and drawn unturned), so they get the same separators.
const RenderVertex* SdlDrawer::SafeForSoftware(const RenderVertex* v, std::uint32_t count, const Image* image,
                                               std::uint32_t& outCount) {
    const float range = image ? static_cast<float>(std::max({image->width, image->height, 256})) : 256.0f;
    const float limit = 2147483648.0f / (4.0f * range) / 4.0f;  // doubled area in px, with a margin of 4
    bool any = false;
    for (std::uint32_t i = 0; i + 2 < count && !any; i += 3)
        any = Area2(v[i], v[i + 1], v[i + 2]) > limit || Transposed(v[i], v[i + 1], v[i + 2]);
    if (!any) return nullptr;
    split_.clear();
    std::vector<Triangle> stack;
    for (std::uint32_t i = 0; i + 2 < count; i += 3) {
        stack.push_back({v[i], v[i + 1], v[i + 2]});
        while (!stack.empty()) {
            const Triangle t = stack.back();
            stack.pop_back();
            if (Area2(t[0], t[1], t[2]) <= limit) {
                split_.insert(split_.end(), t.begin(), t.end());
                split_.insert(split_.end(), 3, kSeparator);
                continue;
            }
            auto len = [&](int a, int b) {
                const float dx = t[b].x - t[a].x, dy = t[b].y - t[a].y;
                return dx * dx + dy * dy;
            };
            // Split the longest edge (a, b) at its middle; c is the opposite corner.
            int a = 0, b = 1, c = 2;
            if (len(1, 2) > len(a, b)) a = 1, b = 2, c = 0;
            if (len(2, 0) > len(a, b)) a = 2, b = 0, c = 1;
            const RenderVertex m = Mid(t[a], t[b]);
            stack.push_back({t[a], m, t[c]});
            stack.push_back({m, t[b], t[c]});
        }
    }
    outCount = static_cast<std::uint32_t>(split_.size());
    return split_.data();
}

SdlDrawer::~SdlDrawer() {
    for (auto& [id, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

void SdlDrawer::OutputSize(int& width, int& height) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
}

SDL_Texture* SdlDrawer::TextureFor(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return nullptr;
    Texture& t = textures_[image.id];
    t.lastUsed = frame_;
    if (t.texture && t.width == image.width && t.height == image.height && t.version == image.version)
        return t.texture;
    if (!t.texture || t.width != image.width || t.height != image.height) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      image.width, image.height);
        if (!t.texture) {
            Log::Once(LogLevel::Error, "sdl-texture", "cannot make a ", image.width, "x", image.height,
                      " texture: ", SDL_GetError());
            textures_.erase(image.id);
            return nullptr;
        }
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        t.width = image.width;
        t.height = image.height;
        t.uploaded = false;  // all of it goes up first
    }
    const PixelRect d = image.dirty;
    if (t.uploaded && !d.empty() && d.x0 >= 0 && d.y0 >= 0 && d.x1 <= image.width && d.y1 <= image.height) {
        // Only what changed: an atlas page that gained a picture is not sent whole again.
        const SDL_Rect r{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
        SDL_UpdateTexture(t.texture, &r,
                          image.rgba.data() + (static_cast<std::size_t>(d.y0) * image.width + d.x0) * 4,
                          image.width * 4);
    } else {
        SDL_UpdateTexture(t.texture, nullptr, image.rgba.data(), image.width * 4);
    }
    image.dirty = {};
    t.uploaded = true;
    t.version = image.version;
    ++uploads_;
    return t.texture;
}

void SdlDrawer::DropIdleTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lastUsed + kIdleFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlDrawer::Render(const RenderFrame& frame) {
    ++frame_;
    calls_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect view{frame.viewX, frame.viewY, frame.viewW, frame.viewH};
    auto byte = [](float v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
    const bool bars = !frame.hasCamera || frame.viewX > 0 || frame.viewY > 0 || frame.viewW < frame.width ||
                      frame.viewH < frame.height;
    // One pass over the screen when the picture fills it (fill rate is what a software GPU lacks).
    if (bars)
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    else
        SDL_SetRenderDrawColor(renderer_, byte(frame.background.r), byte(frame.background.g),
                               byte(frame.background.b), 255);
    SDL_RenderClear(renderer_);
    if (frame.hasCamera && bars) {
        SDL_SetRenderDrawColor(renderer_, byte(frame.background.r), byte(frame.background.g),
                               byte(frame.background.b), 255);
        SDL_RenderFillRect(renderer_, &view);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // flat-colour geometry blends too
    bool clipped = false;
    const RenderVertex* vertices = frame.vertices.data();
    for (const RenderBatch& b : frame.batches) {
        if (b.clipToCamera != clipped) {
            SDL_RenderSetClipRect(renderer_, b.clipToCamera ? &view : nullptr);
            clipped = b.clipToCamera;
        }
        SDL_Texture* texture = b.image ? TextureFor(*b.image) : nullptr;
        if (b.image && !texture) continue;
        const RenderVertex* v = vertices + b.firstVertex;
        std::uint32_t n = b.vertexCount;
        if (software_)
            if (const RenderVertex* safe = SafeForSoftware(v, n, b.image, n)) v = safe;
        // Nothing to blend with: a software GPU then writes the pixels without reading them.
        if (b.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(v), static_cast<int>(n),
                           nullptr, 0);
        if (b.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ++calls_;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame_ % 60 == 0) DropIdleTextures();
}

}  // namespace eng
