/*
 * Feeds the arena with enemies and health packs. Create runs the stream of a run and CreateAmbient
 * that of the menu; both go through CreateOne, which draws a template, picks a matching spawn
 * point and passes on the ramped timeFactor. Long routines stop through shared flags and
 * generation counters, checked after each wait, so a newer stream replaces an older one. GameOver
 * ends the run's stream, tells the enemies one by one and then clears the arena. The remaining
 * methods answer enemies' questions about exits, ladders and pourer places.
 */
#include "arena/SpawnController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "arena/PourerPoint.h"
#include "arena/SpawnPoint.h"
#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/physics/RigidBody2D.h"
#include "weapons/GadgetController.h"

namespace {

const bool kRegistered = eng::RegisterComponent<SpawnController>("SpawnController");

// GetFreePourerPoint never returns a place this far away or farther; NobleCall falls back on the
// first point instead.
constexpr float kFarAway = 10000;  // starting best distance of the nearest-point searches
// A sweep slot this close to its time counts as reached (game time is a sum of frame steps).
constexpr double kSlotTolerance = 1e-6;

void DropDead(std::vector<eng::Ref<SpawnPoint>>& list) {
    // The lists are filled once in Awake and hold weak references, so points destroyed since then
    // must be removed before one is drawn or dereferenced.
    std::erase_if(list, [](const eng::Ref<SpawnPoint>& p) { return !p; });
}

// Test hooks for scripts, so a run can be put in test mode without editing the scene:
//   set spawn.test INDEX  (test mode on, always enemies[INDEX]) | set spawn.only 0|1 (createOnlyOne)
//   set spawn.maxtime 0|1 (maxTimeFactor)
//   set spawn.throw VX VY (every enemy still standing is smashed as by the body, and every part of
//                          it flies off at (VX, VY) units/s: a throw as hard as a script likes)
bool SetFlag(const std::string& v, bool& out) {
    // Any other text is refused and leaves the flag as it was.
    if (v != "0" && v != "1") return false;
    out = v == "1";
    return true;
}

int IndexOf(const std::vector<eng::TemplateRef>& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

void AddDriverHooks(SpawnController& spawner) {
    eng::World& w = spawner.world();
    // The hooks may be called after the spawner is gone, so they hold a weak reference and report
    // failure when it is empty.
    eng::Ref<SpawnController> self(&spawner);
    // The type by its place in the list or by its template's name.
    w.AddTestSetting("spawn.test", [self](const std::string& v) {
        SpawnController* s = self.get();
        if (!s) return false;
        int index = -1;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
        // Only text that is a number to its last character counts as an index; something like "3x"
        // is looked up as a name.
        if (ec != std::errc() || end != v.data() + v.size()) index = IndexOf(s->enemies, v);
        if (index < 0 || index >= static_cast<int>(s->enemies.size())) return false;
        s->isTest = true;
        s->testEnemyIndex = index;
        return true;
    });
    // The stream narrowed to the named types, in the list's order: a seeded scenario keeps the
    // stream it was written for when types join the game.
    w.AddTestSetting(
        "spawn.types",
        [self](const std::string& v) {
            SpawnController* s = self.get();
            if (!s) return false;
            std::vector<std::string> names;
            std::istringstream in(v);
            // One unknown name refuses the whole setting before anything has been changed.
            for (std::string name; std::getline(in, name, ',');)
                if (IndexOf(s->enemies, name) < 0)
                    return false;
                else
                    names.push_back(name);
            if (names.empty()) return false;
            auto nameAt = [s](int i) {
                return i >= 0 && i < static_cast<int>(s->enemies.size())
                           ? s->enemies[static_cast<std::size_t>(i)].name
                           : std::string();
            };
            // The two indices are remembered by name because narrowing shifts places. With the
            // list A, P, B and the pourer at 1, keeping B and P gives P, B and moves the pourer to
            // 0.
            const std::string pourer = nameAt(s->pourerIndex), test = nameAt(s->testEnemyIndex);
            std::vector<eng::TemplateRef> kept;
            for (const eng::TemplateRef& t : s->enemies)
                if (std::find(names.begin(), names.end(), t.name) != names.end()) kept.push_back(t);
            s->enemies = std::move(kept);
            // Becomes -1 when the pourer is dropped, which ChooseTemplate's range check treats as
            // no pourer in the list.
            s->pourerIndex = IndexOf(s->enemies, pourer);
            s->testEnemyIndex = IndexOf(s->enemies, test);
            // Without its test type, test mode would draw nothing at all, so it is switched off.
            if (s->testEnemyIndex < 0) s->isTest = false;
            return true;
        },
        true);
    w.AddTestSetting("spawn.only",
                     [self](const std::string& v) { return self && SetFlag(v, self->createOnlyOne); });
    w.AddTestSetting("spawn.maxtime",
                     [self](const std::string& v) { return self && SetFlag(v, self->maxTimeFactor); });
    w.AddTestSetting("spawn.throw", [self](const std::string& v) {
        SpawnController* s = self.get();
        std::istringstream in(v);
        eng::Vec2 velocity;
        // Exactly two numbers are accepted; trailing blanks are allowed, further text is not.
        if (!s || !(in >> velocity.x >> velocity.y) || !(in >> std::ws).eof()) return false;
        const eng::Vec2 d = velocity.Normalized();
        for (EnemyController* e : s->GetCurrentEnemies()) {
            if (e->GetIsHit()) continue;
            // The smash gets only the direction. The velocities are written after it, so they
            // replace whatever speed the smash gave the parts.
            e->PlayerCollision({d.x, d.y, 0});
            for (auto& r : e->GetRigs())
                if (r) r->SetVelocity(velocity);
        }
        return true;
    });
}

}  // namespace

void SpawnController::Settings(eng::SettingsVisitor& s) {
    s("healthPack", healthPack);
    s("enemies", enemies);
    s("maxSpawnAmountTime", maxSpawnAmountTime);
    s("secondFloorHeight", secondFloorHeight);
    s("secondFloorMargin", secondFloorMargin);
    s("levelBoundary", levelBoundary);
    s("shockWaveSpeed", shockWaveSpeed);
    s("startInterval", startInterval);
    s("intervalDrop", intervalDrop);
    s("firstEnemyDelay", firstEnemyDelay);
    s("ambientMinWait", ambientMinWait);
    s("ambientMaxWait", ambientMaxWait);
    s("packMinWait", packMinWait);
    s("packMaxWait", packMaxWait);
    s("packGrowth", packGrowth);
    s("healthPackHeight", healthPackHeight);
    s("packMinX", packMinX);
    s("packMaxX", packMaxX);
    s("nobleSpacing", nobleSpacing);
    s("sweepTime", sweepTime);
    s("clearDelay", clearDelay);
    s("pourerIndex", pourerIndex);
    s("isTest", isTest);
    s("createOnlyOne", createOnlyOne);
    s("maxTimeFactor", maxTimeFactor);
    s("testEnemyIndex", testEnemyIndex);
    s("nobleEnemies", nobleEnemies);
}

float SpawnController::RealNow() const {
    return static_cast<float>(world().clock().realtimeSinceStartup());
}

// ---------------------------------------------------------------- set-up

void SpawnController::Awake() {
    eng::World& w = world();
    abilityIndex = -1;
    gameCont = w.FindObjectOfType<GameController>();
    // Gives RunClock a starting point before the first run, for a scene without a game controller.
    startTime = RealNow();

    pourerPoints.clear();
    for (PourerPoint* p : w.FindObjectsOfType<PourerPoint>()) pourerPoints.emplace_back(p);
    SortSpawnPoints();

    w.AddDumpSection(this, [this](nlohmann::json& out) {
        nlohmann::json d;
        d["isCreating"] = isCreating;
        d["isCreatingAmbient"] = isCreatingAmbient;
        d["isIlluminating"] = isIlluminating;
        d["abilityIndex"] = abilityIndex;
        d["enemies"] = GetCurrentEnemies().size();
        d["lastInterval"] = lastInterval;
        d["lastTimeFactor"] = lastTimeFactor;
        d["streamCount"] = streamCount;
        d["runClock"] = RunClock();
        int freePourer = 0;
        for (auto& p : pourerPoints)
            if (p && p->GetIsFree()) ++freePourer;
        d["freePourerPoints"] = freePourer;
        d["spawnPoints"] = {{"all", spawnPoints.size()},
                            {"towers", spawnTowers.size()},
                            {"secondFloor", spawnSecondFloor.size()},
                            {"firstFloor", spawnFirstFloor.size()},
                            {"outOfScreen", spawnOutOfScreen.size()}};
        out["spawner"] = std::move(d);
    });
    AddDriverHooks(*this);
}

void SpawnController::SortSpawnPoints() {
    spawnPoints.clear();
    spawnTowers.clear();
    spawnSecondFloor.clear();
    spawnFirstFloor.clear();
    spawnOutOfScreen.clear();
    // A point can be in several lists: an off-screen one on the second floor goes into
    // spawnOutOfScreen, spawnSecondFloor and spawnPoints. A tower point never reaches spawnPoints,
    // so menu enemies and noble calls do not use towers.
    for (SpawnPoint* p : world().FindObjectsOfType<SpawnPoint>()) {
        // An out-of-screen point also belongs to its floor's list.
        if (p->GetIsOutOfScreen()) spawnOutOfScreen.emplace_back(p);
        if (p->GetIsTower()) {
            spawnTowers.emplace_back(p);
            continue;
        }
        (p->GetIsSecondFloor() ? spawnSecondFloor : spawnFirstFloor).emplace_back(p);
        spawnPoints.emplace_back(p);
    }
}

// ---------------------------------------------------------------- clocks

float SpawnController::RunClock() const {
    // The game controller's time wins when there is one; otherwise real time since startTime
    // stands in.
    if (gameCont) return gameCont->GetCurrentTime();
    return RealNow() - startTime;
}

float SpawnController::Ramp(float runClock) const {
    // Full difficulty at once when no ramp is set, which also avoids dividing by zero. With a ramp
    // of 120 seconds, a clock of 30 gives 0.25 and one of 300 gives 1.
    if (maxSpawnAmountTime <= 0) return 1;
    // A paused reading (-1) must not hand out a negative timeFactor or stretch the pause.
    float t = std::clamp(runClock, 0.0f, static_cast<float>(maxSpawnAmountTime));
    return t / static_cast<float>(maxSpawnAmountTime);
}

// ---------------------------------------------------------------- streams

eng::Routine SpawnController::Illuminate(float waitTime) {
    eng::Ref<SpawnController> self(this);
    isIlluminating = true;
    // Kept so that CreateOne can pass the length on to enemies made while the flag is up.
    illuminationTime = waitTime;
    co_await eng::Seconds(waitTime);
    // The spawner may have been destroyed during the wait; its members must not be touched then.
    if (!self) co_return;
    isIlluminating = false;
}

eng::Routine SpawnController::Create() {
    eng::Ref<SpawnController> self(this);
    // Taking a new number makes the loops of an earlier run, enemies and health packs alike, end
    // at their next check.
    const int run = ++runGeneration_;
    eng::World& w = world();

    // Freeing also forgets the holders, so a menu pourer that releases its place later changes
    // nothing.
    for (auto& p : pourerPoints)
        if (p) p->SetIsFree(true);

    player = w.FindWithTag("Player");
    // NobleCall measures distances to the topmost object, not to the tagged part.
    if (player) player = player->Root();

    // The scenery enemies of the menu leave.
    for (EnemyController* e : GetCurrentEnemies()) {
        e->SetAbilityIndex(abilityIndex);
        e->TriggerEscape();
    }

    // Must be up before the health pack routine starts, because that routine ends as soon as it
    // finds the flag down. Lowering the ambient flag ends the menu's stream at its next check.
    isCreating = true;
    isCreatingAmbient = false;
    streamCount = 0;
    StartRoutine(CreateHealthPack());
    startTime = RealNow();

    // A single test enemy, without the first delay. isCreating stays up, so health packs keep
    // coming.
    if (isTest && createOnlyOne) {
        float clock = RunClock();
        if (CreateOne(false)) LogSpawn(clock, 0);
        co_await eng::NextFrame();
        co_return;
    }

    co_await eng::Seconds(firstEnemyDelay);
    // A newer run's stream takes over from this one even if the flag never went down between them.
    while (self && isCreating && run == runGeneration_) {
        float clock = RunClock();
        eng::Object* e = CreateOne(false);
        // The pause shrinks as the run goes on: with a startInterval of 3 and an intervalDrop of
        // 2, half way up the ramp it is 3 - 2 x 0.5 = 2 seconds. It is waited out even when no
        // enemy could be made.
        lastInterval = startInterval - intervalDrop * Ramp(clock);
        if (e) LogSpawn(clock, lastInterval);
        co_await eng::Seconds(lastInterval);
    }
}

void SpawnController::LogSpawn(float clock, float interval) {
    // The factor and the template name come from the latest CreateOne, so this has to be called
    // straight after it, before another stream can spawn.
    ++streamCount;
    eng::Log::Debug("spawn t=", clock, " interval=", interval, " timeFactor=", lastTimeFactor,
                    " enemy=", lastTemplate_);
}

eng::Routine SpawnController::CreateAmbient() {
    eng::Ref<SpawnController> self(this);
    // Same scheme as in Create: a second call takes over, and the older loop stops after its
    // current wait.
    const int stream = ++ambientGeneration_;
    isCreatingAmbient = true;
    while (self && isCreatingAmbient && stream == ambientGeneration_) {
        CreateOne(true);
        co_await eng::Seconds(static_cast<float>(world().random().Range(ambientMinWait, ambientMaxWait)));
    }
}

eng::Routine SpawnController::CreateHealthPack() {
    // Remembers the run it was started in without taking a new number; Create has already done
    // that.
    const int run = runGeneration_;
    eng::World& w = world();
    auto on = [&] { return isCreating && run == runGeneration_; };
    while (on()) {
        float clock = std::max(0.0f, RunClock());
        // The extra wait is not capped at the ramp's end: with a packGrowth of 10 it is 5 seconds
        // half way, 10 at the end and 20 at twice that time. The random part is added on top.
        float waitTime =
            maxSpawnAmountTime > 0 ? clock / static_cast<float>(maxSpawnAmountTime) * packGrowth : 0;
        waitTime += static_cast<float>(w.random().Range(packMinWait, packMaxWait));
        float counter = 0;
        // Counted frame by frame instead of in one long wait, so the routine notices the end of
        // the run within a frame.
        while (counter < waitTime && on()) {
            co_await eng::NextFrame();
            counter += w.clock().deltaTime();
        }
        // The wait may have ended because the run did; no pack may drop then.
        if (!on()) co_return;
        // The pack lands with its own component; a scene without one simply gets none.
        if (healthPack) {
            float x = static_cast<float>(w.random().Range(packMinX, packMaxX));
            w.Instantiate(*healthPack, eng::Vec3(x, healthPackHeight, 0), eng::Quat());
        }
    }
}

eng::Routine SpawnController::NobleCall() {
    eng::Ref<SpawnController> self(this);
    if (nobleEnemies.empty()) co_return;
    DropDead(spawnPoints);
    if (spawnPoints.empty()) co_return;

    // The same ramp from 0 to 1, but on real time since startTime instead of RunClock.
    float f = maxSpawnAmountTime > 0
                  ? std::clamp(RealNow() - startTime, 0.0f, static_cast<float>(maxSpawnAmountTime)) /
                        static_cast<float>(maxSpawnAmountTime)
                  : 1.0f;

    // Without a player the first point serves.
    eng::Ref<SpawnPoint> best = spawnPoints.front();
    if (eng::Object* p = player.get()) {
        float bestDistance = kFarAway;
        for (auto& point : spawnPoints) {
            float d = (point->transform().position() - p->transform().position()).Length();
            if (d < bestDistance) {
                bestDistance = d;
                best = point;
            }
        }
    }

    // The fraction is cut off: f of 0 gives 2 enemies, 0.49 still 2, 0.5 gives 3 and only a full 1
    // gives 4.
    const int count = static_cast<int>(2 * f + 2);
    for (int i = 0; i < count; ++i) {
        // Both the spawner and the chosen point may vanish between two nobles.
        if (!self || !best) co_return;
        const auto& t = nobleEnemies[static_cast<std::size_t>(
            world().random().Range(0, static_cast<int>(nobleEnemies.size())))];
        // Nobles come with a timeFactor of 0, however late in the run they are called.
        if (t) best->SpawnEnemy(*t, 0, false, 0, 0, abilityIndex);
        co_await eng::Seconds(nobleSpacing);
    }
}

// ---------------------------------------------------------------- one enemy

const eng::Template* SpawnController::ChooseTemplate() {
    // Returns null when nothing can be drawn: an empty list, a test index out of range, or a
    // pourer as the only choice while no place is free.
    const int n = static_cast<int>(enemies.size());
    if (n == 0) return nullptr;
    const bool pourerBlocked = !IsFreePourerPoint();
    eng::Random& random = world().random();
    int index;
    if (isTest) {
        index = testEnemyIndex;
        if (index < 0 || index >= n) return nullptr;
        // A pourer with nowhere to stand would only destroy itself.
        if (pourerBlocked && index == pourerIndex) return nullptr;
    } else {
        index = random.Range(0, n);
        if (pourerBlocked && pourerIndex >= 0 && pourerIndex < n) {
            // Needed before the redraw loop, which would never end with the pourer as the only
            // entry. With two or more types, drawing again leaves the others equally likely.
            if (n == 1) return nullptr;  // only the pourer to draw
            while (index == pourerIndex) index = random.Range(0, n);
        }
    }
    lastTemplate_ = enemies[static_cast<std::size_t>(index)].name;
    return enemies[static_cast<std::size_t>(index)].get();
}

std::vector<eng::Ref<SpawnPoint>>* SpawnController::ChooseList(const eng::Template& t, bool isAmbient) {
    // Menu enemies use the common points whatever their type.
    if (isAmbient) return &spawnPoints;
    // The type's flags are read from the template's prototype, since the point must be known
    // before the enemy exists. Tower is asked first, then second floor, then off-screen; the first
    // match decides.
    const eng::Object* proto = t.Prototype();
    const EnemyController* e = proto ? proto->GetComponent<EnemyController>() : nullptr;
    if (!e) return &spawnPoints;
    if (e->GetIsTower()) return &spawnTowers;
    if (e->GetIsSecondFloor()) return &spawnSecondFloor;
    if (e->GetIsOutOfScreen()) return &spawnOutOfScreen;
    return &spawnPoints;
}

eng::Object* SpawnController::CreateOne(bool isAmbient) {
    const eng::Template* t = ChooseTemplate();
    if (!t) return nullptr;
    auto* list = ChooseList(*t, isAmbient);
    DropDead(*list);
    // A type without a point is skipped for this turn, with one warning per template name instead
    // of one at each attempt.
    if (list->empty()) {
        eng::Log::Once(eng::LogLevel::Warning, "spawner.noPoints." + t->name(),
                       "spawner: no spawn point for ", t->name());
        return nullptr;
    }
    SpawnPoint& point =
        *(*list)[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(list->size())))];

    // maxTimeFactor counts only in test mode; otherwise the run's clock decides.
    float timeFactor = (isTest && maxTimeFactor) ? 1.0f : Ramp(RunClock());
    float currentIllumination = 0, waitTime = 0;
    if (isIlluminating) {
        currentIllumination = RealNow() - startTime;
        waitTime = illuminationTime;
    }
    // Menu enemies leave this alone, so the log and the dump show the run's own value.
    if (!isAmbient) lastTimeFactor = timeFactor;
    return point.SpawnEnemy(*t, timeFactor, isAmbient, currentIllumination, waitTime, abilityIndex);
}

// ---------------------------------------------------------------- end of a run

eng::Routine SpawnController::GameOver(bool isQuit) {
    (void)isQuit;  // quitting and dying end the same way
    eng::Ref<SpawnController> self(this);
    // Stops the enemy stream and the health packs at their next check.
    isCreating = false;

    // Weak references, because enemies may die while the sweep is waiting.
    std::vector<eng::Ref<EnemyController>> present;
    for (EnemyController* e : GetCurrentEnemies()) present.emplace_back(e);
    // With a sweepTime of 0.5, four enemies are 0.125 seconds apart. A hundred are 0.005 apart, so
    // at 60 frames a second about three are told in each frame.
    const double step = present.empty() ? 0 : sweepTime / static_cast<double>(present.size());
    // Every enemy has its slot on one schedule from the start: a crowd whose slots are shorter
    // than a frame is told several a frame, so the sweep still takes half a second, not a frame
    // per enemy (seconds with a hundred of them, and the clear as late).
    const eng::Clock& clock = world().clock();
    const double start = clock.time();
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (present[i]) present[i]->GameOver();
        // Each slot is counted from the common start, so a frame that runs late does not push back
        // the ones after it.
        const double next = start + step * static_cast<double>(i + 1);
        while (clock.time() < next - kSlotTolerance) {
            co_await eng::Seconds(static_cast<float>(next - clock.time()));
            if (!self) co_return;
        }
    }

    co_await eng::Seconds(clearDelay);
    if (!self) co_return;
    eng::World& w = world();
    // Searches afresh instead of using the snapshot, so enemies that appeared during the sweep go
    // as well.
    for (EnemyController* e : w.FindObjectsOfType<EnemyController>()) w.Destroy(&e->object());
    for (GadgetController* g : w.FindObjectsOfType<GadgetController>()) w.Destroy(&g->object());
    abilityIndex = -1;
}

// ---------------------------------------------------------------- queries

std::vector<EnemyController*> SpawnController::GetCurrentEnemies() {
    std::vector<EnemyController*> out = world().FindObjectsOfType<EnemyController>();
    // An enemy already marked for destruction can still be found in the world; it must not be
    // counted, hit or chosen. The pointers are good only for the moment: GameOver and Explosion
    // turn them into weak references.
    std::erase_if(out, [](EnemyController* e) { return e->object().isDestroyRequested(); });
    return out;
}

eng::Object* SpawnController::GetRandomEnemy() {
    auto list = GetCurrentEnemies();
    if (list.empty()) return nullptr;
    return &list[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(list.size())))]
                ->object();
}

void SpawnController::Explosion(eng::Vec3 position, float radius, EnemyController* triggerEnemy) {
    // A shock wave may kill and create objects: walk a snapshot of weak references.
    std::vector<eng::Ref<EnemyController>> present;
    for (EnemyController* e : GetCurrentEnemies())
        if (e != triggerEnemy) present.emplace_back(e);
    // An enemy may be gone by its turn, through a wave that hit an earlier one.
    for (auto& ref : present) {
        EnemyController* e = ref.get();
        if (!e) continue;
        // Points from the blast to the enemy. A blast at (10, 0) and an enemy at (13, 4) give (3,
        // 4), a distance of 5: a radius of 6 hits, a radius of 5 does not.
        eng::Vec3 d = e->transform().position() - position;
        // In the picture's plane: a turned enemy stands at another depth but is just as near.
        if (std::hypot(d.x, d.y) < radius) e->HitByShockWave(eng::Vec3(d.x, d.y, 0));
    }
}

float SpawnController::GetNearestExit(EnemyController* enemy) {
    if (!enemy) return 0;
    eng::Vec3 pos = enemy->transform().position();
    // The floor follows from the enemy's present height, so one that has climbed leaves by the
    // upper floor. With a height of 60 and a margin of 5, anything above 55 counts as upstairs.
    std::vector<eng::Ref<SpawnPoint>>* list = &spawnFirstFloor;
    if (enemy->GetIsTower())
        list = &spawnTowers;
    else if (pos.y > secondFloorHeight - secondFloorMargin)
        list = &spawnSecondFloor;
    DropDead(*list);
    // With no exit on its floor the enemy gets its own x back.
    if (list->empty()) return pos.x;

    float best = list->front()->transform().position().x;
    for (auto& p : *list) {
        float x = p->transform().position().x;
        // Only the sideways distance counts; of two equally near exits the earlier in the list
        // stays.
        if (std::abs(x - pos.x) < std::abs(best - pos.x)) best = x;
    }
    return best;
}

float SpawnController::GetClosestLadder(float currentPosX) {
    auto ladders = world().FindObjectsWithTag("Ladder");
    // Without ladders the answer is the caller's own x, a distance of zero.
    if (ladders.empty()) return currentPosX;
    float best = ladders.front()->transform().position().x;
    for (eng::Object* l : ladders) {
        float x = l->transform().position().x;
        if (std::abs(x - currentPosX) < std::abs(best - currentPosX)) best = x;
    }
    return best;
}

bool SpawnController::IsFreePourerPoint() const {
    // ChooseTemplate asks this before drawing, to keep pourers out while every place is taken.
    return std::any_of(pourerPoints.begin(), pourerPoints.end(),
                       [](const eng::Ref<PourerPoint>& p) { return p && p->GetIsFree(); });
}

PourerPoint* SpawnController::GetFreePourerPoint(eng::Vec3 position) {
    // Only finds the place and does not reserve it: until Take is called on it, another caller can
    // be given the same one. Null when none is free.
    PourerPoint* best = nullptr;
    float bestDistance = kFarAway;
    for (auto& ref : pourerPoints) {
        PourerPoint* p = ref.get();
        if (!p || !p->GetIsFree()) continue;
        float d = (p->transform().position() - position).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}
