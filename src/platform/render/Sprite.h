#pragma once
// A picture by name: data/sprites/**/NAME.svg or NAME.png (an `Asset<Sprite>` setting names one).
// An SVG is kept as text and rasterised at the size it is shown (the renderer's SpriteAtlas keeps
// one raster per size step); a PNG is decoded once. Natural size, in world units: an SVG's
// document size (width and height, else its viewBox), a PNG's size in pixels. SpriteRenderer's
// `size` overrides it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/render/Image.h"

namespace eng {

class Resources;

class Sprite {
public:
    /// An SVG may declare at most this size (our largest art is about 550 units across).
    static constexpr int kMaxSvgSide = 4096;
    /// Rasters are at most this many pixels a side (16384² RGBA would be 1 GB).
    static constexpr int kMaxRasterSide = 8192;

    /// The resource loader: reads an .svg or a .png file. nullptr with `error` when it cannot.
    /// An SVG must be well-formed and at most kMaxSvgSide a side; `testDraw` also draws it once,
    /// small (the quick check at launch leaves that out).
    static std::unique_ptr<Sprite> Load(const std::filesystem::path& file, std::string& error,
                                        bool testDraw = true);
    /// Makes `resources` load pictures (sprites/**/NAME.svg or .png) with Load(, , true), or,
    /// `checked`, with Later: a world whose content has passed the launch check registers them
    /// again that way.
    static void RegisterKind(Resources& resources, bool checked);
    static std::unique_ptr<Sprite> FromSvg(std::string name, std::string svg, std::string& error,
                                           bool testDraw = true);
    static std::unique_ptr<Sprite> FromImage(std::string name, Image image);
    /// A white disc: what a particle emitter without a sprite draws.
    static const Sprite& Disc();

    /// A picture read from `file` when first asked about (size, drawing): for content that
    /// has passed the launch check, which read and drew every picture already. Should the file
    /// fail by then, the picture draws nothing and says so once.
    static std::unique_ptr<Sprite> Later(const std::filesystem::path& file);

    const std::string& name() const { return name_; }
    /// Natural size in world units.
    Vec2 size() const { return Read().size_; }
    /// 0..1 from the bottom left; the point that sits on the object's position.
    Vec2 pivot() const { return Read().pivot_; }
    bool isVector() const { return Read().bitmap_ == nullptr; }
    /// Unique for the process (the atlas's cache key).
    std::uint64_t id() const { return id_; }

    /// An SVG rasterised to fit width x height pixels, keeping its proportions (so one side may
    /// come out shorter). A PNG gives its own pixels whatever the size. False if SDL_image fails.
    bool Rasterise(int width, int height, Image& out) const;
    /// Counts rasterisations in this process (the atlas tests read it).
    static std::uint64_t rasterisations();

private:
    Sprite() = default;
    /// This sprite with a Later file read.
    const Sprite& Read() const {
        if (!later_.empty()) ReadLater();
        return *this;
    }
    void ReadLater() const;

    std::string name_;
    mutable std::filesystem::path later_;  // the file still to read
    mutable std::string svg_;
    mutable std::unique_ptr<Image> bitmap_;
    mutable Vec2 size_{1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    std::uint64_t id_ = Image::NextId();
};

/// Reads an SVG root element's size: width/height in user units or px, else the viewBox. False
/// when it gives neither.
bool ReadSvgSize(const std::string& svg, Vec2& size);

}  // namespace eng
