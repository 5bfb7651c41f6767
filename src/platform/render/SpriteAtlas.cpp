/*
 * Keeps rasters of sprites at stepped sizes and packs them into shared pages. Get looks up the
 * sprite and step; on a miss it lends a nearby size if the frame's budget is spent, or else has
 * the sprite rasterised and passes the pixels to Insert, which finds room, copies them in and sets
 * the region. When the pages are full and some entries are idle, Repack moves the live ones to
 * fresh pages and sets the old images aside. NextFrame advances the clock that idleness is
 * measured by, resets the budget and frees those images.
 */
#include "platform/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/render/AlphaScan.h"
#include "platform/render/Sprite.h"

namespace eng {

namespace {
constexpr int kWhite = 4;  // side of the white block at the start of every page
}

SpriteAtlas::SpriteAtlas() = default;
SpriteAtlas::~SpriteAtlas() = default;

int SpriteAtlas::StepSize(float pixels) {
    // Written this way round so that NaN lands here along with zero and negative sizes.
    if (!(pixels > 0)) return 4;
    if (pixels <= 32) return std::max(4, static_cast<int>(std::ceil(pixels / 4.0f)) * 4);
    // Eight steps per doubling: a sprite is never drawn more than 9 % larger than its raster.
    float k = std::ceil(std::log2(pixels) * 8.0f - 1e-4f);
    // 100 pixels give log2 * 8 = 53.15, so k is 54 and the size 2^6.75 = 107.6, rounded up to 108.
    // The small amounts taken off keep an exact step such as 64 from slipping to the next one
    // through rounding.
    int size = static_cast<int>(std::ceil(std::exp2(k / 8.0f) - 1e-3f));
    return std::min(size, kMaxRaster);
}

// Shelves run across the page and stack downwards, each filled from the left. A picture 20 high
// may use a shelf 20 to 38 high. Room is not given back picture by picture, only by starting over
// with new pages; x and y are written only on success.
bool SpriteAtlas::Page::Place(int w, int h, int& x, int& y) {
    for (Shelf& s : shelves) {
        // A shelf takes pictures up to its height but not much lower, so little room is lost.
        if (h <= s.height && s.height <= h + h / 2 + 8 && s.x + w <= kPageSize) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    }
    if (w > kPageSize || nextY + h > kPageSize) return false;
    shelves.push_back({nextY, h, w});
    x = 0;
    y = nextY;
    nextY += h;
    return true;
}

SpriteAtlas::Page& SpriteAtlas::NewPage() {
    Page p;
    p.image = std::make_unique<Image>();
    p.image->width = p.image->height = kPageSize;
    p.image->rgba.assign(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
    int x = 0, y = 0;
    // Placed first on an empty page, so the block lands at 0, 0, where WhiteUv expects it. With
    // its gutters it is 4 + 2 * 2 = 8 pixels a side.
    p.Place(kWhite + 2 * kGutter, kWhite + 2 * kGutter, x, y);
    for (int row = 0; row < kWhite + 2 * kGutter; ++row)
        std::memset(p.image->rgba.data() + (static_cast<std::size_t>(row) * kPageSize) * 4, 0xff,
                    static_cast<std::size_t>(kWhite + 2 * kGutter) * 4);
    ++p.image->version;
    // Growing pages_ moves the Page structs but not the Images they own, so image pointers in
    // regions stay good. The returned reference lasts only until pages_ changes again.
    pages_.push_back(std::move(p));
    return pages_.back();
}

bool SpriteAtlas::IsPage(const Image* image) const {
    for (const Page& p : pages_)
        if (p.image.get() == image) return true;
    return false;
}

Vec2 SpriteAtlas::WhiteUv() const {
    // The centre is 2 + 4 / 2 = 4 pixels from the top left corner, inside the 8 x 8 white block,
    // so filtering around it reads only white.
    const float c = kGutter + kWhite / 2.0f;
    return {c / kPageSize, 1.0f - c / kPageSize};
}

// Must run again whenever the entry's page, place or bands change: the region holds a bare image
// pointer and a span into e.bands.
void SpriteAtlas::SetRegion(Entry& e) {
    if (e.page < 0) {
        e.region = {e.own.get(), {0, 0}, {1, 1}, e.w, e.h, e.bands};
        return;
    }
    const float p = kPageSize;
    // A 16 x 16 picture placed at 8, 0 starts at pixel 10, 2 after the gutter. Its u runs from 10
    // / 2048 to 26 / 2048 and its v, which points up while rows go down, from 1 - 18 / 2048 to 1 -
    // 2 / 2048.
    const float x = static_cast<float>(e.x + kGutter), y = static_cast<float>(e.y + kGutter);
    e.region = {pages_[static_cast<std::size_t>(e.page)].image.get(),
                {x / p, 1.0f - (y + e.h) / p},
                {(x + e.w) / p, 1.0f - y / p},
                e.w,
                e.h,
                e.bands};
}

void SpriteAtlas::Blit(Page& page, const Entry& e, const Image& pixels) {
    Image& dst = *page.image;
    const int ox = e.x + kGutter, oy = e.y + kGutter;
    // The picture plus one pixel of its own edge around it, so filtering at the border never
    // reaches a neighbour.
    for (int row = -1; row <= e.h; ++row) {
        const int sy = std::clamp(row, 0, e.h - 1);
        const std::uint8_t* s = pixels.rgba.data() + static_cast<std::size_t>(sy) * pixels.width * 4;
        std::uint8_t* d = dst.rgba.data() + (static_cast<std::size_t>(oy + row) * kPageSize + ox) * 4;
        std::memcpy(d, s, static_cast<std::size_t>(e.w) * 4);
        std::memcpy(d - 4, s, 4);
        std::memcpy(d + static_cast<std::size_t>(e.w) * 4, s + static_cast<std::size_t>(e.w - 1) * 4, 4);
    }
    dst.dirty.Add(e.x, e.y, e.x + e.w + 2 * kGutter, e.y + e.h + 2 * kGutter);
    ++dst.version;
}

bool SpriteAtlas::PlaceOnPages(Entry& e) {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].Place(e.w + 2 * kGutter, e.h + 2 * kGutter, e.x, e.y)) {
            e.page = static_cast<int>(i);
            return true;
        }
    return false;
}

bool SpriteAtlas::Insert(Entry& e, const Image& pixels) {
    e.w = pixels.width;
    e.h = pixels.height;
    e.bands.clear();
    const float w = static_cast<float>(e.w), h = static_cast<float>(e.h);
    // Band rows count down from the top but the fractions go up from the bottom, hence the swap:
    // rows 10 to 30 of a picture 100 high become 0.7 to 0.9.
    for (const AlphaBand& b : SplitSolidCores(pixels, VisibleBands(pixels)))
        e.bands.push_back({{static_cast<float>(b.rect.x0) / w, static_cast<float>(h - b.rect.y1) / h},
                           {static_cast<float>(b.rect.x1) / w, static_cast<float>(h - b.rect.y0) / h},
                           b.solid});
    bool placed = false;
    if (e.w + 2 * kGutter <= kPageSize && e.h + 2 * kGutter <= kPageSize) {
        placed = PlaceOnPages(e);
        // An entry last used in frame 10 is idle from frame 131 on. Without an idle entry a repack
        // would free nothing, so it is not tried.
        auto anyIdle = [&] {
            return std::any_of(entries_.begin(), entries_.end(),
                               [&](const auto& kv) { return kv.second.lastUsed + kIdleFrames < frame_; });
        };
        if (!placed && pages_.size() >= kMaxPages && anyIdle()) {
            Repack();
            placed = PlaceOnPages(e);
        }
        // Also reached after a repack, which may have left fewer pages than before.
        if (!placed && pages_.size() < kMaxPages) {
            NewPage();
            placed = PlaceOnPages(e);
        }
    }
    if (placed) {
        Blit(pages_[static_cast<std::size_t>(e.page)], e, pixels);
    } else {
        // Too big for a page, or no room left: the entry gets an image to itself, with an id of
        // its own since it is a separate copy.
        e.page = -1;
        e.own = std::make_unique<Image>(pixels);
        e.own->id = Image::NextId();
    }
    SetRegion(e);
    return true;
}

void SpriteAtlas::Repack() {
    ++repacks_;
    std::vector<Page> old;
    // The old pages keep their pixels here while the live rasters are copied out of them into new
    // ones.
    old.swap(pages_);
    std::vector<Entry*> live;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        const bool idle = e.lastUsed + kIdleFrames < frame_;
        if (idle) {
            if (e.own) retired_.push_back(std::move(e.own));
            it = entries_.erase(it);
            continue;
        }
        if (e.page >= 0) live.push_back(&e);
        ++it;
    }
    // Tallest first, so each shelf is opened at a height that the pictures after it can still fit
    // under.
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->h > b->h; });
    for (Entry* e : live) {
        // Source page and position are taken now because PlaceOnPages overwrites them in the
        // entry.
        const Image& from = *old[static_cast<std::size_t>(e->page)].image;
        const int fx = e->x, fy = e->y;
        if (!PlaceOnPages(*e) && !(pages_.size() < kMaxPages && (NewPage(), PlaceOnPages(*e)))) {
            // Cannot happen with the same pages, but stay drawable if it does.
            Image own;
            own.width = e->w;
            own.height = e->h;
            own.rgba.resize(static_cast<std::size_t>(e->w) * e->h * 4);
            for (int row = 0; row < e->h; ++row)
                std::memcpy(own.rgba.data() + static_cast<std::size_t>(row) * e->w * 4,
                            from.rgba.data() +
                                (static_cast<std::size_t>(fy + kGutter + row) * kPageSize + fx + kGutter) * 4,
                            static_cast<std::size_t>(e->w) * 4);
            e->page = -1;
            e->own = std::make_unique<Image>(std::move(own));
        } else {
            Image& to = *pages_[static_cast<std::size_t>(e->page)].image;
            // The whole cell is copied, gutters included, so the repeated edge pixels need not be
            // made again.
            const int w = e->w + 2 * kGutter;
            for (int row = 0; row < e->h + 2 * kGutter; ++row)
                std::memcpy(to.rgba.data() + (static_cast<std::size_t>(e->y + row) * kPageSize + e->x) * 4,
                            from.rgba.data() + (static_cast<std::size_t>(fy + row) * kPageSize + fx) * 4,
                            static_cast<std::size_t>(w) * 4);
            ++to.version;
        }
        SetRegion(*e);
    }
    for (Page& p : old) retired_.push_back(std::move(p.image));
}

const SpriteAtlas::Entry* SpriteAtlas::Nearby(std::uint64_t sprite, float longSide) const {
    // The closest steps first, larger before smaller (shrinking looks better than growing).
    for (int k = 1; k <= kNearbySteps; ++k)
        for (float f : {std::exp2(k / 8.0f), std::exp2(-k / 8.0f)}) {
            // For 100 pixels, whose own step is 108, the first tries are 118 and then 99. Entries
            // that failed to rasterise have an empty region and are passed over.
            auto it = entries_.find(Key{sprite, StepSize(longSide * f)});
            if (it != entries_.end() && it->second.region) return &it->second;
        }
    return nullptr;
}

SpriteRegion SpriteAtlas::Get(const Sprite& sprite, float pixelWidth, float pixelHeight) {
    int step = 0, w = 0, h = 0;
    float longSide = 0;
    if (sprite.isVector()) {
        const Vec2 n = sprite.size();
        // The larger ratio wins, so the raster covers both sides asked for: a 64 x 32 sprite at
        // 100 x 40 has density 1.5625, a long side of 100, step 108 and a raster of 108 x 54. abs
        // lets mirrored sizes share it.
        const float density = std::max(std::abs(pixelWidth) / n.x, std::abs(pixelHeight) / n.y);
        const bool wide = n.x >= n.y;
        longSide = density * (wide ? n.x : n.y);
        step = StepSize(longSide);
        const int other = std::max(1, static_cast<int>(std::lround(step * (wide ? n.y / n.x : n.x / n.y))));
        w = wide ? step : other;
        h = wide ? other : step;
    }
    // A bitmap sprite keeps step 0 and so has one entry for all sizes; vector steps start at 4 and
    // cannot clash with it.
    const Key key{sprite.id(), step};
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUsed = frame_;
        return found->second.region;
    }
    // Over this frame's budget (a zoom asks for a new size of everything at once): a nearby size
    // stands in, and the right one comes in a later frame.
    if (rastersThisFrame_ >= kRastersPerFrame && sprite.isVector())
        if (const Entry* near = Nearby(sprite.id(), longSide)) return near->region;
    ++rastersThisFrame_;
    Entry& e = entries_[key];
    // Set before Insert, which may repack: with the default of 0 this entry could count as idle
    // and be erased while it is being filled.
    e.lastUsed = frame_;
    Image pixels;
    if (!sprite.Rasterise(w, h, pixels)) {
        Log::Once(LogLevel::Error, "raster:" + sprite.name(), "cannot rasterise sprite '", sprite.name(),
                  "' at ", w, "x", h);
        return e.region;  // stays empty: not retried every frame
    }
    Insert(e, pixels);
    return e.region;
}

void SpriteAtlas::NextFrame() {
    ++frame_;
    rastersThisFrame_ = 0;
    // Regions taken before a repack may point into these images, so drawing with them must be
    // finished by now.
    retired_.clear();
}

}  // namespace eng
