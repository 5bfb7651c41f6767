#pragma once
// A text label: UTF-8 text in DejaVu Sans (or its bold face), laid out in the element's
// rectangle: aligned nine ways, wrapped at spaces, optionally shrunk until it fits (bestFit).
// It is rasterised once, white, at the real pixel size of the window, into an Image that is
// kept until the text, the size, the face or the layout changes; the colour tints the quad, so
// fades and flashes never re-render it. Text that does not fit vertically runs over the edge.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Image.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/UiRect.h"

namespace eng {

enum class TextAnchor : std::uint8_t {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline constexpr std::array<std::pair<TextAnchor, const char*>, 9> kTextAnchorNames{
    {{TextAnchor::UpperLeft, "UpperLeft"},
     {TextAnchor::UpperCenter, "UpperCenter"},
     {TextAnchor::UpperRight, "UpperRight"},
     {TextAnchor::MiddleLeft, "MiddleLeft"},
     {TextAnchor::MiddleCenter, "MiddleCenter"},
     {TextAnchor::MiddleRight, "MiddleRight"},
     {TextAnchor::LowerLeft, "LowerLeft"},
     {TextAnchor::LowerCenter, "LowerCenter"},
     {TextAnchor::LowerRight, "LowerRight"}}};
template <>
struct SettingTraits<TextAnchor> : NamedEnumTraits<TextAnchor, kTextAnchorNames> {};

class Text : public Graphic {
public:
    std::string text;
    /// Em size in canvas units.
    float fontSize = 40;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Break lines at spaces to fit the rectangle's width.
    bool wrap = true;
    /// Shrink (down to minSize) until the text fits the rectangle.
    bool bestFit = false;
    float minSize = 10;
    /// Multiplies the font's line distance.
    float lineSpacing = 1;

    /// Renders now if anything changed (the canvas does this when it draws) and tells whether
    /// there is something to show. `pixelsPerUnit`: pixels per canvas unit.
    bool Render(UiSystem& ui, float pixelsPerUnit);
    /// The last rendered pixels (white, alpha = coverage); nullptr before the first render or
    /// for an empty text.
    const Image* image() const;
    /// The lines and the pixel size of the last render.
    const std::vector<std::string>& renderedLines() const { return cache_.lines; }
    int renderedPixelSize() const { return cache_.pixels; }
    /// Where the rendered image sits, in the element's units (relative to its pivot).
    UiRect RenderedRect() const;

    bool BuildMesh(UiDrawContext& ctx, Mesh& mesh) override;
    void Settings(SettingsVisitor& s) override;

private:
    struct Key {
        std::string text;
        int pixels = 0, minPixels = 0;
        bool bold = false, wrap = false, bestFit = false;
        int width = -1, height = -1;  // the rectangle in pixels, where the layout depends on it
        float lineSpacing = 1;
        int column = 0;  // 0 left, 1 centre, 2 right: the lines' alignment inside the block
        bool operator==(const Key&) const = default;
    };
    struct Cache {
        bool valid = false;
        Key key;
        std::unique_ptr<Image> image;
        std::vector<std::string> lines;
        int pixels = 0;
        int blockWidth = 0, blockHeight = 0;
        float pixelsPerUnit = 1;
        Cache() = default;
        Cache(const Cache&) {}  // a copy renders its own
        Cache& operator=(const Cache&) = delete;
    };
    bool Rasterise(UiSystem& ui, const Key& key);
    Cache cache_;
};

}  // namespace eng
