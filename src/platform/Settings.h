#pragma once
// Settings: the values a scene file gives a component. Each component declares them once,
//
//     void Settings(eng::SettingsVisitor& s) override {
//         s("attackRange", attackRange);
//         s("sword", swordTemplate);     // a template by name
//         s("target", target);           // Ref<Object> or Ref<SomeComponent>: an object path
//     }
//
// and the same declaration serves the loader (Read), the scene checker, the driver's dump
// (Write) and template copies (Remap: references inside a copied tree point into the copy).
// New setting types plug in by specialising SettingTraits<T>.
//
// Only the JSON forward declarations come in here: nearly every component file includes this,
// and the full JSON header costs each of them more than its own code. Values are read and
// written through the small jsonio functions below; a .cpp that walks JSON itself includes
// <nlohmann/json.hpp>.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace eng {

class Object;
class Component;
class Resources;
class World;

struct LoadError {
    std::string file;
    std::string path;  // JSON pointer, "/objects/2/components/0/speed"
    std::string message;
    std::string ToString() const;
};

/// Shared by everything that reads one file: where errors go, what to resolve afterwards.
struct LoadContext {
    std::string file;
    std::vector<LoadError>* errors = nullptr;
    Resources* resources = nullptr;
    World* world = nullptr;
    /// Object paths to resolve once the tree exists: (path, json path, setter).
    struct PendingRef {
        std::string objectPath;
        std::string jsonPath;
        std::function<bool(Object* found)> assign;  // false: the object lacks the wanted component
        std::string expected;
    };
    std::vector<PendingRef> pendingRefs;
    void Error(std::string path, std::string message);
    bool ok() const;
};

class SettingsVisitor;

template <class T, class Enable = void>
struct SettingTraits;  // static bool Read(const json&, T&, SettingsVisitor&);
                       // static void Write(const T&, json& out); static const char* Expected();

/// JSON values for setting types, out of line (see the top of this file).
namespace jsonio {
bool IsNull(const nlohmann::json& j);
/// The text of a JSON string; nullptr for anything else.
const std::string* Text(const nlohmann::json& j);
bool ReadBool(const nlohmann::json& j, bool& out);
/// A JSON whole number (not a real, even 2.0) that fits a long long.
bool ReadWhole(const nlohmann::json& j, long long& out);
bool ReadNumber(const nlohmann::json& j, double& out);
/// The number of elements; false when `j` is not a list.
bool ListSize(const nlohmann::json& j, std::size_t& size);
const nlohmann::json& At(const nlohmann::json& list, std::size_t i);
void SetNull(nlohmann::json& out);
void SetBool(nlohmann::json& out, bool v);
void SetWhole(nlohmann::json& out, long long v);
void SetUnsigned(nlohmann::json& out, unsigned long long v);
void SetNumber(nlohmann::json& out, double v);
void SetText(nlohmann::json& out, std::string_view v);
/// Makes `out` an empty list.
void SetList(nlohmann::json& out);
/// Appends a null element to the list `list` and returns it.
nlohmann::json& Append(nlohmann::json& list);
/// The member `key` of the object `object` (made null when new).
nlohmann::json& Member(nlohmann::json& object, std::string_view key);
}  // namespace jsonio

class SettingsVisitor {
public:
    enum class Mode { Read, Write, Remap };

    /// Reads settings from `source` (a component's JSON object).
    static SettingsVisitor Reader(const nlohmann::json& source, LoadContext& ctx, std::string jsonPath);
    /// Writes settings into `out`.
    static SettingsVisitor Writer(nlohmann::json& out);
    /// Points references into a copied tree: `map` takes originals to copies, sorted by original.
    static SettingsVisitor Remapper(const std::vector<std::pair<const void*, void*>>& map);

    Mode mode() const { return mode_; }

    template <class T>
    void operator()(std::string_view key, T& value) {
        switch (mode_) {
            case Mode::Read: {
                const std::size_t mark = path_.size();
                const nlohmann::json* j = Enter(key);
                if (!j) return;
                if (!SettingTraits<T>::Read(*j, value, *this)) FailExpected(SettingTraits<T>::Expected(), *j);
                path_.resize(mark);
                break;
            }
            case Mode::Write:
                SettingTraits<T>::Write(value, jsonio::Member(*out_, key));
                break;
            case Mode::Remap:
                if constexpr (requires(T & v, SettingsVisitor & s) { SettingTraits<T>::Remap(v, s); })
                    SettingTraits<T>::Remap(value, *this);
                break;
        }
    }

    /// Reports keys of the source that no declaration read ("unknown setting").
    void ReportUnknown(std::string_view componentName, const std::set<std::string>& ignore = {});

    // For SettingTraits implementations.
    LoadContext& context() { return *ctx_; }
    const std::string& path() const { return path_; }
    void Fail(std::string message);
    /// Fails with "expected EXPECTED, got (what j is)".
    void FailExpected(const char* expected, const nlohmann::json& j);
    void* Lookup(const void* original) const;
    /// Extends the JSON path for an element (arrays), restores it on destruction.
    struct PathScope {
        SettingsVisitor& v;
        std::string saved;
        PathScope(SettingsVisitor& visitor, const std::string& part) : v(visitor), saved(visitor.path_) {
            v.path_ += "/" + part;
        }
        ~PathScope() { v.path_ = saved; }
    };
    static std::string Describe(const nlohmann::json& j);

private:
    SettingsVisitor(Mode m) : mode_(m) {}
    /// The source's value for `key` (marked as read, the path extended), or nullptr.
    const nlohmann::json* Enter(std::string_view key);
    Mode mode_;
    const nlohmann::json* source_ = nullptr;
    LoadContext* ctx_ = nullptr;
    std::string path_;
    std::set<std::string, std::less<>> seen_;
    nlohmann::json* out_ = nullptr;
    const std::vector<std::pair<const void*, void*>>* map_ = nullptr;
};

// ---- built-in setting types ----

template <>
struct SettingTraits<bool> {
    static bool Read(const nlohmann::json& j, bool& v, SettingsVisitor&) { return jsonio::ReadBool(j, v); }
    static void Write(bool v, nlohmann::json& out) { jsonio::SetBool(out, v); }
    static const char* Expected() { return "true or false"; }
};

/// False when `j` is not a whole number. Otherwise `fits` tells whether it lies within min..max
/// (then `raw` holds it, two's complement); outside is a range error, since a value the type
/// cannot hold would wrap around.
bool ReadWholeIn(const nlohmann::json& j, long long min, unsigned long long max, unsigned long long& raw,
                 bool& fits, SettingsVisitor& s);
/// False, with a range error, when `x` is beyond what a float holds.
bool NumberFitsFloat(double x, SettingsVisitor& s);

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& j, T& v, SettingsVisitor& s) {
        unsigned long long raw = 0;
        bool fits = false;
        if (!ReadWholeIn(j, static_cast<long long>(std::numeric_limits<T>::min()),
                         static_cast<unsigned long long>(std::numeric_limits<T>::max()), raw, fits, s))
            return false;
        if (fits) v = static_cast<T>(raw);
        return true;
    }
    static void Write(T v, nlohmann::json& out) {
        if constexpr (std::is_signed_v<T>)
            jsonio::SetWhole(out, v);
        else
            jsonio::SetUnsigned(out, v);
    }
    static const char* Expected() { return "a whole number"; }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const nlohmann::json& j, T& v, SettingsVisitor& s) {
        unsigned long long raw = 0;
        bool fits = false;
        if (!ReadWholeIn(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), raw, fits, s))
            return false;
        if (fits) v = static_cast<T>(static_cast<int>(raw));
        return true;
    }
    static void Write(T v, nlohmann::json& out) { jsonio::SetWhole(out, static_cast<int>(v)); }
    static const char* Expected() { return "a whole number"; }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const nlohmann::json& j, T& v, SettingsVisitor& s) {
        double x = 0;
        if (!jsonio::ReadNumber(j, x)) return false;
        if (NumberFitsFloat(x, s)) v = static_cast<T>(x);
        return true;
    }
    static void Write(T v, nlohmann::json& out) { jsonio::SetNumber(out, v); }
    static const char* Expected() { return "a number"; }
};

template <>
struct SettingTraits<std::string> {
    static bool Read(const nlohmann::json& j, std::string& v, SettingsVisitor&) {
        const std::string* text = jsonio::Text(j);
        if (!text) return false;
        v = *text;
        return true;
    }
    static void Write(const std::string& v, nlohmann::json& out) { jsonio::SetText(out, v); }
    static const char* Expected() { return "a text"; }
};

/// Writes `n` numbers as a list.
inline void WriteNumbers(nlohmann::json& out, std::initializer_list<float> numbers) {
    jsonio::SetList(out);
    for (float f : numbers) jsonio::SetNumber(jsonio::Append(out), f);
}

template <>
struct SettingTraits<Vec2> {
    static bool Read(const nlohmann::json& j, Vec2& v, SettingsVisitor&);
    static void Write(Vec2 v, nlohmann::json& out) { WriteNumbers(out, {v.x, v.y}); }
    static const char* Expected() { return "[x, y]"; }
};

template <>
struct SettingTraits<Vec3> {
    static bool Read(const nlohmann::json& j, Vec3& v, SettingsVisitor&);
    static void Write(Vec3 v, nlohmann::json& out) { WriteNumbers(out, {v.x, v.y, v.z}); }
    static const char* Expected() { return "[x, y] or [x, y, z]"; }
};

template <>
struct SettingTraits<Color> {
    static bool Read(const nlohmann::json& j, Color& v, SettingsVisitor&);
    static void Write(Color c, nlohmann::json& out) { WriteNumbers(out, {c.r, c.g, c.b, c.a}); }
    static const char* Expected() { return "\"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1"; }
};

template <class T>
struct SettingTraits<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& v, SettingsVisitor& s) {
        std::size_t n = 0;
        if (!jsonio::ListSize(j, n)) return false;
        v.clear();
        v.resize(n);  // sized once: pending references keep element addresses
        for (std::size_t i = 0; i < n; ++i) {
            SettingsVisitor::PathScope scope(s, std::to_string(i));
            if (!SettingTraits<T>::Read(jsonio::At(j, i), v[i], s))
                s.FailExpected(SettingTraits<T>::Expected(), jsonio::At(j, i));
        }
        return true;
    }
    static void Write(const std::vector<T>& v, nlohmann::json& out) {
        jsonio::SetList(out);
        for (const auto& e : v) SettingTraits<T>::Write(e, jsonio::Append(out));
    }
    static void Remap(std::vector<T>& v, SettingsVisitor& s) {
        if constexpr (requires(T & e) { SettingTraits<T>::Remap(e, s); })
            for (auto& e : v) SettingTraits<T>::Remap(e, s);
    }
    static const char* Expected() { return "a list"; }
};

template <class T, std::size_t N>
struct SettingTraits<std::array<T, N>> {
    static bool Read(const nlohmann::json& j, std::array<T, N>& v, SettingsVisitor& s) {
        std::size_t n = 0;
        if (!jsonio::ListSize(j, n) || n != N) return false;
        for (std::size_t i = 0; i < N; ++i) {
            SettingsVisitor::PathScope scope(s, std::to_string(i));
            if (!SettingTraits<T>::Read(jsonio::At(j, i), v[i], s))
                s.Fail(std::string("expected ") + SettingTraits<T>::Expected());
        }
        return true;
    }
    static void Write(const std::array<T, N>& v, nlohmann::json& out) {
        jsonio::SetList(out);
        for (const auto& e : v) SettingTraits<T>::Write(e, jsonio::Append(out));
    }
    static const char* Expected() { return "a list of fixed length"; }
};

/// Object references: a path from the root of the file's tree ("Body/Arm", "." for the root).
void AddPendingObjectRef(SettingsVisitor& s, const std::string& path, std::function<bool(Object*)> assign,
                         std::string expected);
std::string PathOfObject(const Object* o);

template <class T>
struct SettingTraits<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& v, SettingsVisitor& s) {
        if (jsonio::IsNull(j)) {
            v.Reset();
            return true;
        }
        const std::string* path = jsonio::Text(j);
        if (!path) return false;
        Ref<T>* target = &v;
        AddPendingObjectRef(
            s, *path,
            [target](Object* o) {
                if constexpr (std::is_same_v<T, Object>) {
                    *target = Ref<T>(o);
                    return true;
                } else {
                    T* c = o->template GetComponent<T>();
                    *target = Ref<T>(c);
                    return c != nullptr;
                }
            },
            std::is_same_v<T, Object> ? "an object" : "an object with the wanted component");
        return true;
    }
    static void Write(const Ref<T>& v, nlohmann::json& out) {
        if (!v)
            jsonio::SetNull(out);
        else if constexpr (std::is_same_v<T, Object>)
            jsonio::SetText(out, PathOfObject(v.get()));
        else
            jsonio::SetText(out, PathOfObject(&v->object()));
    }
    static void Remap(Ref<T>& v, SettingsVisitor& s) {
        T* p = v.get();
        if (!p) return;
        if constexpr (std::is_same_v<T, Object>) {
            if (void* copy = s.Lookup(p)) v = Ref<T>(static_cast<Object*>(copy));
        } else {
            if (void* copy = s.Lookup(static_cast<const Component*>(p)))
                v = Ref<T>(static_cast<T*>(static_cast<Component*>(copy)));
        }
    }
    static const char* Expected() { return "an object path or null"; }
};

}  // namespace eng
