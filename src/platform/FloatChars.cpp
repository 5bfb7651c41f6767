#include "platform/FloatChars.h"

#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace eng {

#ifndef __EMSCRIPTEN__

std::from_chars_result FloatFromChars(const char* first, const char* last, float& out) {
    return std::from_chars(first, last, out);
}

std::to_chars_result FloatToCharsScientific(char* first, char* last, float f) {
    return std::to_chars(first, last, f, std::chars_format::scientific);
}

#else

std::from_chars_result FloatFromChars(const char* first, const char* last, float& out) {
    // from_chars takes no leading '+' or space, which strtof would.
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // strtof also says ERANGE for subnormals, which from_chars reads as they are.
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return {stop, std::errc::result_out_of_range};
    out = v;
    return {stop, std::errc()};
}

std::to_chars_result FloatToCharsScientific(char* first, char* last, float f) {
    // printf rounds correctly, so the first precision that reads back is the shortest form.
    char buf[64];
    int n = 0;
    for (int digits = 0; digits <= 9; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*e", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    // to_chars writes the exponent with at least two digits, as printf does.
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, std::errc()};
}

#endif

}  // namespace eng
