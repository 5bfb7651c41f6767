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
        const std::string* text = jsonio::Text(j);
        if (jsonio::IsNull(j) || (text && text->empty())) {
            v = {};
            return true;
        }
        if (!text) return false;
        const std::string& name = *text;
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
    static void Write(const Asset<T>& v, nlohmann::json& out) {
        if (!v)
            jsonio::SetNull(out);
        else
            jsonio::SetText(out, v.name);
    }
    static const char* Expected() { return "a resource name"; }
};

}  // namespace eng
