#include "platform/audio/ClipCache.h"

#include <elf.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/audio/AudioClip.h"

namespace eng {

namespace {

constexpr char kMagic[8] = {'B', 'B', 'C', 'L', 'I', 'P', '1', '\0'};
constexpr std::size_t kMaxFile = std::size_t{256} << 20;  // longer than any clip we make

// The header after the magic; the key, the samples and a checksum of all before it follow.
struct Header {
    std::uint32_t keyBytes = 0;
    std::uint32_t channels = 0;
    std::uint32_t music = 0;
    std::uint32_t reserved = 0;
    std::uint64_t samples = 0;
};

// The GNU build id of the program: a hash of its code, so that a rebuilt synthesiser never
// reads clips an older one made. Empty if the linker left none.
std::string BuildId() {
    std::string id;
#ifdef __EMSCRIPTEN__
    return id;  // wasm has no program headers; the page's cache lives only as long as the page
#endif
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            auto& out = *static_cast<std::string*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
                const char* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, p, sizeof note);
                    const char* name = p + sizeof note;
                    const char* desc = name + ((note.n_namesz + 3u) & ~3u);
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                        std::memcmp(name, "GNU", 4) == 0 && desc + note.n_descsz <= end) {
                        static const char* hex = "0123456789abcdef";
                        for (std::uint32_t k = 0; k < note.n_descsz; ++k) {
                            const auto b = static_cast<unsigned char>(desc[k]);
                            out += hex[b >> 4];
                            out += hex[b & 15];
                        }
                        return 1;
                    }
                    p = desc + ((note.n_descsz + 3u) & ~3u);
                }
            }
            return 1;  // the first entry is the program itself: look no further
        },
        &id);
    return id;
}

// The standard library's string hash: fast over megabytes, and fixed for one build of the
// program, which is all the key allows anyway.
std::uint64_t Checksum(const std::uint8_t* data, std::size_t n) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), n));
}

}  // namespace

std::filesystem::path ClipCache::DefaultFolder(std::string_view app) {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / app;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / app;
    return {};
}

std::string ClipCache::KeyFor(std::string_view recipe) {
    static const std::string build = BuildId();
    if (build.empty()) return {};
    return "build " + build + "\nrate " + std::to_string(AudioClip::kSampleRate) + "\n" + std::string(recipe);
}

bool ClipCache::Load(std::string_view name, std::string_view key, AudioClip& clip) const {
    if (key.empty() || storage_.Folder().empty()) return false;
    auto bytes = storage_.Read(std::string(name) + ".clip", kMaxFile, nullptr);
    if (!bytes) return false;
    const std::vector<std::uint8_t>& b = *bytes;
    Header h;
    const std::size_t fixed = sizeof kMagic + sizeof h;
    if (b.size() < fixed + sizeof(std::uint32_t) || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0)
        return false;
    std::memcpy(&h, b.data() + sizeof kMagic, sizeof h);
    if (h.keyBytes != key.size() || (h.channels != 1 && h.channels != 2) || h.samples == 0 ||
        h.samples > kMaxFile / sizeof(float))
        return false;
    const std::size_t body = fixed + h.keyBytes + h.samples * sizeof(float);
    if (b.size() != body + sizeof(std::uint64_t)) return false;  // cut short, or something after it
    std::uint64_t sum;
    std::memcpy(&sum, b.data() + body, sizeof sum);
    if (sum != Checksum(b.data(), body) || std::memcmp(b.data() + fixed, key.data(), key.size()) != 0)
        return false;
    clip.channels = static_cast<int>(h.channels);
    clip.music = h.music != 0;
    clip.samples.resize(h.samples);
    std::memcpy(clip.samples.data(), b.data() + fixed + h.keyBytes, h.samples * sizeof(float));
    return true;
}

bool ClipCache::Store(std::string_view name, std::string_view key, const AudioClip& clip) {
    if (failed_ || key.empty() || storage_.Folder().empty()) return false;
    Header h;
    h.keyBytes = static_cast<std::uint32_t>(key.size());
    h.channels = static_cast<std::uint32_t>(clip.channels);
    h.music = clip.music ? 1u : 0u;
    h.samples = clip.samples.size();
    std::vector<std::uint8_t> b(sizeof kMagic + sizeof h + key.size() + clip.samples.size() * sizeof(float));
    std::uint8_t* p = b.data();
    std::memcpy(p, kMagic, sizeof kMagic);
    std::memcpy(p += sizeof kMagic, &h, sizeof h);
    std::memcpy(p += sizeof h, key.data(), key.size());
    std::memcpy(p + key.size(), clip.samples.data(), clip.samples.size() * sizeof(float));
    const std::uint64_t sum = Checksum(b.data(), b.size());
    b.resize(b.size() + sizeof sum);
    std::memcpy(b.data() + b.size() - sizeof sum, &sum, sizeof sum);
    // A plain write: a reader that meets a half-written file rejects it by its length or checksum.
    std::error_code ec;
    std::filesystem::create_directories(storage_.Folder(), ec);
    failed_ = !storage_.Write(std::string(name) + ".clip", b);
    return !failed_;
}

}  // namespace eng
