#pragma once
// A setting that names a resource: a template, a sound, a picture, a text. The name is checked
// when the scene loads, so a missing one is a load error with file and path, never a crash later.
#include <string>

#include "platform/Resources.h"
#include "platform/Settings.h"

namespace eng {

template <class T>
struct Asset {
    const T* ptr = nullptr;
    std::string name;

    Asset() = default;
    Asset(const T* p, std::string n) : ptr(p), name(std::move(n)) {}
    const T* get() const { return ptr; }
    const T* operator->() const { return ptr; }
    const T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

/// Called after a resource of kind T was found for a setting (templates build their copy there).
template <class T>
struct AssetReadHook {
    static void Loaded(const T&, SettingsVisitor&) {}
};

template <class T>
struct SettingTraits<Asset<T>> {
    static bool Read(const nlohmann::json& j, Asset<T>& v, SettingsVisitor& s) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = {};
            return true;
        }
        if (!j.is_string()) return false;
        std::string name = j.get<std::string>();
        Resources* res = s.context().resources;
        std::string error;
        const T* p = res ? res->Get<T>(name, &error) : nullptr;
        if (!p) {
            s.Fail(error.empty() ? "nothing named '" + name + "'" : error);
            return true;
        }
        v = Asset<T>(p, name);
        AssetReadHook<T>::Loaded(*p, s);
        return true;
    }
    static nlohmann::json Write(const Asset<T>& v) {
        if (!v) return nullptr;
        return v.name;
    }
    static const char* Expected() { return "a resource name"; }
};

}  // namespace eng
