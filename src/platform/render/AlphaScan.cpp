#include "platform/render/AlphaScan.h"

#include <algorithm>
#include <cstddef>

namespace eng {

namespace {
// Neighbouring bands whose edges differ by at most this many pixels become one: a few clear
// pixels more to fill cost less than another pair of triangles.
constexpr int kMergeSlack = 4;
}  // namespace

std::vector<AlphaBand> VisibleBands(const Image& image, int bandRows) {
    std::vector<AlphaBand> bands;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || bandRows <= 0 || image.rgba.size() < static_cast<std::size_t>(w) * h * 4)
        return bands;
    // The visible columns of each row: first and one past the last (first >= last: none).
    std::vector<int> first(static_cast<std::size_t>(h), w), last(static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
        int x = 0;
        while (x < w && row[x * 4 + 3] == 0) ++x;
        if (x == w) continue;
        int end = w;
        while (row[(end - 1) * 4 + 3] == 0) --end;
        first[static_cast<std::size_t>(y)] = x;
        last[static_cast<std::size_t>(y)] = end;
    }
    if (h <= 2 * bandRows) bandRows = h;
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int y1 = std::min(h, y0 + bandRows);
        // A bilinear read anywhere in rows [y0, y1) reaches one row beyond, and one column
        // beyond the visible ones.
        int x0 = w, x1 = 0, top = h, bottom = 0;
        for (int y = std::max(0, y0 - 1); y < std::min(h, y1 + 1); ++y) {
            if (first[static_cast<std::size_t>(y)] >= last[static_cast<std::size_t>(y)]) continue;
            x0 = std::min(x0, first[static_cast<std::size_t>(y)]);
            x1 = std::max(x1, last[static_cast<std::size_t>(y)]);
            top = std::min(top, std::max(y0, y - 1));
            bottom = std::max(bottom, std::min(y1, y + 2));
        }
        if (x0 >= x1) continue;
        const PixelRect r{std::max(0, x0 - 1), top, std::min(w, x1 + 1), bottom};
        if (!bands.empty()) {
            PixelRect& prev = bands.back().rect;
            if (prev.y1 == r.y0 && std::abs(prev.x0 - r.x0) <= kMergeSlack &&
                std::abs(prev.x1 - r.x1) <= kMergeSlack) {
                prev = {std::min(prev.x0, r.x0), prev.y0, std::max(prev.x1, r.x1), r.y1};
                continue;
            }
        }
        bands.push_back({r});
    }
    return bands;
}

std::vector<AlphaBand> SplitSolidCores(const Image& image, const std::vector<AlphaBand>& bands, int minArea,
                                       int sliceRows) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || sliceRows <= 0 || image.rgba.size() < static_cast<std::size_t>(w) * h * 4)
        return bands;
    std::vector<AlphaBand> out;
    out.reserve(bands.size());
    std::vector<char> opaque(static_cast<std::size_t>(w));
    // A soft piece that continues the one before it (same columns, next rows) extends it.
    auto soft = [&](PixelRect r, std::size_t from) {
        if (r.empty()) return;
        for (std::size_t i = out.size(); i-- > from;) {
            PixelRect& p = out[i].rect;
            if (!out[i].solid && p.x0 == r.x0 && p.x1 == r.x1 && p.y1 == r.y0) {
                p.y1 = r.y1;
                return;
            }
            if (p.y1 <= r.y0 - 1) break;
        }
        out.push_back({r, false});
    };
    for (const AlphaBand& band : bands) {
        const PixelRect& r = band.rect;
        const std::size_t from = out.size();
        if (band.solid || static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0) < minArea) {
            out.push_back(band);
            continue;
        }
        // Slices of a few rows: a soft row at the top of a tall band spoils only its own slice.
        for (int y0 = r.y0; y0 < r.y1; y0 += sliceRows) {
            const int y1 = std::min(r.y1, y0 + sliceRows);
            // Columns opaque in every row a filtered read in the slice reaches (a row beyond
            // each side; past the picture's edge the edge itself is read).
            std::fill(opaque.begin(), opaque.end(), 1);
            for (int y = std::max(0, y0 - 1); y < std::min(h, y1 + 1); ++y) {
                const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
                for (int x = r.x0; x < r.x1; ++x)
                    if (row[x * 4 + 3] != 255) opaque[static_cast<std::size_t>(x)] = 0;
            }
            // The longest run of such columns, less a column each side for the read's reach
            // sideways (none at the picture's edge).
            int best0 = 0, best1 = 0;
            for (int x = r.x0; x < r.x1;) {
                if (!opaque[static_cast<std::size_t>(x)]) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < r.x1 && opaque[static_cast<std::size_t>(end)]) ++end;
                const int c0 = x == 0 ? 0 : x + 1;
                const int c1 = end == w ? w : end - 1;
                if (c1 - c0 > best1 - best0) best0 = c0, best1 = c1;
                x = end;
            }
            if (static_cast<long>(best1 - best0) * sliceRows < minArea) {
                soft({r.x0, y0, r.x1, y1}, from);
                continue;
            }
            soft({r.x0, y0, best0, y1}, from);
            out.push_back({{best0, y0, best1, y1}, true});
            soft({best1, y0, r.x1, y1}, from);
        }
    }
    return out;
}

}  // namespace eng
