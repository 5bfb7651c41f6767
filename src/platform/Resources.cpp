/*
 * Finds content files by type and name, and loads each on first request. Every kind has a folder,
 * a list of extensions and a loader; the constructor registers the text and template kinds, then
 * runs the installers collected by AddStandardKind. GetRaw leads to Find, which has Index scan the
 * kind's folder once. The loaded value, or the error, then stays in the entry for later requests.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Template.h"
#include "platform/Timings.h"
#include "platform/audio/ClipCache.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
// A local static, so installers can be added during static initialisation, whatever the order of
// the source files.
std::vector<std::function<void(Resources&)>>& StandardKinds() {
    static std::vector<std::function<void(Resources&)>> kinds;
    return kinds;
}
}  // namespace

// Only a Resources constructed afterwards runs the installer. The constant result lets the call
// initialise a static variable.
bool Resources::AddStandardKind(std::function<void(Resources&)> install) {
    StandardKinds().push_back(std::move(install));
    return true;
}

Resources::Resources(fs::path contentRoot, World* world)
    : root_(std::move(contentRoot)), world_(world), cacheFolder_(ClipCache::DefaultFolder("bastion-brawl")) {
    RegisterKind<TextAsset>("text", {".txt"},
                            [](const fs::path& f, std::string& err) -> std::unique_ptr<TextAsset> {
                                // Read as binary, so `text` keeps the file's bytes while `lines`
                                // loses the line ends: "a\r\nb" gives the lines "a" and "b". A
                                // newline at the very end adds no empty line.
                                std::ifstream in(f, std::ios::binary);
                                if (!in) {
                                    err = "cannot read " + f.string();
                                    return nullptr;
                                }
                                auto t = std::make_unique<TextAsset>();
                                std::stringstream ss;
                                ss << in.rdbuf();
                                t->text = ss.str();
                                std::string line;
                                std::istringstream ls(t->text);
                                while (std::getline(ls, line)) {
                                    if (!line.empty() && line.back() == '\r') line.pop_back();
                                    t->lines.push_back(line);
                                }
                                return t;
                            });
    RegisterKind<Template>("templates", {".json"},
                           [this](const fs::path& f, std::string& err) -> std::unique_ptr<Template> {
                               nlohmann::json j;
                               std::string perr;
                               if (!ParseJsonFile(f, j, perr)) {
                                   err = f.string() + ": " + perr;
                                   return nullptr;
                               }
                               return std::make_unique<Template>(*this, f.stem().string(), f, std::move(j));
                           });
    for (auto& install : StandardKinds()) install(*this);
}

Resources::~Resources() = default;

Resources::Kind* Resources::KindOf(std::type_index t) {
    auto it = kinds_.find(t);
    return it == kinds_.end() ? nullptr : &it->second;
}

void Resources::Index(Kind& k) {
    if (k.indexed) return;
    // Set before the folder is looked at, so a missing folder is checked just once and the kind
    // stays empty. Files added after the scan are not noticed.
    k.indexed = true;
    fs::path dir = root_ / k.folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        if (std::find(k.extensions.begin(), k.extensions.end(), ext) == k.extensions.end()) continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // directory order differs between machines
    for (auto& f : files) {
        // The name is the file name alone, without folder or extension: "boom.txt" and
        // "hits/boom.txt" both become "boom".
        std::string name = f.stem().string();
        // try_emplace leaves an existing entry alone, so of two files with one name the first in
        // sorted order is kept and the other is noted as a problem.
        auto [it, added] = k.entries.try_emplace(name);
        if (!added) {
            indexProblems_.push_back("two " + k.folder + " resources named '" + name +
                                     "': " + it->second.file.string() + " and " + f.string());
            continue;
        }
        it->second.file = f;
    }
}

Resources::Entry* Resources::Find(std::type_index t, std::string_view name) {
    Kind* k = KindOf(t);
    if (!k) return nullptr;
    Index(*k);
    auto it = k->entries.find(name);
    return it == k->entries.end() ? nullptr : &it->second;
}

// The entry keeps ownership of the value returned. `error` may be null, and is written only on
// failure, so a success leaves old text in it.
const void* Resources::GetRaw(std::type_index t, std::string_view name, std::string* error) {
    Kind* k = KindOf(t);
    if (!k) {
        if (error) *error = "no resource kind for '" + std::string(name) + "'";
        return nullptr;
    }
    Entry* e = Find(t, name);
    if (!e) {
        if (error)
            *error = "no " + k->folder + " resource named '" + std::string(name) + "' under " +
                     (root_ / k->folder).string();
        return nullptr;
    }
    if (!e->tried) {
        // Set before loading, so a failed file is not tried again, and a loader that asks for its
        // own resource gets null instead of recursing without end.
        e->tried = true;
        timings::Scope timing(k->folder);
        e->value = k->load(e->file, e->error);
        // Makes sure that a failed load has a message, even if the loader gave none.
        if (!e->value && e->error.empty()) e->error = "cannot load " + e->file.string();
    }
    if (!e->value && error) *error = e->error;
    return e->value.get();
}

}  // namespace eng
