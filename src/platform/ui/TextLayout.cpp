/*
 * Cleans UTF-8 text and breaks it greedily into lines, using a width measure the caller supplies.
 * BreakLines cuts at each newline and hands the paragraphs to BreakParagraph, which packs words
 * while they fit and passes a word too wide for a line to BreakWord. Finished lines go straight
 * into the shared vector, while the line still being filled is held in `current`.
 */
#include "platform/ui/TextLayout.h"

#include <cstdint>

#include "platform/Utf8.h"

namespace eng {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

}  // namespace

std::string CleanUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = DecodeUtf8(s.substr(i));
        const std::uint32_t cp = d.codePoint;
        const std::size_t n = d.length;
        // Length 0 means nothing decoded here. Only one byte is skipped, so decoding resumes at
        // the very next byte and the loop still advances.
        if (n == 0) {
            AppendUtf8(out, kReplacement);
            ++i;
            continue;
        }
        // With this dropped, a "\r\n" pair leaves just the '\n' that BreakLines splits on.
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
    const std::size_t n = DecodeUtf8(s.substr(i)).length;
    // The fallback to 1 keeps the loops in BreakWord advancing.
    return n == 0 ? 1 : n;
}

namespace {

// Splits one word that is too wide into pieces of at least one code point that fit.
void BreakWord(std::string_view word, int maxWidth, const TextMeasure& measure,
               std::vector<std::string>& lines, std::string& current) {
    std::size_t start = 0;
    // At 10 pixels per character and maxWidth 35, "abcdefgh" adds the lines "abc" and "def" and
    // leaves "gh" in `current`.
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
    // A paragraph that fits is kept exactly as typed, trailing spaces included; the word loop
    // below drops those.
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
            // The word starts the next line without its gap. At 10 pixels per character and
            // maxWidth 70, "aa bb cc" measures 80, so it becomes "aa bb" and "cc".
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
            // Full pieces go to `lines`; the tail stays in `current`, never empty, so the next
            // word can still join it.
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
        // A paragraph of spaces too wide for the line yields nothing above, yet must still take up
        // a line.
        if (lines.size() == before) lines.emplace_back();
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace eng
