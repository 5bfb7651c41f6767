#pragma once
// Pixels in memory (8-bit RGBA, straight alpha, rows top to bottom). Whatever makes pictures —
// rasterised SVG, rendered text, atlases — hands the renderer Images; the backend uploads each
// once and again only when its version changes.
#include <cstdint>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
    std::uint64_t id = NextId();     // unique for the process: the backend's cache key
    std::uint32_t version = 0;       // bump after changing the pixels

    static std::uint64_t NextId() {
        static std::uint64_t next = 1;
        return next++;
    }
};

}  // namespace eng
