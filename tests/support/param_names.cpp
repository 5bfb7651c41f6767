/*
 * Turns a text or a number into a piece of a test name made of letters, digits and underscores,
 * which gtest accepts there.
 */
#include "support/param_names.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace testsupport {

std::string NamePart(std::string_view text) {
    std::string out;
    bool upper = true;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(c)) : ch;
        upper = false;
    }
    return out;
}

std::string NamePart(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v));
    std::string s = v < 0 ? "Minus" : "";
    // The sign is written as a word, so 1e-07 gives "1e_07" and -0.5 "Minus0_5".
    for (const char* p = buf; *p; ++p) s += (*p == '.' || *p == '+' || *p == '-') ? '_' : *p;
    return s;
}

}  // namespace testsupport
