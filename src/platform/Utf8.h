#pragma once
// UTF-8 checks for text that comes from outside (files, save records, scene texts): anything that
// is not well-formed UTF-8 becomes U+FFFD, the way the .NET decoder reads it, so later code only
// ever sees valid text.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

/// `bytes` with each ill-formed sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view bytes);
/// Appends the UTF-8 form of `codePoint` (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf8(std::string& out, std::uint32_t codePoint);
/// Decodes one well-formed sequence at the start of `bytes`: its code point and length, or length 0.
struct Decoded {
    std::uint32_t codePoint = 0;
    std::size_t length = 0;
};
Decoded DecodeUtf8(std::string_view bytes);

}  // namespace eng
