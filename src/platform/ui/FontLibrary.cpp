/*
 * Opens a typeface at a pixel size on request and keeps a bounded set of the results. A request
 * first searches the open fonts; on a miss the face's bytes are loaded, from the content or else
 * from the system folder, and SDL2_ttf opens a font over them in memory. The open fonts keep
 * reading from those bytes, so the bytes must stay in place until the fonts are closed.
 */
#include "platform/ui/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace eng {

namespace {
std::unique_ptr<FontFile> ReadFontFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    auto f = std::make_unique<FontFile>();
    f->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as a failure, which lets LoadFace take non-empty bytes as its sign of
    // success.
    if (f->bytes.empty()) {
        error = file.string() + " is empty";
        return nullptr;
    }
    return f;
}

const bool kKind = Resources::AddStandardKind([](Resources& r) {
    r.RegisterKind<FontFile>("fonts", {".ttf", ".otf"}, ReadFontFile);
});
}  // namespace

FontLibrary::FontLibrary() {
    // SDL2_ttf counts its users, so every library may init and quit its own share.
    ready_ = TTF_Init() == 0;
    if (!ready_)
        Log::Once(LogLevel::Error, "ui.ttf-init", "UI text: SDL2_ttf did not start: ", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed before TTF_Quit and before the bytes they read from are destroyed.
    for (auto& o : open_) TTF_CloseFont(o.font);
    open_.clear();
    if (ready_) TTF_Quit();
}

bool FontLibrary::LoadFace(Resources* resources, bool bold) {
    Face& face = faces_[bold ? 1 : 0];
    // One attempt per face: later calls repeat its outcome, so a missing font is not searched for
    // again.
    if (face.tried) return !face.bytes.empty();
    face.tried = true;
    const std::string name = FaceName(bold);
    if (resources && kKind) {
        if (resources->Has<FontFile>(name)) {
            std::string error;
            if (const FontFile* f = resources->Get<FontFile>(name, &error)) {
                face.bytes = f->bytes;
                face.source = resources->FileOf<FontFile>(name).string();
                return true;
            }
            Log::Once(LogLevel::Warning, "ui.font-content-" + name, "UI text: ", error);
        }
    }
    const std::filesystem::path file = SystemFontFolder() / (name + ".ttf");
    std::string error;
    if (auto f = ReadFontFile(file, error)) {
        face.bytes = std::move(f->bytes);
        face.source = file.string();
        return true;
    }
    Log::Once(LogLevel::Error, "ui.font-" + name, "UI text: no font ", name, " (", error,
              "); texts using it are not drawn");
    return false;
}

_TTF_Font* FontLibrary::Get(Resources* resources, bool bold, int pixels) {
    if (!ready_) return nullptr;
    // Clamped before the search, so requests for 0 and 1 pixels share one entry.
    pixels = std::clamp(pixels, 1, kMaxPixels);
    ++uses_;
    for (auto& o : open_)
        if (o.bold == bold && o.pixels == pixels) {
            o.lastUse = uses_;
            return o.font;
        }
    if (!LoadFace(resources, bold)) return nullptr;
    const Face& face = faces_[bold ? 1 : 0];
    SDL_RWops* rw = SDL_RWFromConstMem(face.bytes.data(), static_cast<int>(face.bytes.size()));
    // The 1 hands the stream to SDL2_ttf, which frees it with the font or when opening fails.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
    if (!font) {
        Log::Once(LogLevel::Error, std::string("ui.font-open-") + FaceName(bold), "UI text: cannot open ",
                  FaceName(bold), ": ", TTF_GetError());
        return nullptr;
    }
    // With 24 sizes open, the one used longest ago makes room; pointers to it that callers still
    // hold become invalid.
    if (open_.size() >= kOpenSizes) {
        auto oldest = std::min_element(open_.begin(), open_.end(),
                                       [](const Open& a, const Open& b) { return a.lastUse < b.lastUse; });
        TTF_CloseFont(oldest->font);
        open_.erase(oldest);
    }
    open_.push_back({bold, pixels, font, uses_});
    return font;
}

}  // namespace eng
