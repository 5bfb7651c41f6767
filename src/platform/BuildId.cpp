/*
 * Walks the note segments of the running program's own ELF image, finds the linker's GNU build id
 * and spells it in lowercase hex. The search runs once, on the first ProgramBuildId call, and
 * later calls return the same string. If no note matches, the string stays empty.
 */
#include "platform/BuildId.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>

namespace eng {

namespace {

std::string ReadBuildId() {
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
                    // Copied out, so reading the header does not depend on how p is aligned.
                    std::memcpy(&note, p, sizeof note);
                    const char* name = p + sizeof note;
                    // Name and descriptor are each padded to four bytes: a size of 4 stays 4, a
                    // size of 5 takes 8.
                    const char* desc = name + ((note.n_namesz + 3u) & ~3u);
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                        std::memcmp(name, "GNU", 4) == 0 && desc + note.n_descsz <= end) {
                        static const char* hex = "0123456789abcdef";
                        // Each byte gives two digits, high half first: 0xa7 becomes "a7".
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

}  // namespace

const std::string& ProgramBuildId() {
    static const std::string id = ReadBuildId();
    return id;
}

}  // namespace eng
