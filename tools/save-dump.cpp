// save-dump FILE               prints a save file as JSON (the shape the .NET peer prints)
// save-dump --write JSON FILE  writes the save file that JSON describes
//
// Prints the record as stored: no upgrade, no repair. Exit 0 ok, 2 not a valid save stream,
// 3 read but members missing (the JSON is printed, one warning per member), 1 bad JSON, I/O or usage.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "core/SaveRecordJson.h"
#include "core/SerializableData.h"
#include "core/nrbf/Reader.h"
#include "platform/Storage.h"

namespace {

namespace fs = std::filesystem;

// The folder-and-name split that Storage wants.
eng::Storage StorageFor(const fs::path& file) {
    fs::path folder = file.parent_path();
    return eng::Storage(folder.empty() ? fs::path(".") : folder);
}

// Members our classes should have but the stream lacks (the record reads them as zero).
std::vector<std::string> MissingMembers(const nrbf::Graph& g) {
    const std::vector<std::string> root(kSaveRecordMembers.begin(), kSaveRecordMembers.end());
    const std::vector<std::string> challenge(kChallengeMembers.begin(), kChallengeMembers.end());
    const std::vector<std::string> list = {"_items", "_size", "_version"};
    std::vector<std::string> missing;
    for (const auto& c : g.Classes()) {
        const bool isList = c.name.rfind("System.Collections.Generic.List`1", 0) == 0;
        const auto& want = c.name == "SerializableData" ? root
                           : c.name == "Challenge"      ? challenge
                           : isList                     ? list
                                                        : std::vector<std::string>{};
        for (const auto& m : want) {
            std::string entry = c.name + "." + m;
            if (!c.IndexOf(m) && std::find(missing.begin(), missing.end(), entry) == missing.end())
                missing.push_back(entry);
        }
    }
    return missing;
}

int Dump(const fs::path& file) {
    std::string why;
    auto bytes = StorageFor(file).Read(file.filename().string(), SaveAndLoad::maxFileBytes, &why);
    if (!bytes) {
        std::cerr << "save-dump: " << file.string() << ": " << why << "\n";
        return 1;
    }
    auto graph = nrbf::Read(*bytes, SaveRecordReadOptions());
    if (!graph) {
        std::cerr << "save-dump: " << file.string() << ": invalid stream: " << graph.error() << "\n";
        return 2;
    }
    auto record = SaveRecordFromGraph(*graph);
    if (!record) {
        std::cerr << "save-dump: " << file.string() << ": invalid stream: " << record.error() << "\n";
        return 2;
    }
    std::cout << SaveRecordJson::Write(*record) << std::flush;
    auto missing = MissingMembers(*graph);
    for (const auto& m : missing)
        std::cerr << "save-dump: warning: " << file.string() << ": member " << m
                  << " missing in stream (read as default)\n";
    return missing.empty() ? 0 : 3;
}

int WriteFile(const fs::path& json, const fs::path& file) {
    std::string why;
    auto text = StorageFor(json).Read(json.filename().string(), std::size_t{64} << 20, &why);
    if (!text) {
        std::cerr << "save-dump: " << json.string() << ": " << why << "\n";
        return 1;
    }
    auto record =
        SaveRecordJson::Read(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!record) {
        std::cerr << "save-dump: " << json.string() << ": " << record.error() << "\n";
        return 1;
    }
    auto bytes = SaveAndLoad::Serialize(*record);
    if (!bytes) {
        std::cerr << "save-dump: " << bytes.error() << "\n";
        return 1;
    }
    eng::Storage out = StorageFor(file);
    if (!out.WriteAtomic(file.filename().string(), *bytes, &why)) {
        std::cerr << "save-dump: " << why << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 1 && a[0] != "--write" && a[0] != "--help") return Dump(a[0]);
    if (a.size() == 3 && a[0] == "--write") return WriteFile(a[1], a[2]);
    std::cerr << "usage: save-dump FILE | save-dump --write JSON FILE\n";
    return 1;
}
