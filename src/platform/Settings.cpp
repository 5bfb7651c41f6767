/*
 * Reads scene settings out of JSON and gathers what goes wrong on the way. A SettingsVisitor is
 * made for one of three modes, and its factory fills in just the pointers that mode needs. During
 * a read, the traits check a value's shape and range, failures travel through Fail to the
 * LoadContext with the current JSON path, and object references are queued there until the tree
 * exists. ReportUnknown has to come last, since it compares the source's keys with those read
 * before it.
 */
#include "platform/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/JsonFields.h"
#include "platform/Object.h"
#include "platform/Utf8.h"

namespace eng {

namespace {
// Bytes from a file go into a log line as text: ill-formed UTF-8 and control characters are
// written as \xNN rather than passed on raw to a terminal.
std::string Printable(std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        Decoded d = DecodeUtf8(bytes);
        if (d.length > 0 && d.codePoint >= 0x20 && d.codePoint != 0x7F) {
            out.append(bytes.substr(0, d.length));
            bytes.remove_prefix(d.length);
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bytes[0]));
        out += hex;
        // Skips a single byte, so decoding starts afresh right after a bad one: a newline becomes
        // the four characters \x0A and the text behind it survives.
        bytes.remove_prefix(1);
    }
    return out;
}
}  // namespace

std::string LoadError::ToString() const {
    if (file.empty() && path.empty()) return Printable(message);  // the message names its file
    std::string s = file.empty() ? std::string("<scene>") : file;
    if (!path.empty()) s += ": " + path;
    return Printable(s + ": " + message);
}

// Range errors are reported here and still return true, so the caller adds no second "expected a
// whole number" message and, with fits false, leaves its field alone. For an 8-bit signed field,
// 200 gives fits false, while -5 gives raw = 2^64 - 5, which the caller's cast turns back into -5.
bool ReadWholeIn(const nlohmann::json& j, long long min, unsigned long long max, unsigned long long& raw,
                 bool& fits, SettingsVisitor& s) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        raw = j.get<unsigned long long>();
        fits = raw <= max;
    } else {
        const long long x = j.get<long long>();
        raw = static_cast<unsigned long long>(x);
        // A negative x is checked against min alone; cast to unsigned it would look huge and fail
        // the max test.
        fits = x >= min && (x < 0 || static_cast<unsigned long long>(x) <= max);
    }
    if (!fits)
        s.Fail("expected a whole number in " + std::to_string(min) + ".." + std::to_string(max) + ", got " +
               j.dump());
    return true;
}

// A double such as 1e39 is finite but beyond a float's maximum of about 3.4e38, so both tests are
// needed before the caller narrows it.
bool NumberFitsFloat(double x, SettingsVisitor& s) {
    const bool fits = std::isfinite(x) && std::fabs(x) <= std::numeric_limits<float>::max();
    if (!fits) s.Fail("expected a number a float can hold, got " + std::to_string(x));
    return fits;
}

void LoadContext::Error(std::string path, std::string message) {
    if (errors) errors->push_back({file, std::move(path), std::move(message)});
}

// The list belongs to the caller, so entries it held before this file count too. With no list
// attached the answer is true, as Error records nothing.
bool LoadContext::ok() const {
    return !errors || errors->empty();
}

// Source and context are kept by address and must outlive the visitor.
SettingsVisitor SettingsVisitor::Reader(const nlohmann::json& source, LoadContext& ctx,
                                        std::string jsonPath) {
    SettingsVisitor v(Mode::Read);
    v.source_ = &source;
    v.ctx_ = &ctx;
    v.path_ = std::move(jsonPath);
    return v;
}

SettingsVisitor SettingsVisitor::Writer(nlohmann::json& out) {
    SettingsVisitor v(Mode::Write);
    v.out_ = &out;
    return v;
}

SettingsVisitor SettingsVisitor::Remapper(const std::vector<std::pair<const void*, void*>>& map) {
    SettingsVisitor v(Mode::Remap);
    v.map_ = &map;
    return v;
}

void SettingsVisitor::Fail(std::string message) {
    if (ctx_) ctx_->Error(path_, std::move(message));
}

// Binary search, which is why the map must be sorted by original. With originals at 10 and 20,
// looking up 15 stops at 20, fails the equality test and gives nullptr; Remap then leaves that
// reference pointing outside the copied tree.
void* SettingsVisitor::Lookup(const void* original) const {
    if (!map_) return nullptr;
    auto it = std::lower_bound(map_->begin(), map_->end(), original,
                               [](const auto& p, const void* k) { return p.first < k; });
    return it != map_->end() && it->first == original ? it->second : nullptr;
}

void SettingsVisitor::ReportUnknown(std::string_view componentName, const std::set<std::string>& ignore) {
    if (mode_ != Mode::Read || !source_ || !source_->is_object()) return;
    for (auto it = source_->begin(); it != source_->end(); ++it) {
        const std::string& k = it.key();
        // Enter fills seen_, so a key counts as known once a declaration has asked for it, even if
        // its value was then refused.
        if (k == "type" || k.starts_with("$") || seen_.count(k) || ignore.count(k)) continue;
        ctx_->Error(path_ + "/" + k, "unknown setting '" + k + "' for " + std::string(componentName));
    }
}

std::string SettingsVisitor::Describe(const nlohmann::json& j) {
    return DescribeJson(j);
}

// Needs room for max floats in out. Elements the list lacks keep the caller's defaults, and a
// failure may leave out half filled, so callers read into a local array first.
static bool ReadFloats(const nlohmann::json& j, float* out, std::size_t min, std::size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return false;  // past a float's range
    }
    return true;
}

bool SettingTraits<Vec2>::Read(const nlohmann::json& j, Vec2& v, SettingsVisitor&) {
    float f[2];
    if (!ReadFloats(j, f, 2, 2)) return false;
    v = {f[0], f[1]};
    return true;
}

bool SettingTraits<Vec3>::Read(const nlohmann::json& j, Vec3& v, SettingsVisitor&) {
    // The third zero is the z of a two-element list: [4, 5] becomes (4, 5, 0).
    float f[3] = {0, 0, 0};
    if (!ReadFloats(j, f, 2, 3)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

bool SettingTraits<Color>::Read(const nlohmann::json& j, Color& c, SettingsVisitor&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        // Alpha starts opaque and is overwritten only by the nine-character form. "#ff8000" runs
        // three rounds to 255, 128, 0 and ends as about (1, 0.502, 0, 1).
        unsigned v[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            unsigned x = 0;
            for (int k = 0; k < 2; ++k) {
                char ch = s[1 + i * 2 + k];
                int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                   : -1;
                if (d < 0) return false;
                x = x * 16 + static_cast<unsigned>(d);
            }
            v[i] = x;
        }
        c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, f, 3, 4)) return false;
    c = {f[0], f[1], f[2], f[3]};
    return true;
}

void AddPendingObjectRef(SettingsVisitor& s, const std::string& path, std::function<bool(Object*)> assign,
                         std::string expected) {
    // The JSON path is copied now because the visitor shortens it again after this setting. The
    // setter may hold the address of the field, so that field must not move before the reference
    // is resolved.
    s.context().pendingRefs.push_back({path, s.path(), std::move(assign), std::move(expected)});
}

std::string PathOfObject(const Object* o) {
    return o ? o->Path() : std::string();
}

}  // namespace eng
