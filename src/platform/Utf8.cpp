/*
 * Decodes and encodes single UTF-8 code points and repairs whole strings with the two. DecodeUtf8
 * reads just the first code point and returns an empty result for empty or malformed input;
 * ToValidUtf8 walks the string by the decoded lengths and takes a length of 0 as a bad byte.
 */
#include "platform/Utf8.h"

namespace eng {

Decoded DecodeUtf8(std::string_view s) {
    if (s.empty()) return {};
    // char may be signed, so without the cast a byte such as 0xE2 could compare as negative.
    auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t lead = b(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t n;
    std::uint32_t cp;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // overlong
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // overlong
        if (lead == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        // Lands here for stray continuation bytes (80 to BF), for C0 and C1, which could only
        // start overlong forms, and for F5 and up.
        return {};
    }
    if (s.size() < n) return {};
    for (std::size_t k = 1; k < n; ++k) {
        std::uint8_t c = b(k);
        if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return {};
        // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, n};
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    // Surrogates and values past the last code point have no UTF-8 form, so U+FFFD is written
    // instead.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ToValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t k = 0;
    while (k < s.size()) {
        Decoded d = DecodeUtf8(s.substr(k));
        if (d.length == 0) {
            // A cut-off E2 82 at the end gives two replacements. Each takes three bytes, so the
            // output can outgrow the reserved size.
            AppendUtf8(out, 0xFFFD);
            ++k;  // one replacement per bad byte keeps this simple and bounded
        } else {
            out.append(s.substr(k, d.length));
            k += d.length;
        }
    }
    return out;
}

}  // namespace eng
