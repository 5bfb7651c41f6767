/*
 * Samples keyed curves and gradients, and converts ranges and gradient keys to and from JSON. Both
 * samplers walk from the front and blend inside the first segment that ends at or after t, so they
 * rely on ascending times and neither sort nor check them. The readers return false for a value of
 * the wrong form.
 */
#include "platform/render/Curves.h"

#include <nlohmann/json.hpp>

namespace eng {

float EvaluateCurve(const std::vector<Vec2>& keys, float t) {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Vec2 a = keys[i - 1], b = keys[i];
        if (t <= b.x) {
            float span = b.x - a.x;
            // Keys (0, 1) and (0.5, 3) at t = 0.25 give 2. Keys almost at the same time yield the
            // later value instead of dividing by a tiny span.
            return span > 1e-6f ? LerpUnclamped(a.y, b.y, (t - a.x) / span) : b.y;
        }
    }
    return keys.back().y;
}

Color EvaluateGradient(const std::vector<GradientKey>& keys, float t) {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const GradientKey& a = keys[i - 1];
        const GradientKey& b = keys[i];
        if (t <= b.time) {
            float span = b.time - a.time;
            return span > 1e-6f ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
        }
    }
    return keys.back().color;
}

bool SettingTraits<Range>::Read(const nlohmann::json& j, Range& v, SettingsVisitor&) {
    if (j.is_number()) {
        v = Range(j.get<float>());
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        // The order is kept as given: [3, 1] makes min 3 and max 1.
        v = Range(j[0].get<float>(), j[1].get<float>());
        return true;
    }
    return false;
}

bool SettingTraits<ColorRange>::Read(const nlohmann::json& j, ColorRange& v, SettingsVisitor& s) {
    // Two colours are a list of two strings or two lists; anything else must be one colour.
    if (j.is_array() && j.size() == 2 && !j[0].is_number()) {
        Color a, b;
        // Both colours go into locals first, so v stays untouched when either fails.
        if (!SettingTraits<Color>::Read(j[0], a, s) || !SettingTraits<Color>::Read(j[1], b, s)) return false;
        v = ColorRange(a, b);
        return true;
    }
    Color c;
    if (!SettingTraits<Color>::Read(j, c, s)) return false;
    v = ColorRange(c);
    return true;
}

void SettingTraits<ColorRange>::Write(const ColorRange& v, nlohmann::json& out) {
    // The two slots must exist before the colours are written into them. A single colour is
    // written as two equal ones.
    out = nlohmann::json::array({nullptr, nullptr});
    SettingTraits<Color>::Write(v.a, out[0]);
    SettingTraits<Color>::Write(v.b, out[1]);
}

void SettingTraits<GradientKey>::Write(const GradientKey& v, nlohmann::json& out) {
    out = {{"time", v.time}};
    SettingTraits<Color>::Write(v.color, out["color"]);
}

bool SettingTraits<GradientKey>::Read(const nlohmann::json& j, GradientKey& v, SettingsVisitor& s) {
    if (!j.is_object()) return false;
    auto t = j.find("time");
    auto c = j.find("color");
    if (t == j.end() || !t->is_number() || c == j.end()) return false;
    // The time is stored before the colour is read, so a bad colour returns false with v.time
    // already changed.
    v.time = t->get<float>();
    return SettingTraits<Color>::Read(*c, v.color, s);
}

}  // namespace eng
