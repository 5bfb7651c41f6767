#pragma once
// Hand-built streams and the played fixture record, shared by the reader and repair tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/SaveAndLoad.h"

/// Little-endian record bytes as the format lays them out.
struct Stream {
    std::vector<std::uint8_t> b;

    Stream& U8(int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Stream& N(std::uint64_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) U8(static_cast<int>((v >> (8 * k)) & 0xFF));
        return *this;
    }
    Stream& I32(std::int64_t v) { return N(static_cast<std::uint64_t>(v), 4); }
    Stream& F32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return I32(u);
    }
    /// A length-prefixed string (7-bit groups).
    Stream& Str(std::string_view s) {
        std::size_t n = s.size();
        while (n >= 0x80) U8(static_cast<int>((n & 0x7F) | 0x80)), n >>= 7;
        U8(static_cast<int>(n));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Stream& Library(std::int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    Stream& End() { return U8(11); }
};

/// The played record of the shared fixtures (busy.bin). A missing or unreadable fixture fails
/// the calling test and gives the initial record, so the test goes on without a crash.
inline SerializableData Played() {
    std::ifstream in(std::string(BB_SHARED_DIR) + "/fixtures/save/busy.bin", std::ios::binary);
    std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto d = SaveAndLoad::Deserialize(b);
    EXPECT_TRUE(d.ok()) << d.error();
    return d.ok() ? *d : SaveAndLoad::GiveInitialValues();
}
