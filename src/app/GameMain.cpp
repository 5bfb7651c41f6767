/*
 * Turns a command line into a finished run: the arguments become GameOptions, a world is built
 * from them with its first scene loaded, early settings are applied after one frame, and then the
 * script driver or the window loop takes over. The options are shared state that changes on the
 * way: a script forces headless, a window that cannot open turns it on, and --sample replaces the
 * scene index. Content is checked before the backends are installed and before any scene loads, so
 * a failure there ends start-up early. Settings still held at the end turn the exit code into 2,
 * whatever the run returned.
 */
#include "app/GameMain.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Backends.h"
#include "app/ContentChecks.h"
#include "app/ScriptDriver.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/Timings.h"
#include "platform/World.h"
#include "platform/render/Sprite.h"

namespace fs = std::filesystem;

std::string GameUsage() {
    return "usage: game [--headless] [--seed N] [--data-dir DIR] [--content DIR] [--script FILE|-]\n"
           "            [--frame-step SECONDS] [--scene INDEX] [--sample] [--timings]\n"
           "            [--log-level debug|info|warning|error] [--after SECONDS] [--set NAME=VALUE]...\n"
           "  --set applies a driver setting (as a script's `set NAME VALUE`) after the first frame\n"
           "  (or as soon as a later scene offers it),\n"
           "  or, after --after SECONDS, once that much game time has passed (also in a window):\n"
           "  --scene 1 --set healthbar.press=1 --after 4 --set combo.show=5 starts a run, then shows\n"
           "  a combo sign.\n"
           "  --timings prints where the time went (start-up phases, the frames) at exit.\n";
}

// Without exceptions: the browser build has them off.
template <class T>
static bool ParseWhole(const std::string& s, T& out) {
    // from_chars stops at the first character it cannot use, so `12x` leaves p short of the end
    // and is refused. It skips no blanks and takes no leading plus, and an empty or out-of-range
    // number sets ec. A failed conversion leaves `out` as it was.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Stops at the first bad argument, with the options before it already written to `o`. Repeating an
// option overwrites its value, except --set, which adds to the list. --timings and --log-level act
// on global state at once instead of being stored.
bool ParseGameOptions(const std::vector<std::string>& args, GameOptions& o, std::string& error) {
    double after = 0;  // the --after in force for the next --set
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so `--data-dir --seed` names a folder
        // called `--seed`. Moving `i` on keeps the loop from parsing the value again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseWhole(v, o.seed)) {
                error = "--seed wants a whole number, got '" + v + "'";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--frame-step") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.frameStep = std::strtod(v.c_str(), &end);
            // Refuses text with no number, text with something after the number, and values
            // outside the range. The range is tested as a negated "inside" because NaN fails every
            // comparison and would slip through a test for "outside".
            if (end == v.c_str() || *end != '\0' || !(o.frameStep > 0 && o.frameStep <= 1)) {
                error = "--frame-step wants seconds in (0, 1], got '" + v + "'";
                return false;
            }
        } else if (a == "--timings") {
            eng::timings::Enable(true);
        } else if (a == "--sample") {
            o.sample = true;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            if (!ParseWhole(v, o.scene)) {
                error = "--scene wants a build index, got '" + v + "'";
                return false;
            }
        } else if (a == "--set") {
            if (!value(v)) return false;
            auto eq = v.find('=');
            // Only the first '=' splits, so `a=b=c` sets `a` to `b=c` and `a=` gives an empty
            // value. An empty name is refused.
            if (eq == std::string::npos || eq == 0) {
                error = "--set wants NAME=VALUE, got '" + v + "'";
                return false;
            }
            // The delay is copied into each entry and stays in force until the next --after:
            // `--set a=1 --after 4 --set b=2 --set c=3` stores delays 0, 4 and 4.
            o.sets.push_back({after, v.substr(0, eq), v.substr(eq + 1)});
        } else if (a == "--after") {
            if (!value(v)) return false;
            char* end = nullptr;
            after = std::strtod(v.c_str(), &end);
            if (end == v.c_str() || *end != '\0' || !(after >= 0 && after < 1e6)) {
                error = "--after wants seconds, got '" + v + "'";
                return false;
            }
        } else if (a == "--log-level") {
            if (!value(v)) return false;
            if (v == "debug")
                eng::Log::SetLevel(eng::LogLevel::Debug);
            else if (v == "info")
                eng::Log::SetLevel(eng::LogLevel::Info);
            else if (v == "warning")
                eng::Log::SetLevel(eng::LogLevel::Warning);
            else if (v == "error")
                eng::Log::SetLevel(eng::LogLevel::Error);
            else {
                error = "--log-level wants debug, info, warning or error";
                return false;
            }
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    // Done after the loop so that --script has this effect wherever it stands among the arguments.
    if (!o.script.empty()) o.headless = true;
    return true;
}

fs::path DefaultContentDir(const char* argv0) {
    std::error_code ec;
    if (argv0) {
        fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
        // Asking for a `scenes` folder inside each candidate keeps an unrelated `data` folder from
        // being taken for the content.
        for (fs::path p : {exe.parent_path() / "data", exe.parent_path() / "../share/bastion-brawl/data"})
            if (fs::is_directory(p / "scenes", ec)) return p;
    }
    // The last resort, fixed when the program was built and returned without looking whether it
    // exists.
    return fs::path(BB_SOURCE_DATA_DIR);
}

// `options` is also an output: headless and scene may differ afterwards, so the caller must choose
// its loop from the changed options. Besides broken content, a missing sample scene or a failed
// first load returns nullptr.
std::unique_ptr<eng::World> MakeGameWorld(GameOptions& options, const char* argv0) {
    eng::WorldOptions wo;
    wo.seed = options.seed;
    wo.headless = options.headless;
    auto world = std::make_unique<eng::World>(wo);
    fs::path content = options.contentDir.empty() ? DefaultContentDir(argv0) : fs::path(options.contentDir);
    world->SetResources(std::make_unique<eng::Resources>(content, world.get()));

    // All of the content, before a window opens: a broken scene or template that only a later
    // scene (or a copy made in play) would load stops start-up here, not the game at 98 %.
    ContentReport report;
    {
        eng::timings::Scope timing("content check");
        report = CheckContentAtLaunch(content, world->resources().cacheFolder());
    }
    if (!report.errors.empty()) {
        for (auto& e : report.errors) eng::Log::Error(e);
        eng::Log::Error("the content under ", content.string(), " has ", report.errors.size(),
                        report.errors.size() == 1 ? " error" : " errors", "; not starting");
        return nullptr;
    }
    // The check read and drew every picture: play reads each when it is first shown. It built
    // every template too, so each is built when first copied rather than all as the scene loads.
    eng::Sprite::RegisterKind(world->resources(), true);
    world->resources().SetTemplatesBuiltOnUse(true);
    fs::path data =
        options.dataDir.empty() ? eng::Storage::DefaultFolder("bastion-brawl") : fs::path(options.dataDir);
    world->SetStorage(std::make_unique<eng::Storage>(data));

    // The setting callbacks are kept by the world and run after this function has returned, so
    // they capture the World's address, not the local unique_ptr. Returning the unique_ptr moves
    // ownership but not the object.
    eng::World* w = world.get();
    world->AddTestSetting("input.phone", [w](const std::string& v) {
        if (v != "0" && v != "1") return false;
        w->input().SetIsPhone(v == "1");
        return true;
    });
    // What a window losing the focus (or a phone app going to the background) sends.
    world->AddTestSetting("app.focus", [w](const std::string& v) {
        // Only losing the focus can be simulated; any other value is refused as bad.
        if (v != "0") return false;
        w->input().QueueFocusLost();
        return true;
    });
    world->AddTestSetting("input.multitouch", [w](const std::string& v) {
        if (v != "0" && v != "1") return false;
        w->input().SetMultiTouchEnabled(v == "1");
        return true;
    });

    std::string why;
    {
        eng::timings::Scope timing("backends");
        // The install is attempted in headless runs too, but a failure there is passed over. In a
        // window run it switches to headless, which later makes GameMain pick RunHeadless.
        if (!InstallBackends(*world, options, why) && !options.headless) {
            std::cerr << "no window (" << why << "): running headless instead\n";
            options.headless = true;
        }
    }

    if (options.sample) {
        // --sample wins over --scene. The -1 marks "not found", since build indices start at 0.
        options.scene = -1;
        for (int i = 0; i < world->scenes().sceneCount(); ++i)
            if (world->scenes().NameOf(i) == "sample") options.scene = i;
        if (options.scene < 0) {
            eng::Log::Error("--sample: the build list has no scene named \"sample\"");
            return nullptr;
        }
    }
    // The loop below drives the load by updating only the scene manager; no game frame runs until
    // the operation is done.
    auto op = world->scenes().LoadSceneAsync(options.scene);
    // The first scene comes up before the first frame, so a broken one stops start-up here.
    eng::timings::Scope sceneTiming("scene");
    while (!op->isDone) world->scenes().Update();
    if (op->failed) return nullptr;
    return world;
}

static int RunHeadless(eng::World& world, const GameOptions& options) {
    eng::timings::Scope timing("frames");
    ScriptDriver driver(world, std::cout, std::cerr, options.frameStep);
    if (options.script.empty()) {
        // No script: a short look at the game, for people without a display.
        std::cerr << "running a short headless demo (no script given)\n";
        // About three seconds of game time, cut to whole frames: 180 at the default step, 4 at a
        // step of 0.7.
        driver.Frames(static_cast<long>(3.0 / options.frameStep));
        driver.Dump();
        std::string error;
        if (world.Screenshot("bastion-brawl-demo.png", error))
            std::cerr << "wrote bastion-brawl-demo.png\n";
        else
            std::cerr << "screenshot: " << error << "\n";
        // The demo counts as a success even when the screenshot could not be written.
        return 0;
    }
    if (options.script == "-") return driver.Run(std::cin);
    std::ifstream in(options.script);
    if (!in) {
        std::cerr << "cannot read script " << options.script << "\n";
        return 2;
    }
    return driver.Run(in);
}

namespace {

// Applies the --after settings when their game time comes, in a window as well as headless, and
// tells of held settings that no scene has offered in a while.
class TimedSettings : public eng::System {
public:
    explicit TimedSettings(std::vector<GameOptions::TimedSet> sets) : sets_(std::move(sets)) {
        // BeginFrame walks the list with a single index, so it must be in time order. The sort is
        // stable so that settings with equal times keep their command-line order, and of two for
        // the same name the later one wins.
        std::stable_sort(sets_.begin(), sets_.end(), [](auto& a, auto& b) { return a.after < b.after; });
    }
    void BeginFrame(eng::World& world) override {
        if (!heldReported_ && world.clock().time() >= kOfferWait) {
            heldReported_ = true;
            for (const auto& [name, value] : world.HeldTestSettings())
                eng::Log::Error("--set " + name + "=" + value + ": no scene offered it");
        }
        // A loop, because several settings can fall due in one frame: with a step of 1, delays of
        // 3.2 and 3.7 are both applied in the first frame whose clock reads 4.
        while (next_ < sets_.size() && world.clock().time() >= sets_[next_].after) {
            // The index moves on before the setting is applied, so a refused one is reported once
            // and not tried again each frame.
            const GameOptions::TimedSet& set = sets_[next_++];
            if (world.ApplyTestSetting(set.name, set.value) != 0)
                eng::Log::Error("--set " + set.name + "=" + set.value + " at " + std::to_string(set.after) +
                                " s: unknown setting or bad value");
        }
    }

private:
    static constexpr double kOfferWait = 30;  // game seconds a held setting may wait for its scene
    std::vector<GameOptions::TimedSet> sets_;
    // Index of the first setting not yet tried; those before it are done.
    std::size_t next_ = 0;
    bool heldReported_ = false;
};

}  // namespace

int GameMain(int argc, char** argv) {
    GameOptions options;
    std::string error;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!ParseGameOptions(args, options, error)) {
        std::cerr << error << "\n" << GameUsage();
        return 2;
    }
    // Looked at only after a successful parse, so --help beside a bad argument still ends with the
    // error and 2.
    if (options.help) {
        std::cout << GameUsage();
        return 0;
    }
    auto world = MakeGameWorld(options, argc > 0 ? argv[0] : nullptr);
    if (!world) return 2;
    if (!options.sets.empty()) {
        // Settings without a delay are held for the scene to offer; the rest go to TimedSettings.
        // That system is added even when this list is empty, because it also reports held settings
        // that wait too long.
        std::vector<GameOptions::TimedSet> later;
        for (auto& set : options.sets)
            if (set.after > 0)
                later.push_back(set);
            else
                world->HoldTestSetting(set.name, set.value);
        world->Tick(options.frameStep);  // the scene's objects start before anything is set
        std::string bad;
        // False means a value was refused. A name that nothing offers yet is no failure here: it
        // stays held.
        if (!world->ApplyHeldTestSettings(bad)) {
            std::cerr << "--set " << bad << ": bad value\n";
            return 2;
        }
        // What is still held waits for a later scene (the arena's, after the loading scene).
        world->AddSystem(std::make_unique<TimedSettings>(std::move(later)));
    }
    // Read from options only now, since MakeGameWorld may have turned headless on.
    const int result = options.headless ? RunHeadless(*world, options) : RunWindowLoop(*world, options);
    if (eng::timings::Enabled()) eng::timings::Report(std::cerr);
    // A setting no scene ever offered was misspelt: the run does not count as a pass.
    for (const auto& [name, value] : world->HeldTestSettings())
        std::cerr << "--set " << name << "=" << value << ": no scene offered it\n";
    return world->HeldTestSettings().empty() ? result : 2;
}
