#pragma once
// std::from_chars / std::to_chars for float, also where the standard library lacks them (the
// browser toolchain's libc++ 13 has only the integer ones). Same results as the standard calls.
#include <charconv>

namespace eng {

/// As std::from_chars(first, last, out) in the general format.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& out);

/// As std::to_chars(first, last, f, std::chars_format::scientific): the shortest digits that
/// read back as f.
std::to_chars_result FloatToCharsScientific(char* first, char* last, float f);

}  // namespace eng
