/*
 * Draws text by rasterising it into a white image with SDL2_ttf and showing that image on a quad.
 * Render builds a key from the settings that shape the raster and calls Rasterise when the key
 * differs from the cached one. RenderedRect then places the cached block inside the element's
 * rectangle, and BuildMesh turns it into triangles, so Render has to come first. Colour, tint and
 * vertical alignment stay out of the key, so changing them costs no new raster.
 */
#include "platform/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Image.h"
#include "platform/ui/FillGeometry.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"

namespace eng {

static const bool kRegistered = RegisterComponent<Text>("Text");

namespace {

constexpr int kMaxImageSide = 4096;

// The enum runs row by row, three to a row: value 5 is column 2, row 1, which is middle right.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

int ToPixels(float units, float pixelsPerUnit, int max) {
    const float px = units * pixelsPerUnit;
    if (!(px > 0)) return 0;  // also NaN
    // The limit is applied before rounding, so a huge or infinite size cannot overflow the
    // integer.
    return static_cast<int>(std::lround(std::min(px, static_cast<float>(max))));
}

struct Block {
    std::vector<std::string> lines;
    int width = 0, height = 0, lineSkip = 0;
};

bool LayOut(TTF_Font* font, const std::string& text, int maxWidth, float lineSpacing, Block& out) {
    if (!font) return false;
    const TextMeasure measure = [font](std::string_view s) {
        // SDL2_ttf needs a terminated string, which a string_view does not promise.
        const std::string run(s);
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, run.c_str(), &w, &h) == 0 ? w : 0;
    };
    out.lines = BreakLines(text, maxWidth, measure);
    out.width = 0;
    for (auto& line : out.lines) out.width = std::max(out.width, measure(line));
    const float spacing = std::isfinite(lineSpacing) && lineSpacing > 0 ? lineSpacing : 1.0f;
    out.lineSkip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * spacing)));
    // The last line counts at full font height and the others at the line skip: three lines with
    // height 20 and skip 24 make 68 pixels.
    out.height = TTF_FontHeight(font) + static_cast<int>(out.lines.size() - 1) * out.lineSkip;
    return true;
}

// Puts a white line of text into `img` at (x, y) from the top left, keeping the higher coverage
// where lines overlap.
void Blit(TTF_Font* font, const std::string& line, int x, int y, Image& img) {
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int row = 0; row < rgba->h; ++row) {
        const int dy = y + row;
        // Rows and columns outside the image are dropped, which matters when the block was cut to
        // kMaxImageSide.
        if (dy < 0 || dy >= img.height) continue;
        for (int col = 0; col < rgba->w; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= img.width) continue;
            // Rows are pitch bytes apart, which may exceed width times 4; byte 3 of an RGBA32
            // pixel is its alpha.
            const std::uint8_t a =
                src[static_cast<std::size_t>(row) * rgba->pitch + static_cast<std::size_t>(col) * 4 + 3];
            std::uint8_t& dst = img.rgba[(static_cast<std::size_t>(dy) * img.width + dx) * 4 + 3];
            dst = std::max(dst, a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

}  // namespace

void Text::Settings(SettingsVisitor& s) {
    Graphic::Settings(s);
    s("text", text);
    s("fontSize", fontSize);
    s("bold", bold);
    s("alignment", alignment);
    s("wrap", wrap);
    s("bestFit", bestFit);
    s("minSize", minSize);
    s("lineSpacing", lineSpacing);
}

const Image* Text::image() const {
    // A failed raster leaves blockWidth at 0, so an older image kept for its storage is not handed
    // out.
    return cache_.blockWidth > 0 ? cache_.image.get() : nullptr;
}

bool Text::Render(UiSystem& ui, float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return false;
    const RectTransform* rt = rectTransform();
    const Vec2 size = rt ? rt->size() : Vec2{};
    Key k;
    k.text = text;
    k.pixels = ToPixels(fontSize, pixelsPerUnit, FontLibrary::kMaxPixels);
    // Kept between 1 and the full size, so the best-fit search never starts from a minimum above
    // its maximum.
    k.minPixels = bestFit ? std::clamp(ToPixels(minSize, pixelsPerUnit, FontLibrary::kMaxPixels), 1,
                                       std::max(k.pixels, 1))
                          : k.pixels;
    k.bold = bold;
    k.wrap = wrap;
    k.bestFit = bestFit;
    // The rectangle's size enters the key just when wrapping or fitting depends on it; otherwise
    // resizing the element keeps the raster.
    if (wrap || bestFit) k.width = ToPixels(size.x, pixelsPerUnit, 1 << 20);
    if (bestFit) k.height = ToPixels(size.y, pixelsPerUnit, 1 << 20);
    k.lineSpacing = lineSpacing;
    k.column = Column(alignment);
    if (!cache_.valid || !(cache_.key == k)) {
        Rasterise(ui, k);
        cache_.key = std::move(k);
        // Set even when Rasterise fails, so the same key is not tried again on each draw.
        cache_.valid = true;
    }
    cache_.pixelsPerUnit = pixelsPerUnit;
    return image() != nullptr;
}

bool Text::Rasterise(UiSystem& ui, const Key& k) {
    // Cleared before the early returns, so a failure leaves no stale result behind.
    cache_.lines.clear();
    cache_.pixels = 0;
    cache_.blockWidth = cache_.blockHeight = 0;
    const std::string clean = CleanUtf8(k.text);
    if (clean.empty() || k.pixels <= 0) return false;
    FontLibrary& fonts = ui.fonts();
    Resources* res = &ui.world().resources();
    const int wrapWidth = k.wrap && k.width > 0 ? k.width : 0;

    int pixels = k.pixels;
    Block block;
    if (k.bestFit) {
        auto fits = [&](int px, Block& b) {
            return LayOut(fonts.Get(res, k.bold, px), clean, wrapWidth, k.lineSpacing, b) &&
                   b.width <= k.width && b.height <= k.height;
        };
        if (!fits(pixels, block)) {
            // The largest size that fits, or the smallest allowed when none does.
            int lo = k.minPixels, hi = pixels - 1;
            pixels = k.minPixels;
            // A binary search that relies on smaller sizes fitting whenever a larger one does.
            // With 40 failing and a minimum of 10, it tries 24; if that fits it is kept and 32
            // comes next, otherwise the range shrinks to 10..23.
            while (lo <= hi) {
                const int mid = lo + (hi - lo) / 2;
                Block b;
                if (fits(mid, b)) {
                    pixels = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
        }
    }
    // Fetched and laid out again, because the last size tried in the search need not be the chosen
    // one.
    TTF_Font* font = fonts.Get(res, k.bold, pixels);
    if (!LayOut(font, clean, wrapWidth, k.lineSpacing, block) || block.width <= 0) return false;

    if (!cache_.image) cache_.image = std::make_unique<Image>();
    Image& img = *cache_.image;
    img.width = std::min(block.width, kMaxImageSide);
    img.height = std::min(block.height, kMaxImageSide);
    img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        // White throughout, with the glyph shapes in alpha alone, so the draw colour decides how
        // the text looks.
        img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
        img.rgba[i + 3] = 0;
    }
    const std::size_t lineCount = block.lines.size();
    for (std::size_t i = 0; i < lineCount; ++i) {
        const std::string& line = block.lines[i];
        // An empty line draws nothing but keeps its height, since y comes from the line's index.
        if (line.empty()) continue;
        int w = 0, h = 0;
        TTF_SizeUTF8(font, line.c_str(), &w, &h);
        const int x = k.column == 0 ? 0 : k.column == 1 ? (block.width - w) / 2 : block.width - w;
        Blit(font, line, x, static_cast<int>(i) * block.lineSkip, img);
    }
    // The same Image object is refilled, so its address does not show a change; the version does.
    ++img.version;
    cache_.lines = std::move(block.lines);
    cache_.pixels = pixels;
    cache_.blockWidth = img.width;
    cache_.blockHeight = img.height;
    return true;
}

// Aligns in pixels and converts back to units, with y pointing up, so the lower row has offset 0.
// At 2 pixels per unit, a 51 pixel block centred in a 100 unit rectangle starts at 74.5, rounded
// to 75, or 37.5 units. A block larger than the rectangle gets negative offsets and spills over.
UiRect Text::RenderedRect() const {
    const RectTransform* rt = rectTransform();
    const UiRect r = rt ? rt->rect() : UiRect{};
    const float ppu = cache_.pixelsPerUnit;
    const float w = r.width * ppu, h = r.height * ppu;
    const float bw = static_cast<float>(cache_.blockWidth), bh = static_cast<float>(cache_.blockHeight);
    const int col = Column(alignment), row = Row(alignment);
    const float bx = col == 0 ? 0 : col == 1 ? std::round((w - bw) * 0.5f) : std::round(w - bw);
    const float by = row == 2 ? 0 : row == 1 ? std::round((h - bh) * 0.5f) : std::round(h - bh);
    return {r.x + bx / ppu, r.y + by / ppu, bw / ppu, bh / ppu};
}

bool Text::BuildMesh(UiDrawContext& ctx, Mesh& mesh) {
    if (!Render(ctx.ui, ctx.pixelsPerUnit)) return false;
    UiRect r = RenderedRect();
    if (ctx.space == DrawSpace::Screen) {
        // Upright and at its raster's scale: land on whole pixels, so the glyphs stay crisp.
        const Affine& m = transform().LocalToWorld();
        const float ppu = ctx.pixelsPerUnit;
        auto near = [ppu](float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, ppu); };
        // True when the axes are unrotated and one unit covers pixelsPerUnit pixels; turned or
        // scaled text is left where it falls.
        if (near(m.c0.x, ppu) && near(m.c0.y, 0) && near(m.c1.x, 0) && near(m.c1.y, ppu)) {
            const Vec2 p = m.Point({r.x, r.y, 0}).xy();
            // A corner at pixel 10.3 moves by -0.3 pixels, which is -0.15 units at 2 pixels per
            // unit.
            r.x += (std::round(p.x) - p.x) / ppu;
            r.y += (std::round(p.y) - p.y) / ppu;
        }
    }
    mesh.image = image();
    // A default FillShape means no fill, so the whole image is shown as two triangles.
    BuildFill(r, {0, 0}, {1, 1}, FillShape{}, mesh.vertices);
    return true;
}

}  // namespace eng
