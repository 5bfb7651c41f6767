#pragma once
// Values that change over a lifetime or are drawn from a range, as trails and particle emitters
// take them from scene files:
//   "startSize": 2  or  [1, 3]                       a Range (a random value in [min, max])
//   "startColor": "#ffcc00"  or  ["#ff0000", "#ffff00"]   a ColorRange
//   "sizeOverLifetime": [[0, 1], [1, 0]]             a curve: keys (time 0..1, value), linear between
//   "colorOverLifetime": [{"time": 0, "color": "#fff"}, {"time": 1, "color": "#fff0"}]
#include <vector>

#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Settings.h"

namespace eng {

struct Range {
    float min = 0, max = 0;
    constexpr Range() = default;
    constexpr Range(float v) : min(v), max(v) {}
    constexpr Range(float a, float b) : min(a), max(b) {}
    float Pick(Random& r) const { return min == max ? min : r.Range(min, max); }
};

struct ColorRange {
    Color a = Color::White(), b = Color::White();
    constexpr ColorRange() = default;
    constexpr ColorRange(Color c) : a(c), b(c) {}
    constexpr ColorRange(Color c0, Color c1) : a(c0), b(c1) {}
    Color Pick(Random& r) const { return a == b ? a : Color::Lerp(a, b, r.Value()); }
};

struct GradientKey {
    float time = 0;
    Color color = Color::White();
};

/// Keys (time, value) sorted by time; before the first and after the last the end values hold.
/// An empty curve is 1 everywhere.
float EvaluateCurve(const std::vector<Vec2>& keys, float t);
/// An empty gradient is white everywhere.
Color EvaluateGradient(const std::vector<GradientKey>& keys, float t);

inline Color operator*(Color p, Color q) {
    return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
}

template <>
struct SettingTraits<Range> {
    static bool Read(const nlohmann::json& j, Range& v, SettingsVisitor&);
    static void Write(const Range& v, nlohmann::json& out) { WriteNumbers(out, {v.min, v.max}); }
    static const char* Expected() { return "a number or [min, max]"; }
};

template <>
struct SettingTraits<ColorRange> {
    static bool Read(const nlohmann::json& j, ColorRange& v, SettingsVisitor& s);
    static void Write(const ColorRange& v, nlohmann::json& out);
    static const char* Expected() { return "a colour or a list of two colours"; }
};

template <>
struct SettingTraits<GradientKey> {
    static bool Read(const nlohmann::json& j, GradientKey& v, SettingsVisitor& s);
    static void Write(const GradientKey& v, nlohmann::json& out);
    static const char* Expected() { return "{\"time\": 0..1, \"color\": colour}"; }
};

}  // namespace eng
