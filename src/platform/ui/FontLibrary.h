#pragma once
// The UI's fonts: DejaVu Sans, regular and bold, opened with SDL2_ttf at the pixel sizes texts
// ask for. The font file comes from the content (fonts/DejaVuSans.ttf, DejaVuSans-Bold.ttf:
// what a build that bundles its content ships) or else from the Debian package's folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;

namespace eng {

class Resources;

/// A font file's bytes (the "fonts" resource kind).
struct FontFile {
    std::vector<unsigned char> bytes;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The face at `pixels` (its em size in pixels, clamped to 1..kMaxPixels); nullptr when no
    /// font file can be read (logged once). The font stays valid until kOpenSizes other sizes
    /// have been asked for after it.
    _TTF_Font* Get(Resources* resources, bool bold, int pixels);

    static constexpr int kMaxPixels = 1024;
    static constexpr std::size_t kOpenSizes = 24;
    static const char* FaceName(bool bold) { return bold ? "DejaVuSans-Bold" : "DejaVuSans"; }
    static std::filesystem::path SystemFontFolder() { return "/usr/share/fonts/truetype/dejavu"; }
    /// Where the face was read from ("" until it was).
    const std::string& sourceOf(bool bold) const { return faces_[bold ? 1 : 0].source; }

private:
    struct Face {
        bool tried = false;
        std::string source;
        std::vector<unsigned char> bytes;  // outlives every font opened from it
    };
    struct Open {
        bool bold;
        int pixels;
        _TTF_Font* font;
        std::uint64_t lastUse;
    };
    bool LoadFace(Resources* resources, bool bold);

    bool ready_ = false;
    Face faces_[2];
    std::vector<Open> open_;
    std::uint64_t uses_ = 0;
};

}  // namespace eng
