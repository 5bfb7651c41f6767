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
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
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
struct SettingTraits;  // static bool Read(const json&, T&, SettingsVisitor&); static json Write(const T&);
                       // static const char* Expected();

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
                if (!source_ || !source_->is_object()) return;
                auto it = source_->find(std::string(key));
                if (it == source_->end()) return;
                seen_.emplace(key);
                std::string saved = path_;
                path_ += "/";
                path_ += key;
                if (!SettingTraits<T>::Read(*it, value, *this))
                    Fail(std::string("expected ") + SettingTraits<T>::Expected() + ", got " + Describe(*it));
                path_ = std::move(saved);
                break;
            }
            case Mode::Write:
                (*out_)[std::string(key)] = SettingTraits<T>::Write(value);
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
    static bool Read(const nlohmann::json& j, bool& v, SettingsVisitor&) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v) { return v; }
    static const char* Expected() { return "true or false"; }
};

/// False, with a range error, when the whole number `j` lies outside min..max (a value the
/// type cannot hold would wrap around).
bool WholeNumberFits(const nlohmann::json& j, long long min, unsigned long long max, SettingsVisitor& s);
/// False, with a range error, when the number `j` is beyond what a float holds.
bool NumberFitsFloat(const nlohmann::json& j, SettingsVisitor& s);

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& j, T& v, SettingsVisitor& s) {
        if (!j.is_number_integer()) return false;
        if (WholeNumberFits(j, static_cast<long long>(std::numeric_limits<T>::min()),
                            static_cast<unsigned long long>(std::numeric_limits<T>::max()), s))
            v = j.get<T>();
        return true;
    }
    static nlohmann::json Write(T v) { return v; }
    static const char* Expected() { return "a whole number"; }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const nlohmann::json& j, T& v, SettingsVisitor& s) {
        if (!j.is_number_integer()) return false;
        if (WholeNumberFits(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), s))
            v = static_cast<T>(j.get<int>());
        return true;
    }
    static nlohmann::json Write(T v) { return static_cast<int>(v); }
    static const char* Expected() { return "a whole number"; }
};

template <class T>
struct SettingTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const nlohmann::json& j, T& v, SettingsVisitor& s) {
        if (!j.is_number()) return false;
        if (NumberFitsFloat(j, s)) v = j.get<T>();
        return true;
    }
    static nlohmann::json Write(T v) { return v; }
    static const char* Expected() { return "a number"; }
};

template <>
struct SettingTraits<std::string> {
    static bool Read(const nlohmann::json& j, std::string& v, SettingsVisitor&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
    static const char* Expected() { return "a text"; }
};

template <>
struct SettingTraits<Vec2> {
    static bool Read(const nlohmann::json& j, Vec2& v, SettingsVisitor&);
    static nlohmann::json Write(Vec2 v) { return {v.x, v.y}; }
    static const char* Expected() { return "[x, y]"; }
};

template <>
struct SettingTraits<Vec3> {
    static bool Read(const nlohmann::json& j, Vec3& v, SettingsVisitor&);
    static nlohmann::json Write(Vec3 v) { return {v.x, v.y, v.z}; }
    static const char* Expected() { return "[x, y] or [x, y, z]"; }
};

template <>
struct SettingTraits<Color> {
    static bool Read(const nlohmann::json& j, Color& v, SettingsVisitor&);
    static nlohmann::json Write(Color c) { return {c.r, c.g, c.b, c.a}; }
    static const char* Expected() { return "\"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1"; }
};

template <class T>
struct SettingTraits<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& v, SettingsVisitor& s) {
        if (!j.is_array()) return false;
        v.clear();
        v.resize(j.size());  // sized once: pending references keep element addresses
        for (std::size_t i = 0; i < j.size(); ++i) {
            SettingsVisitor::PathScope scope(s, std::to_string(i));
            if (!SettingTraits<T>::Read(j[i], v[i], s))
                s.Fail(std::string("expected ") + SettingTraits<T>::Expected() + ", got " +
                       SettingsVisitor::Describe(j[i]));
        }
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(SettingTraits<T>::Write(e));
        return a;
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
        if (!j.is_array() || j.size() != N) return false;
        for (std::size_t i = 0; i < N; ++i) {
            SettingsVisitor::PathScope scope(s, std::to_string(i));
            if (!SettingTraits<T>::Read(j[i], v[i], s))
                s.Fail(std::string("expected ") + SettingTraits<T>::Expected());
        }
        return true;
    }
    static nlohmann::json Write(const std::array<T, N>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(SettingTraits<T>::Write(e));
        return a;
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
        if (j.is_null()) {
            v.Reset();
            return true;
        }
        if (!j.is_string()) return false;
        Ref<T>* target = &v;
        AddPendingObjectRef(
            s, j.get<std::string>(),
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
    static nlohmann::json Write(const Ref<T>& v);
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

template <class T>
nlohmann::json SettingTraits<Ref<T>>::Write(const Ref<T>& v) {
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, Object>)
        return PathOfObject(v.get());
    else
        return PathOfObject(&v->object());
}
}  // namespace eng
