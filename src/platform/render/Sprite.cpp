#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/Resources.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::uint64_t gRasterisations = 0;

const bool kKind = Resources::AddStandardKind([](Resources& r) {
    r.RegisterKind<Sprite>("sprites", {".svg", ".png"},
                           [](const fs::path& f, std::string& err) { return Sprite::Load(f, err); });
});

// Copies any surface into straight-alpha RGBA rows, top to bottom.
bool SurfaceToImage(SDL_Surface* surface, Image& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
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
// (Made once: compiling a pattern costs more than reading a picture's size.)
std::regex LengthPattern(const char* attr) {
    return std::regex(std::string("\\s") + attr + "\\s*=\\s*[\"']\\s*([0-9.eE+-]+)\\s*(px)?\\s*[\"']");
}

bool ReadLength(const std::string& tag, const std::regex& re, float& v) {
    std::smatch m;
    if (!std::regex_search(tag, m, re)) return false;
    const std::string number = m[1].str();
    char* end = nullptr;
    v = std::strtof(number.c_str(), &end);
    return end && *end == '\0' && v > 0;
}

}  // namespace

bool ReadSvgSize(const std::string& svg, Vec2& size) {
    std::smatch m;
    static const std::regex root("<svg\\b[^>]*>");
    if (!std::regex_search(svg, m, root)) return false;
    const std::string tag = m.str();
    float w = 0, h = 0;
    static const std::regex width = LengthPattern("width"), height = LengthPattern("height");
    if (ReadLength(tag, width, w) && ReadLength(tag, height, h)) {
        size = {w, h};
        return true;
    }
    static const std::regex viewBox("viewBox\\s*=\\s*[\"']([^\"']*)[\"']");
    if (!std::regex_search(tag, m, viewBox)) return false;
    std::string box = m[1].str();
    for (char& c : box)
        if (c == ',') c = ' ';
    std::istringstream in(box);
    float x, y;
    if (!(in >> x >> y >> w >> h) || w <= 0 || h <= 0) return false;
    size = {w, h};
    return true;
}

std::unique_ptr<Sprite> Sprite::Load(const fs::path& file, std::string& error) {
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
        auto s = FromSvg(name, std::move(bytes), error);
        if (!s) error = file.string() + ": " + error;
        return s;
    }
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

std::unique_ptr<Sprite> Sprite::FromSvg(std::string name, std::string svg, std::string& error) {
    std::unique_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->svg_ = std::move(svg);
    if (!ReadSvgSize(s->svg_, s->size_)) {
        error = "an SVG needs width and height (or a viewBox) on its root element";
        return nullptr;
    }
    // Rasterise once now, small, so a broken file is a load error rather than a hole on screen.
    Image probe;
    if (!s->Rasterise(8, 8, probe)) {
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

bool Sprite::Rasterise(int width, int height, Image& out) const {
    if (bitmap_) {
        out.width = bitmap_->width;
        out.height = bitmap_->height;
        out.rgba = bitmap_->rgba;
        ++out.version;
        return true;
    }
    if (width < 1 || height < 1) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(svg_.data(), static_cast<int>(svg_.size()));
    if (!rw) return false;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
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
