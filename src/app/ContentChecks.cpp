#include "app/ContentChecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/BuildId.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Wav.h"
#include "platform/render/Sprite.h"

namespace fs = std::filesystem;

namespace {

// The launch check's remembered pass, in the cache folder.
constexpr const char* kCheckFile = "content.check";
constexpr const char* kCheckMagic = "BBCHECK1";
// Which content key the files' sizes and change times last stood for, so that an unchanged
// folder is not read through at every launch.
constexpr const char* kStatFile = "content.stat";
constexpr const char* kStatMagic = "BBSTAT1";
constexpr std::size_t kRememberedPasses = 8;
constexpr std::size_t kMaxCheckFile = 4096;
constexpr std::size_t kMaxContentFile = std::size_t{64} << 20;  // far beyond any file we ship

// The SVG renderer we ship draws a gradient given in plain fractions (x2="1") as one flat
// colour; percentages or userSpaceOnUse draw right.
void CheckSvgGradients(const fs::path& root, std::vector<std::string>& warnings) {
    std::error_code ec;
    fs::path dir = root / "sprites";
    if (!fs::is_directory(dir, ec)) return;
    static const std::regex gradient("<(linearGradient|radialGradient)\\b[^>]*>");
    static const std::regex userSpace("gradientUnits\\s*=\\s*\"userSpaceOnUse\"");
    static const std::regex fraction("\\b(x1|x2|y1|y2|cx|cy|r|fx|fy)\\s*=\\s*\"[0-9.]+\"");
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() != ".svg") continue;
        std::ifstream in(it->path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (std::sregex_iterator m(text.begin(), text.end(), gradient), end; m != end; ++m) {
            std::string tag = m->str();
            if (std::regex_search(tag, userSpace)) continue;
            if (std::regex_search(tag, fraction))
                warnings.push_back(
                    it->path().string() +
                    ": a gradient with coordinates in plain fractions draws as one flat colour; use % or "
                    "gradientUnits=\"userSpaceOnUse\"");
        }
    }
}

// Every picture drawn once at the size it declares (capped): one that loads but shows nothing
// is broken art, not an empty sprite anyone meant.
void TestRasterise(eng::World& world, std::vector<eng::LoadError>& errors) {
    eng::Resources& res = world.resources();
    for (const std::string& name : res.Names<eng::Sprite>()) {
        std::string err;
        const eng::Sprite* sprite = res.Get<eng::Sprite>(name, &err);
        const std::string file = res.FileOf<eng::Sprite>(name).string();
        if (!sprite) {
            errors.push_back({"", "", err});
            continue;
        }
        if (!sprite->isVector()) continue;
        constexpr float kSide = 256;
        const float scale = std::min(kSide / std::max(sprite->size().x, sprite->size().y), 4.0f);
        const int w = std::max(8, static_cast<int>(sprite->size().x * scale));
        const int h = std::max(8, static_cast<int>(sprite->size().y * scale));
        eng::Image image;
        if (!sprite->Rasterise(w, h, image)) {
            errors.push_back(
                {file, "",
                 "SDL_image cannot draw this SVG at " + std::to_string(w) + "x" + std::to_string(h)});
            continue;
        }
        bool visible = false;
        for (std::size_t k = 3; k < image.rgba.size() && !visible; k += 4) visible = image.rgba[k] != 0;
        if (!visible) errors.push_back({file, "", "the SVG draws nothing (every pixel is transparent)"});
    }
}

// The launch check reads sound recipes without rendering them: rendering every sound takes far
// longer than the rest of the check, and the game renders them while the loading bar shows.
std::unique_ptr<eng::AudioClip> ReadClipUnrendered(const fs::path& file, std::string& error) {
    auto clip = std::make_unique<eng::AudioClip>();
    clip->name = file.stem().string();
    std::string why;
    if (file.extension() == ".wav") {
        eng::WavData wav;
        if (!eng::ReadWav(file, wav, why)) {
            error = file.string() + ": " + why;
            return nullptr;
        }
        return clip;
    }
    nlohmann::json j;
    eng::synth::Recipe recipe;
    if (!eng::ParseJsonFile(file, j, why) || !eng::synth::ParseRecipe(j, recipe, why)) {
        error = file.string() + ": " + why;
        return nullptr;
    }
    return clip;
}

}  // namespace

void RunContentChecks(eng::World& world, std::vector<eng::LoadError>& errors,
                      std::vector<std::string>& warnings) {
    CheckSvgGradients(world.resources().root(), warnings);
    TestRasterise(world, errors);
}

ContentReport CheckContentQuickly(const std::filesystem::path& content) {
    eng::World world;
    world.SetResources(std::make_unique<eng::Resources>(content, &world));
    world.resources().RegisterKind<eng::AudioClip>("sounds", {".json", ".wav"}, ReadClipUnrendered);
    return CheckContent(world, false);
}

namespace {
// Files under `content`, relative to it with '/' between folders, sorted; nullopt on an error.
std::optional<std::vector<std::string>> ContentFiles(const fs::path& content) {
    std::error_code ec;
    std::vector<std::string> files;
    const std::size_t rootLength = content.string().size() + 1;
    for (auto it = fs::recursive_directory_iterator(content, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().generic_string().substr(rootLength));
    if (ec) return std::nullopt;
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

std::string ContentStatKey(const fs::path& content, std::int64_t settleSeconds) {
    const std::string& build = eng::ProgramBuildId();
    if (build.empty()) return {};
    auto files = ContentFiles(content);
    if (!files) return {};
    // The change time moves on every write and cannot be set back by hand, unlike the
    // modification time; the inode tells a file replaced by another apart.
    struct timespec now {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return {};
    std::string key = "build " + build;
    for (const std::string& name : *files) {
        struct stat st {};
        if (::stat((content / name).c_str(), &st) != 0) return {};
        // A file written within the same clock tick as this look could change again without
        // its times moving: such a folder is read through until it has settled.
        if (st.st_ctim.tv_sec + settleSeconds > now.tv_sec || st.st_mtim.tv_sec + settleSeconds > now.tv_sec)
            return {};
        key += "|" + name + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
               std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    }
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(std::hash<std::string>{}(key)));
    return std::string(hex) + " " + std::to_string(key.size());
}

std::string ContentKey(const fs::path& content) {
    const std::string& build = eng::ProgramBuildId();
    if (build.empty()) return {};
    auto listed = ContentFiles(content);
    if (!listed) return {};
    const std::vector<std::string>& files = *listed;
    // Names and bytes of every file, folded in order; an edit that keeps the 64-bit hash of
    // both halves is as good as impossible by accident.
    std::uint64_t a = 0x9e3779b97f4a7c15u, b = 0xc2b2ae3d27d4eb4fu;
    auto mix = [](std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3u + (h >> 29); };
    const eng::Storage folder(content);
    for (const std::string& name : files) {
        auto data = folder.Read(name, kMaxContentFile, nullptr);
        if (!data) return {};
        const std::uint64_t n = std::hash<std::string>{}(name);
        const std::uint64_t d = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
        a = mix(mix(a, n), d);
        b = mix(mix(b, d), n ^ data->size());
    }
    char hex[40];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return "build " + build + " content " + hex + " files " + std::to_string(files.size());
}

ContentReport CheckContentAtLaunch(const fs::path& content, const fs::path& cacheFolder) {
    eng::Storage cache(cacheFolder);
    // The key from the files' times when they have not moved since it was hashed; the file is
    // only a shortcut, so one that does not read as ours is passed over quietly.
    const std::string statKey = cacheFolder.empty() ? std::string() : ContentStatKey(content);
    std::string key, statFile;
    if (!statKey.empty())
        if (auto old = cache.Read(kStatFile, kMaxCheckFile, nullptr)) {
            statFile.assign(old->begin(), old->end());
            const std::string head = std::string(kStatMagic) + "\n" + statKey + "\n";
            if (statFile.starts_with(head) && statFile.ends_with("\n"))
                key = statFile.substr(head.size(), statFile.size() - head.size() - 1);
        }
    if (key.empty() && !cacheFolder.empty()) key = ContentKey(content);
    const std::string statText =
        statKey.empty() ? std::string() : std::string(kStatMagic) + "\n" + statKey + "\n" + key + "\n";
    auto rememberStat = [&] {
        if (statText.empty() || key.empty() || statText == statFile) return;
        std::string why;
        if (!cache.WriteAtomic(kStatFile, std::vector<std::uint8_t>(statText.begin(), statText.end()), &why,
                               false))
            eng::Log::Warn("content check: cannot remember the files' times (", why, ")");
    };
    // The magic line, then one line per remembered pass, the latest first: builds and content
    // folders that share the cache folder do not push each other out.
    std::vector<std::string> passes;
    if (!key.empty()) {
        if (auto old = cache.Read(kCheckFile, kMaxCheckFile, nullptr)) {
            std::istringstream in(std::string(old->begin(), old->end()));
            std::string line;
            if (!std::getline(in, line) || line != kCheckMagic) {
                eng::Log::Warn("content check: ", cache.PathOf(kCheckFile).string(),
                               " is damaged; checking the content again");
            } else {
                while (std::getline(in, line))
                    if (line == key) {
                        rememberStat();
                        return {};
                    } else if (!line.empty())
                        passes.push_back(line);
            }
        }
    }
    ContentReport report = CheckContentQuickly(content);
    if (report.errors.empty() && !key.empty()) {
        passes.insert(passes.begin(), key);
        if (passes.size() > kRememberedPasses) passes.resize(kRememberedPasses);
        std::string text = std::string(kCheckMagic) + "\n";
        for (const std::string& p : passes) text += p + "\n";
        std::string why;
        if (!cache.WriteAtomic(kCheckFile, std::vector<std::uint8_t>(text.begin(), text.end()), &why, false))
            eng::Log::Warn("content check: cannot remember the result (", why, ")");
        else
            rememberStat();
    }
    return report;
}

ContentReport CheckContent(eng::World& world, bool full) {
    // Loading logs what fails as it goes; the report says each thing once instead.
    const eng::LogLevel level = eng::Log::Level();
    eng::Log::SetLevel(eng::LogLevel::Off);
    ContentReport report;
    std::vector<eng::LoadError> errors;
    if (world.scenes().ReadBuildList(&errors))
        for (int i = 0; i < world.scenes().sceneCount(); ++i, ++report.scenes)
            world.scenes().CheckScene(i, errors);
    for (const std::string& name : world.resources().Names<eng::Template>()) {
        ++report.templates;
        std::string err;
        const eng::Template* t = world.resources().Get<eng::Template>(name, &err);
        if (!t)
            errors.push_back({"", "", err});
        else
            t->Build(&errors);
    }
    if (full) RunContentChecks(world, errors, report.warnings);
    for (auto& p : world.resources().indexProblems()) errors.push_back({"", "", p});
    eng::Log::SetLevel(level);

    // A resource that fails to load is named by each setting that uses it, with the resource's own
    // message (which starts with its file); the problem is that file's, so it is told once.
    const std::string root = world.resources().root().string();
    for (auto& e : errors) {
        if (!root.empty() && e.message.starts_with(root)) e.file.clear(), e.path.clear();
        report.errors.push_back(e.ToString());
    }
    std::sort(report.errors.begin(), report.errors.end());
    report.errors.erase(std::unique(report.errors.begin(), report.errors.end()), report.errors.end());
    return report;
}
