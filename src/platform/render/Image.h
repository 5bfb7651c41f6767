#pragma once
// Pixels in memory (8-bit RGBA, straight alpha, rows top to bottom). Whatever makes pictures —
// rasterised SVG, rendered text, atlases — hands the renderer Images; the backend uploads each
// once and again only when its version changes.
#include <cstdint>
#include <vector>

namespace eng {

/// A rectangle of pixels, x0 <= x < x1 and y0 <= y < y1 (rows from the top). Empty when x0 >= x1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void Add(int ax0, int ay0, int ax1, int ay1) {
        if (empty()) {
            *this = {ax0, ay0, ax1, ay1};
        } else {
            x0 = ax0 < x0 ? ax0 : x0;
            y0 = ay0 < y0 ? ay0 : y0;
            x1 = ax1 > x1 ? ax1 : x1;
            y1 = ay1 > y1 ? ay1 : y1;
        }
    }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
    std::uint64_t id = NextId();     // unique for the process: the backend's cache key
    std::uint32_t version = 0;       // bump after changing the pixels
    /// Optional: where pixels changed since the backend last uploaded them, so it sends only that
    /// part (an atlas page that gained one picture). Empty means all of them. The backend clears
    /// it after uploading, hence mutable.
    mutable PixelRect dirty;

    static std::uint64_t NextId() {
        static std::uint64_t next = 1;
        return next++;
    }
};

}  // namespace eng
