#pragma once
// Readable names for the cases of parameterised tests. Without a generator gtest numbers them
// and ctest shows each parameter's raw bytes; with one, a failing case names itself.
//
//     INSTANTIATE_TEST_SUITE_P(Table, Shapes, ::testing::Values(...), testsupport::ByName());
//     INSTANTIATE_TEST_SUITE_P(Table, Hits, ::testing::Values(...), [](const auto& i) {
//         return testsupport::Name("Speed", i.param.speed, "Hits", i.param.hits); });
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace testsupport {

/// Letters and digits of `text` in CamelCase ("shape turned a quarter" -> "ShapeTurnedAQuarter").
std::string NamePart(std::string_view text);
/// A number as a name part: 0.5 -> "0_5", -2000 -> "Minus2000".
std::string NamePart(double v);
inline std::string NamePart(const char* text) {
    return NamePart(std::string_view(text));
}
inline std::string NamePart(const std::string& text) {
    return NamePart(std::string_view(text));
}
inline std::string NamePart(bool v) {
    return v ? "Yes" : "No";
}
template <class T>
requires std::is_arithmetic_v<T> std::string NamePart(T v) {
    return NamePart(static_cast<double>(v));
}

/// Joins the parts: Name("Speed", 60, "Hits", 1) -> "Speed60Hits1".
template <class... A>
std::string Name(const A&... parts) {
    return (std::string() + ... + NamePart(parts));
}

/// For parameters that carry their own description: a `name` or `what` text, or a text itself.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        if constexpr (requires { info.param.name; })
            return NamePart(info.param.name);
        else if constexpr (requires { info.param.what; })
            return NamePart(info.param.what);
        else
            return NamePart(info.param);
    }
};

}  // namespace testsupport
