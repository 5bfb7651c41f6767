/*
 * Reads SVG and PNG files into sprites and turns them into RGBA pixels. Load sends SVG text
 * through FromSvg, which checks the markup, the size and, if asked, a small test drawing; it
 * decodes other files at once into a bitmap. Later puts that work off: the first call that goes
 * through Read runs ReadLater, which fills the same sprite from a fresh Load. Rasterise then
 * copies the bitmap, or has SDL_image draw the kept SVG text at the size asked for.
 */
#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <expat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Timings.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Goes up once SDL_image has returned a surface for an SVG, so it includes the 8x8 test drawings
// but not PNG copies or refused sizes.
std::uint64_t gRasterisations = 0;

// Initialising this constant is what runs the registration, here in the form that reads and
// test-draws each file on load.
const bool kKind = Resources::AddStandardKind([](Resources& r) { Sprite::RegisterKind(r, false); });

// Copies any surface into straight-alpha RGBA rows, top to bottom.
bool SurfaceToImage(SDL_Surface* surface, Image& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because SDL may pad each to a pitch longer than width * 4, while
    // the rows in `out` are packed: 3 pixels fill 12 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    ++out.version;
    return true;
}

// A length attribute in user units; "px" is the same, other units are not sizes we can use.
bool ReadLength(const std::string& text, float& v) {
    char* end = nullptr;
    v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return false;
    // What follows the number decides: "64", "64px" and "64 px" all give 64, while "50%" and "2em"
    // leave text over and fail.
    std::string rest = end;
    rest.erase(0, rest.find_first_not_of(" \t\n"));
    if (rest.starts_with("px")) rest.erase(0, 2);
    return rest.find_first_not_of(" \t\n") == std::string::npos && std::isfinite(v) && v > 0;
}

// What the root element says, from one pass of expat, which also checks that the file is
// well-formed: SDL_image draws whatever it can make of broken markup, or nothing, without a word.
struct SvgRoot {
    bool wellFormed = false;
    std::string error;
    std::string element;  // the root's name
    std::string width, height, viewBox;
    bool hasWidth = false, hasHeight = false, hasViewBox = false;
};

// Expat runs over the whole document although only the first element's attributes are kept, so an
// error far below the root still leaves wellFormed false.
SvgRoot ParseSvg(const std::string& xml) {
    SvgRoot root;
    XML_Parser p = XML_ParserCreate(nullptr);
    if (!p) {
        root.error = "out of memory";
        return root;
    }
    XML_SetUserData(p, &root);
    XML_SetStartElementHandler(p, [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto& r = *static_cast<SvgRoot*>(data);
        // Elements nested in the root come through here too. Once a name is stored they are passed
        // over, so an inner svg or rect cannot overwrite the root's size.
        if (!r.element.empty()) return;
        r.element = name;
        for (int k = 0; attrs[k] && attrs[k + 1]; k += 2) {
            const std::string key = attrs[k];
            if (key == "width") r.width = attrs[k + 1], r.hasWidth = true;
            if (key == "height") r.height = attrs[k + 1], r.hasHeight = true;
            if (key == "viewBox") r.viewBox = attrs[k + 1], r.hasViewBox = true;
        }
    });
    // The size is tested first because XML_Parse takes an int length. XML_TRUE marks this as the
    // last piece, which makes a document cut off before its closing tag an error.
    root.wellFormed = xml.size() <= static_cast<std::size_t>(INT_MAX) &&
                      XML_Parse(p, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    // Expat counts lines from 1 but columns from 0, so only the column gets 1 added. All of this
    // is read from the parser, which therefore has to be freed afterwards.
    if (!root.wellFormed)
        root.error = "not well-formed XML at line " + std::to_string(XML_GetCurrentLineNumber(p)) +
                     ", column " + std::to_string(XML_GetCurrentColumnNumber(p) + 1) + ": " +
                     XML_ErrorString(XML_GetErrorCode(p));
    XML_ParserFree(p);
    return root;
}

// Width and height count only as a pair of usable lengths; otherwise the last two numbers of the
// viewBox decide. With width="100%", height="100%" and viewBox="0 0 64 32" the size is 64 x 32. On
// failure `size` is left as it was.
bool SizeOf(const SvgRoot& root, Vec2& size) {
    if (root.element != "svg") return false;
    float w = 0, h = 0;
    if (root.hasWidth && root.hasHeight && ReadLength(root.width, w) && ReadLength(root.height, h)) {
        size = {w, h};
        return true;
    }
    if (!root.hasViewBox) return false;
    std::string box = root.viewBox;
    // SVG allows commas between the four numbers but the stream stops at them, so "0,0,64,32"
    // becomes "0 0 64 32".
    for (char& c : box)
        if (c == ',') c = ' ';
    std::istringstream in(box);
    float x, y;
    if (!(in >> x >> y >> w >> h) || !(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    size = {w, h};
    return true;
}

}  // namespace

bool ReadSvgSize(const std::string& svg, Vec2& size) {
    SvgRoot root = ParseSvg(svg);
    return root.wellFormed && SizeOf(root, size);
}

std::unique_ptr<Sprite> Sprite::Load(const fs::path& file, std::string& error, bool testDraw) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    std::string name = file.stem().string();
    if (file.extension() == ".svg") {
        auto s = FromSvg(name, std::move(bytes), error, testDraw);
        if (!s) error = file.string() + ": " + error;
        return s;
    }
    // A PNG's header gives its size: refuse a huge one before SDL_image allocates for it.
    if (bytes.size() >= 24 && bytes.compare(12, 4, "IHDR") == 0) {
        // PNG integers are big-endian. The signature and the first chunk's length take 12 bytes
        // and the chunk's name 4, so the width is at 16, the height at 20, and 24 bytes are enough
        // to read both.
        auto be32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
            return v;
        };
        if (be32(16) > kMaxRasterSide || be32(20) > kMaxRasterSide) {
            error = file.string() + ": the PNG is " + std::to_string(be32(16)) + "x" +
                    std::to_string(be32(20)) + " pixels; a picture is at most " +
                    std::to_string(kMaxRasterSide) + " a side";
            return nullptr;
        }
    }
    // SDL reads straight from `bytes` without a copy, so the string must outlive the load. The 1
    // makes IMG_Load_RW close `rw` itself.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    Image image;
    bool ok = surface && SurfaceToImage(surface, image);
    if (surface) SDL_FreeSurface(surface);
    if (!ok) {
        error = file.string() + ": not a picture SDL_image can read (" + SDL_GetError() + ")";
        return nullptr;
    }
    return FromImage(std::move(name), std::move(image));
}

void Sprite::RegisterKind(Resources& resources, bool checked) {
    resources.RegisterKind<Sprite>("sprites", {".svg", ".png"},
                                   [checked](const fs::path& f, std::string& err) -> std::unique_ptr<Sprite> {
                                       if (checked) return Later(f);
                                       return Sprite::Load(f, err);
                                   });
}

std::unique_ptr<Sprite> Sprite::Later(const fs::path& file) {
    std::unique_ptr<Sprite> s(new Sprite());
    s->name_ = file.stem().string();
    s->later_ = file;
    return s;
}

// Const because size() and Rasterise reach it through Read; the fields it fills are mutable. Name,
// id and pivot stay this sprite's own, so an atlas key made from the id still fits after the read.
void Sprite::ReadLater() const {
    timings::Scope timing("sprite read");
    const fs::path file = std::move(later_);
    // A moved-from path need not be empty, and Read tests for exactly that. Clearing it before
    // Load also means a failing file is tried once; the sprite then keeps its 1 x 1 size and has
    // neither SVG text nor bitmap.
    later_.clear();
    std::string error;
    std::unique_ptr<Sprite> read = Load(file, error, false);
    if (!read) {
        Log::Once(LogLevel::Error, "sprite:" + file.string(), error, " (it passed the check at launch)");
        return;  // no picture: Rasterise fails, so nothing is drawn
    }
    svg_ = std::move(read->svg_);
    bitmap_ = std::move(read->bitmap_);
    size_ = read->size_;
}

std::unique_ptr<Sprite> Sprite::FromSvg(std::string name, std::string svg, std::string& error,
                                        bool testDraw) {
    std::unique_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->svg_ = std::move(svg);
    const SvgRoot root = ParseSvg(s->svg_);
    if (!root.wellFormed) {
        error = root.error;
        return nullptr;
    }
    if (!SizeOf(root, s->size_)) {
        error = "an SVG needs width and height (or a viewBox) on its root element";
        return nullptr;
    }
    if (s->size_.x > kMaxSvgSide || s->size_.y > kMaxSvgSide) {
        char size[64];
        std::snprintf(size, sizeof size, "%gx%g", static_cast<double>(s->size_.x),
                      static_cast<double>(s->size_.y));
        error = std::string("the SVG declares ") + size + "; a picture is at most " +
                std::to_string(kMaxSvgSide) + " units a side";
        return nullptr;
    }
    // Rasterise once now, small, so a broken file is a load error rather than a hole on screen.
    Image probe;
    if (testDraw && !s->Rasterise(8, 8, probe)) {
        error = std::string("SDL_image cannot draw this SVG (") + SDL_GetError() + ")";
        return nullptr;
    }
    return s;
}

std::unique_ptr<Sprite> Sprite::FromImage(std::string name, Image image) {
    std::unique_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->size_ = {static_cast<float>(image.width), static_cast<float>(image.height)};
    s->bitmap_ = std::make_unique<Image>(std::move(image));
    return s;
}

const Sprite& Sprite::Disc() {
    // Built on the first call and kept. The 64-unit viewBox is scaled into a 1 x 1 size, so the
    // circle is 62/64, about 0.97, world units across with a thin clear margin.
    static const std::unique_ptr<Sprite> disc = [] {
        std::string err;
        return FromSvg(
            "disc",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\" viewBox=\"0 0 64 64\">"
            "<circle cx=\"32\" cy=\"32\" r=\"31\" fill=\"#ffffff\"/></svg>",
            err);
    }();
    return *disc;
}

// `out` takes the dimensions of the result, which callers must use in place of the ones they asked
// for: a 64 x 32 SVG asked for at 100 x 100 comes out about 100 x 50.
bool Sprite::Rasterise(int width, int height, Image& out) const {
    Read();
    if (bitmap_) {
        out.width = bitmap_->width;
        out.height = bitmap_->height;
        out.rgba = bitmap_->rgba;
        ++out.version;
        return true;
    }
    // A raster this size would be gigabytes (SDL fails deep inside, or worse).
    if (svg_.empty() || width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide)
        return false;
    timings::Scope timing("svg raster");
    SDL_RWops* rw = SDL_RWFromConstMem(svg_.data(), static_cast<int>(svg_.size()));
    if (!rw) return false;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    // IMG_LoadSizedSVG_RW leaves the stream open, unlike the PNG load above, so it is closed here
    // before the result is tested.
    SDL_RWclose(rw);
    if (!surface) return false;
    ++gRasterisations;
    bool ok = SurfaceToImage(surface, out);
    SDL_FreeSurface(surface);
    return ok && out.width > 0 && out.height > 0;
}

std::uint64_t Sprite::rasterisations() {
    return gRasterisations;
}

}  // namespace eng
