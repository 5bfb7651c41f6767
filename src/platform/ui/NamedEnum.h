#pragma once
// Enum settings by name ("Radial360", "UpperLeft") instead of by number, so scene files read
// like the layout they describe. A whole number is accepted too, if it is in range.
//
//     inline constexpr std::array<std::pair<Mode, const char*>, 2> kModeNames{{{Mode::A, "A"}, {Mode::B,
//     "B"}}}; template <> struct eng::SettingTraits<Mode> : eng::NamedEnumTraits<Mode, kModeNames> {};
#include <array>
#include <string>
#include <utility>

#include "platform/Settings.h"

namespace eng {

/// `Names` lists every value with its name, in the enum's order (a number indexes it).
template <class E, const auto& Names>
struct NamedEnumTraits {
    static bool Read(const nlohmann::json& j, E& v, SettingsVisitor&) {
        if (const std::string* s = jsonio::Text(j)) {
            for (auto& [value, name] : Names)
                if (*s == name) {
                    v = value;
                    return true;
                }
            return false;
        }
        long long i = 0;
        if (!jsonio::ReadWhole(j, i) || i < 0 || i >= static_cast<long long>(Names.size())) return false;
        v = Names[static_cast<std::size_t>(i)].first;
        return true;
    }
    static void Write(E v, nlohmann::json& out) {
        for (auto& [value, name] : Names)
            if (value == v) return jsonio::SetText(out, name);
        jsonio::SetWhole(out, static_cast<int>(v));
    }
    static const char* Expected() {
        static const std::string text = [] {
            std::string t = "one of";
            for (std::size_t i = 0; i < Names.size(); ++i)
                t += (i ? ", \"" : " \"") + std::string(Names[i].second) + "\"";
            return t;
        }();
        return text.c_str();
    }
};

}  // namespace eng
