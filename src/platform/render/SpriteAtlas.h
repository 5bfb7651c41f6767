#pragma once
// Rasterised sprites packed into a few large Images, so that a scene of many different sprites
// draws with a handful of textures (and so a handful of draw calls).
//
// A sprite shown at some pixel size is rasterised at the next size step up (steps of 4 px up to
// 32, then about 9 % apart), once per step: sprites that zoom or resize pick a new step; the
// same size reuses the raster. At most kRastersPerFrame new rasters are made in a frame while
// a nearby step of the same sprite can stand in, so a zoom does not stall one frame. Rasters unused for a
// while are dropped when the pages fill up (then the live ones are packed afresh). Pages replaced that way
// stay valid until NextFrame, so regions handed out earlier in the frame can still be drawn.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Image.h"

namespace eng {

class Sprite;

/// A part of a raster that holds visible pixels, as fractions of it (0..1 from the bottom left).
struct SpriteBand {
    Vec2 lo, hi;
    bool solid = false;  // opaque wherever filtering reads inside it: may be drawn without blending
};

/// Where a raster sits: its image and the uv rectangle (uv0 bottom left, uv1 top right, v up).
struct SpriteRegion {
    const Image* image = nullptr;
    Vec2 uv0, uv1;
    int width = 0, height = 0;  // raster pixels
    /// Drawing these parts of the rectangle alone gives the same picture as drawing all of it
    /// (empty: nothing shows). Valid while the region is.
    std::span<const SpriteBand> bands;
    explicit operator bool() const { return image != nullptr; }
};

class SpriteAtlas {
public:
    static constexpr int kPageSize = 2048;
    static constexpr int kMaxPages = 4;
    static constexpr int kMaxRaster = 2000;  // longest side
    static constexpr int kGutter = 2;        // one pixel of extruded edge, one clear
    static constexpr std::uint32_t kIdleFrames = 120;
    static constexpr int kRastersPerFrame = 16;
    static constexpr int kNearbySteps = 6;  // how far (in steps) a stand-in may be

    SpriteAtlas();
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    /// `sprite` as shown at about pixelWidth x pixelHeight (its proportions are kept). An empty
    /// region when it cannot be drawn (SDL_image failed; logged once).
    SpriteRegion Get(const Sprite& sprite, float pixelWidth, float pixelHeight);
    /// Starts a frame: ages the rasters and frees pages that a repack replaced.
    void NextFrame();

    /// True for the atlas's own pages, which have an opaque white texel at WhiteUv().
    bool IsPage(const Image* image) const;
    Vec2 WhiteUv() const;

    /// The raster size for a sprite shown `pixels` long.
    static int StepSize(float pixels);

    std::size_t pageCount() const { return pages_.size(); }
    std::size_t rasterCount() const { return entries_.size(); }
    std::uint64_t repacks() const { return repacks_; }

private:
    struct Key {
        std::uint64_t sprite;
        int step;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.sprite * 4099 + k.step);
        }
    };
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::unique_ptr<Image> image;
        std::vector<Shelf> shelves;
        int nextY = 0;
        bool Place(int w, int h, int& x, int& y);
    };
    struct Entry {
        int page = -1;  // -1: its own image
        int x = 0, y = 0, w = 0, h = 0;
        std::unique_ptr<Image> own;
        std::uint32_t lastUsed = 0;
        std::vector<SpriteBand> bands;
        SpriteRegion region;
    };

    const Entry* Nearby(std::uint64_t sprite, float longSide) const;
    Page& NewPage();
    bool Insert(Entry& e, const Image& pixels);
    bool PlaceOnPages(Entry& e);
    void Blit(Page& page, const Entry& e, const Image& pixels);
    void Repack();
    void SetRegion(Entry& e);

    std::vector<Page> pages_;
    std::vector<std::unique_ptr<Image>> retired_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint32_t frame_ = 0;
    int rastersThisFrame_ = 0;
    std::uint64_t repacks_ = 0;
};

}  // namespace eng
