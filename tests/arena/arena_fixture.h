#pragma once
// A small arena for the spawner's tests: a real GameController (its run clock is what the
// spawner reads), spawn and pourer points, a spawner, and a test enemy that notes when it was
// made. Frames are 1/128 s so clock readings stay exact in binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "arena/PourerPoint.h"
#include "arena/SpawnController.h"
#include "arena/SpawnPoint.h"
#include "core/GameController.h"
#include "core/SaveAndLoad.h"
#include "enemies/EnemyController.h"
#include "enemies/enemy_access.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace arena_test {

struct ArenaTestEnemy;
inline std::vector<eng::Ref<ArenaTestEnemy>>* gMade = nullptr;

struct ArenaTestEnemy : enemy_access::Exposed<EnemyController> {
    double madeAt = 0;  // game time of creation
    void Awake() override {
        EnemyController::Awake();
        madeAt = world().clock().time();
        if (gMade) gMade->emplace_back(this);
    }
    void Attack() override {}
};
inline const bool kEnemyRegistered = eng::RegisterComponent<ArenaTestEnemy>("ArenaTestEnemy");

/// One world with the arena's pieces. Build() makes the game controller and the spawner once the
/// points are placed (the spawner sorts them at creation, as at scene load).
class Arena {
public:
    static constexpr double kFrame = 1.0 / 128;

    Arena() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "arena-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir = tmpl;
        world.SetStorage(std::make_unique<eng::Storage>(dir));
        gMade = &made;
        previousLevel = eng::Log::Level();
        eng::Log::SetLevel(eng::LogLevel::Debug);
        eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
            log.emplace_back(line);
            if (level >= eng::LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    ~Arena() {
        eng::Log::SetSink(nullptr);
        eng::Log::SetLevel(previousLevel);
        if (gMade == &made) gMade = nullptr;
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    /// An enemy template with the given settings on its ArenaTestEnemy ({"isTower": true}, ...);
    /// `extra` components go on the root after it.
    eng::TemplateRef Enemy(const std::string& name, nlohmann::json settings = nlohmann::json::object(),
                           nlohmann::json extra = nlohmann::json::array()) {
        settings["type"] = "ArenaTestEnemy";
        nlohmann::json components = nlohmann::json::array({settings});
        for (auto& c : extra) components.push_back(c);
        return Template(name, {{"name", name}, {"tag", "Enemy"}, {"components", components}});
    }
    eng::TemplateRef Template(const std::string& name, nlohmann::json entry) {
        templates.push_back(std::make_unique<eng::Template>(world.resources(), name, "", std::move(entry)));
        return eng::TemplateRef(templates.back().get(), name);
    }

    SpawnPoint* Point(eng::Vec3 at, bool tower = false, bool secondFloor = false, bool outOfScreen = false) {
        eng::Object* o = world.CreateObject("SpawnPoint");
        o->transform().SetPosition(at);
        auto* p = o->AddComponent<SpawnPoint>();
        p->isTower = tower;
        p->isSecondFloor = secondFloor;
        p->isOutOfScreen = outOfScreen;
        return p;
    }
    PourerPoint* Pourer(eng::Vec3 at) {
        eng::Object* o = world.CreateObject("PourerPoint");
        o->transform().SetPosition(at);
        return o->AddComponent<PourerPoint>();
    }
    /// The points of the shipped arena.
    void ContractPoints() {
        ground = {Point({-335, 10, 0}, false, false, true), Point({335, 10, 0}, false, false, true),
                  Point({-290, 10, 0}), Point({290, 10, 0})};
        second = {Point({-225, 69, 0}, false, true), Point({225, 69, 0}, false, true)};
        towers = {Point({-265, 110, 0}, true), Point({265, 110, 0}, true)};
    }

    /// The game controller and the spawner. With `launch`, the controller's launch runs in the
    /// first frame (illumination and the menu's ambient enemies); without, it never runs.
    SpawnController* Build(bool launch = false) {
        eng::Object* g = world.CreateObject("GameController");
        g->SetActive(false);
        gc = g->AddComponent<GameController>();
        gc->isSerialized = false;
        g->SetActive(true);
        if (!launch) gc->SetEnabled(false);
        spawner = world.CreateObject("Spawner")->AddComponent<SpawnController>();
        // In a loaded scene each finds the other at creation; here the spawner came second.
        gc->spawnCont = spawner;
        return spawner;
    }
    double Now() const { return world.clock().realtimeSinceStartup(); }
    double GameTime() const { return world.clock().time(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void GameSeconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    /// The run clock reads `reading` now; -1 is the paused reading (game time still runs).
    void SetRunClock(float reading) {
        gc->isPaused = reading < 0;
        if (reading >= 0) gc->startTime = static_cast<float>(Now()) - reading;
    }
    /// One frame with the run clock held at `reading` throughout.
    void PinnedFrame(float reading) {
        gc->isPaused = reading < 0;
        if (reading >= 0) gc->startTime = static_cast<float>(Now() + kFrame) - reading;
        world.Tick(kFrame);
    }
    /// Frames (clock held at `reading`) until the run's stream makes its next enemy; returns the
    /// game time that took, or a value above `limit` if none came.
    double WaitForStreamSpawn(float reading, double limit = 5) {
        const int before = spawner->streamCount;
        const double t0 = GameTime();
        while (spawner->streamCount == before && GameTime() - t0 <= limit) PinnedFrame(reading);
        return GameTime() - t0;
    }
    ArenaTestEnemy* Newest() const { return made.empty() ? nullptr : made.back().get(); }
    int Alive() const {
        int n = 0;
        for (auto& e : made)
            if (e) ++n;
        return n;
    }
    ArenaTestEnemy* Place(const eng::TemplateRef& t, eng::Vec3 at) {
        eng::Object* o = world.Instantiate(*t, at, eng::Quat());
        return o ? o->GetComponent<ArenaTestEnemy>() : nullptr;
    }
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const {
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    std::filesystem::path dir;
    eng::LogLevel previousLevel = eng::LogLevel::Info;
    std::vector<std::string> log, warnings;
    std::vector<eng::Ref<ArenaTestEnemy>> made;
    eng::World world;
    std::vector<std::unique_ptr<eng::Template>> templates;  // after the world: freed first
    GameController* gc = nullptr;
    SpawnController* spawner = nullptr;
    std::vector<SpawnPoint*> ground, second, towers;
};

}  // namespace arena_test
