#pragma once
// Breaking a UTF-8 text into lines that fit a width, given a way to measure a run of text. Kept
// apart from the font code so the rules can be tested with any measure.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Width in pixels of a run of (valid) UTF-8 text.
using TextMeasure = std::function<int(std::string_view)>;

/// Valid UTF-8 for the font code: malformed bytes (truncated, overlong, surrogates, beyond
/// U+10FFFF) become U+FFFD, tabs become spaces, carriage returns go.
std::string CleanUtf8(std::string_view text);

/// The byte length of the code point that starts at `text[i]` (valid UTF-8 assumed; 1 at worst).
std::size_t CodePointLength(std::string_view text, std::size_t i);

/// Lines of `text` (clean UTF-8): a break at each '\n'; with maxWidth > 0 also at spaces, so
/// that each line fits when it can, and inside a word that is wider than maxWidth on its own
/// (between code points, at least one per line). The spaces at a break are dropped.
std::vector<std::string> BreakLines(std::string_view text, int maxWidth, const TextMeasure& measure);

}  // namespace eng
