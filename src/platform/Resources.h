#pragma once
// Resources by name: templates, texts, sounds, pictures and whatever else a part of the layer
// registers, found under the content folder (data/ unless --content says otherwise). A name is
// a file's stem, unique within its kind ("Punch01" is data/sounds/**/Punch01.json or .wav).
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class World;

/// A text resource (data/text/NAME.txt): the whole text and its lines.
struct TextAsset {
    std::string text;
    std::vector<std::string> lines;
};

class Resources {
public:
    template <class T>
    using Loader = std::function<std::unique_ptr<T>(const std::filesystem::path& file, std::string& error)>;

    Resources(std::filesystem::path contentRoot, World* world);
    ~Resources();

    /// Adds a kind that every Resources made afterwards registers in its constructor. The part of
    /// the layer that owns a kind calls it from a static initialiser in its own file, so worlds
    /// made by tools and tests know that kind as well as the game does.
    static bool AddStandardKind(std::function<void(Resources&)> install);

    const std::filesystem::path& root() const { return root_; }
    World* world() const { return world_; }

    /// Declares a kind: files with these extensions under root/folder, loaded by `loader`.
    template <class T>
    void RegisterKind(std::string folder, std::vector<std::string> extensions, Loader<T> loader);

    /// The resource of kind T named `name`, loaded on first use; nullptr (and `error` set) when it
    /// does not exist or fails to load. Failures are remembered, not retried.
    template <class T>
    const T* Get(std::string_view name, std::string* error = nullptr);
    template <class T>
    bool Has(std::string_view name);
    /// True once `name` has been loaded (or has failed to load).
    template <class T>
    bool Loaded(std::string_view name) {
        Entry* e = Find(std::type_index(typeid(T)), name);
        return e && e->tried;
    }
    /// Every name of kind T, sorted.
    template <class T>
    std::vector<std::string> Names();
    /// Where kind T's file `name` lives (empty if none).
    template <class T>
    std::filesystem::path FileOf(std::string_view name);
    /// Where loaders keep what is costly to make again (synthesised clips, see ClipCache.h):
    /// the user's cache folder unless set otherwise; empty: nowhere.
    const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
    void SetCacheFolder(std::filesystem::path folder) { cacheFolder_ = std::move(folder); }
    /// Templates named in settings are built when first copied instead of while the scene
    /// loads: for content that a full check has passed, so that no error waits for play.
    bool templatesBuiltOnUse() const { return templatesBuiltOnUse_; }
    void SetTemplatesBuiltOnUse(bool onUse) { templatesBuiltOnUse_ = onUse; }
    /// Problems found while indexing (two files with one name).
    const std::vector<std::string>& indexProblems() const { return indexProblems_; }

private:
    struct Entry {
        std::filesystem::path file;
        bool tried = false;
        std::string error;
        std::shared_ptr<void> value;
    };
    struct Kind {
        std::string folder;
        std::vector<std::string> extensions;
        std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string&)> load;
        bool indexed = false;
        std::map<std::string, Entry, std::less<>> entries;
    };
    Kind* KindOf(std::type_index t);
    void Index(Kind& k);
    Entry* Find(std::type_index t, std::string_view name);
    const void* GetRaw(std::type_index t, std::string_view name, std::string* error);

    std::filesystem::path root_;
    World* world_;
    std::map<std::type_index, Kind> kinds_;
    std::vector<std::string> indexProblems_;
    std::filesystem::path cacheFolder_;
    bool templatesBuiltOnUse_ = false;
};

template <class T>
void Resources::RegisterKind(std::string folder, std::vector<std::string> extensions, Loader<T> loader) {
    Kind k;
    k.folder = std::move(folder);
    k.extensions = std::move(extensions);
    k.load = [loader = std::move(loader)](const std::filesystem::path& f,
                                          std::string& err) -> std::shared_ptr<void> {
        std::unique_ptr<T> v = loader(f, err);
        return std::shared_ptr<void>(std::move(v));
    };
    kinds_[std::type_index(typeid(T))] = std::move(k);
}

template <class T>
const T* Resources::Get(std::string_view name, std::string* error) {
    return static_cast<const T*>(GetRaw(std::type_index(typeid(T)), name, error));
}

template <class T>
bool Resources::Has(std::string_view name) {
    return Find(std::type_index(typeid(T)), name) != nullptr;
}

template <class T>
std::vector<std::string> Resources::Names() {
    std::vector<std::string> out;
    if (Kind* k = KindOf(std::type_index(typeid(T)))) {
        Index(*k);
        for (auto& [n, e] : k->entries) out.push_back(n);
    }
    return out;
}

template <class T>
std::filesystem::path Resources::FileOf(std::string_view name) {
    Entry* e = Find(std::type_index(typeid(T)), name);
    return e ? e->file : std::filesystem::path{};
}

}  // namespace eng
