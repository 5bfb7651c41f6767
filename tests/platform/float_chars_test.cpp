/*
 * Checks the float text conversions in both directions. One test writes floats in scientific form
 * and compares the text, or reads it back with FloatFromChars and expects the identical float. The
 * other fixes how reading stops, fails and respects the end of its range.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/FloatChars.h"

namespace {

std::string Shortest(float f) {
    char buf[64];
    auto r = eng::FloatToCharsScientific(buf, buf + sizeof buf, f);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

TEST(FloatChars, WritesTheShortestDigitsThatReadBack) {
    EXPECT_EQ(Shortest(0.1f), "1e-01");
    EXPECT_EQ(Shortest(1.5f), "1.5e+00");
    EXPECT_EQ(Shortest(-2.25f), "-2.25e+00");
    EXPECT_EQ(Shortest(16777216.0f), "1.6777216e+07");
    EXPECT_EQ(Shortest(3.4028235e38f), "3.4028235e+38");
    // No text is spelled out for these: the digits pass when they read back to exactly the same
    // float, even for 7e-45f, which is subnormal.
    for (float f : {0.3f, 1.0f / 3.0f, 123.456f, 1e-30f, 7e-45f}) {
        float back = 0;
        const std::string s = Shortest(f);
        auto r = eng::FloatFromChars(s.data(), s.data() + s.size(), back);
        EXPECT_EQ(r.ec, std::errc()) << s;
        EXPECT_EQ(back, f) << s;
    }
}

TEST(FloatChars, ReadsAsFromCharsDoes) {
    float f = 0;
    const char* t = "2.5x";
    auto r = eng::FloatFromChars(t, t + 4, f);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(r.ptr, t + 3);  // stops at what is not a number
    EXPECT_EQ(f, 2.5f);

    f = 7;
    const char* plus = "+1";
    EXPECT_EQ(eng::FloatFromChars(plus, plus + 2, f).ec, std::errc::invalid_argument);
    const char* word = "abc";
    EXPECT_EQ(eng::FloatFromChars(word, word + 3, f).ec, std::errc::invalid_argument);
    EXPECT_EQ(f, 7);  // left alone on failure

    const char* big = "1e60";
    EXPECT_EQ(eng::FloatFromChars(big, big + 4, f).ec, std::errc::result_out_of_range);
    const char* part = "12345";
    // Two of the five characters are in range, giving 12.
    EXPECT_EQ(eng::FloatFromChars(part, part + 2, f).ec, std::errc());  // only the given range
    EXPECT_EQ(f, 12);
}

}  // namespace
