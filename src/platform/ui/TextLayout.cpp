#include "platform/ui/TextLayout.h"

#include <cstdint>

namespace eng {

namespace {

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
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

constexpr std::uint32_t kReplacement = 0xFFFD;

// Decodes the code point at s[i]; returns its length, or 0 when the bytes there are malformed.
std::size_t Decode(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::string CleanUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = Decode(s, i, cp);
        if (n == 0) {
            AppendUtf8(out, kReplacement);
            ++i;
            continue;
        }
        if (cp == '\r') {
        } else if (cp == '\t') {
            out += ' ';
        } else {
            out.append(s.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::size_t CodePointLength(std::string_view s, std::size_t i) {
    std::uint32_t cp = 0;
    const std::size_t n = Decode(s, i, cp);
    return n == 0 ? 1 : n;
}

namespace {

// Splits one word that is too wide into pieces of at least one code point that fit.
void BreakWord(std::string_view word, int maxWidth, const TextMeasure& measure,
               std::vector<std::string>& lines, std::string& current) {
    std::size_t start = 0;
    while (start < word.size()) {
        std::size_t end = start + CodePointLength(word, start);  // always at least one
        while (end < word.size()) {
            const std::size_t next = end + CodePointLength(word, end);
            if (measure(word.substr(start, next - start)) > maxWidth) break;
            end = next;
        }
        if (end >= word.size()) {
            current = std::string(word.substr(start));  // the rest may take more words
            return;
        }
        lines.emplace_back(word.substr(start, end - start));
        start = end;
    }
}

void BreakParagraph(std::string_view para, int maxWidth, const TextMeasure& measure,
                    std::vector<std::string>& lines) {
    if (maxWidth <= 0 || measure(para) <= maxWidth) {
        lines.emplace_back(para);
        return;
    }
    std::string current;
    bool hasCurrent = false;
    bool firstWord = true;
    std::size_t i = 0;
    while (i < para.size()) {
        // The next word and the spaces before it.
        std::size_t wordStart = para.find_first_not_of(' ', i);
        if (wordStart == std::string_view::npos) break;
        std::size_t wordEnd = para.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = para.size();
        const std::string_view gap = para.substr(i, wordStart - i);
        const std::string_view word = para.substr(wordStart, wordEnd - wordStart);
        i = wordEnd;
        const bool leading = firstWord;
        firstWord = false;
        if (hasCurrent) {
            std::string joined = current;
            joined.append(gap);
            joined.append(word);
            if (measure(joined) <= maxWidth) {
                current = std::move(joined);
                continue;
            }
            lines.push_back(std::move(current));
            current.clear();
            hasCurrent = false;
        } else if (leading && !gap.empty()) {
            // Leading spaces of the paragraph are kept, as typed.
            std::string joined(gap);
            joined.append(word);
            if (measure(joined) <= maxWidth) {
                current = std::move(joined);
                hasCurrent = true;
                continue;
            }
        }
        if (measure(word) <= maxWidth) {
            current = std::string(word);
        } else {
            BreakWord(word, maxWidth, measure, lines, current);
        }
        hasCurrent = true;
    }
    if (hasCurrent) lines.push_back(std::move(current));
}

}  // namespace

std::vector<std::string> BreakLines(std::string_view text, int maxWidth, const TextMeasure& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        const std::size_t before = lines.size();
        BreakParagraph(para, maxWidth, measure, lines);
        if (lines.size() == before) lines.emplace_back();
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace eng
