/*
 * Replaces the controller's collaborators with overrides that write to one shared call log, while
 * a few also call back into the controller. SpineTest points the log at its own list, and Launch
 * builds the chosen collaborators before the controller and runs one frame. From then on tests
 * drive the controller directly and move time with fixed frames. Routines that wait, such as the
 * shop's star count and the board's next set, go on only while frames run. Writes to disk are
 * counted apart from the log, by watching the folder.
 */
#pragma once
// Small stand-ins for the game controller's collaborators, each doing what the game's design has
// that collaborator do where the controller's results depend on it (the shop's level table and
// star count ending in SaveStars, the board's end-of-run set, the ability selector arming the
// health refill, the screen flow pausing after one more chance). Every call is noted in one log,
// so tests can check what was told and in which order.
//
// SpineTest builds a world with these and a GameController, with the save file in a temp folder
// watched for writes.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdController.h"
#include "arena/CameraController.h"
#include "arena/SpawnController.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/SaveAndLoad.h"
#include "platform/Log.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "player/AbilityController.h"
#include "player/PlayerController.h"
#include "progression/ChallengeController.h"
#include "progression/ShopController.h"
#include "progression/StatController.h"
#include "ui/UIController.h"

namespace spine {

// Set by the fixture for the length of one test and null otherwise. TearDown clears it before the
// world is destroyed, so calls made during destruction are dropped.
inline std::vector<std::string>* gCalls = nullptr;

// A bool prefers this overload to the template. Both put the space in front of the value, so a
// call without arguments leaves the bare name.
inline void Put(std::ostringstream& o, bool b) {
    o << ' ' << (b ? 1 : 0);
}
template <class T>
void Put(std::ostringstream& o, const T& v) {
    o << ' ' << v;
}
/// Notes "name a b c" (bools as 0/1).
template <class... A>
void Note(const char* name, const A&... args) {
    // Nothing is recorded outside a test. Note("ad.ShowAd", false, -1), for example, gives
    // "ad.ShowAd 0 -1", and tests match such lines as whole strings.
    if (!gCalls) return;
    std::ostringstream o;
    o << name;
    (Put(o, args), ...);
    gCalls->push_back(o.str());
}

// Searches at each call, because the doubles exist before the controller does. Callers use the
// result directly, so a world with these doubles needs a controller by the time they call back.
inline GameController* Game(eng::World& w) {
    return w.FindObjectOfType<GameController>();
}

struct UIDouble : UIController {
    // Kills are counted instead of logged, so a test reads the number without searching the call
    // log.
    int killCount = 0;
    eng::Routine Illuminate(float waitTime) override {
        Note("ui.Illuminate", waitTime);
        // The co_return makes this a coroutine, as the return type requires, and ends it without
        // waiting. The other routines that only take a note work the same way.
        co_return;
    }
    void StartGame() override { Note("ui.StartGame"); }
    void ResumeGame() override { Note("ui.ResumeGame"); }
    void GameOver(bool isQuit) override { Note("ui.GameOver", isQuit); }
    // Back into the run, paused until the resume circle is touched.
    void OneMoreChance() override {
        // The note comes before the pause, so the log shows this call ahead of everything that
        // pausing sets off.
        Note("ui.OneMoreChance");
        Game(world())->PauseGame();
    }
    void EnumerateKills() override { ++killCount; }
    void SetCombo(int combo, eng::Vec3) override { Note("ui.SetCombo", combo); }
    void FillLife() override { Note("ui.FillLife"); }
    eng::Routine SetExpBar(int exp, int level, bool onStart) override {
        Note("ui.SetExpBar", exp, level, onStart);
        co_return;
    }
};

// Makes no enemies at all: the creating routines end after their note, and tests report kills to
// the controller themselves.
struct SpawnDouble : SpawnController {
    eng::Routine Illuminate(float waitTime) override {
        Note("spawn.Illuminate", waitTime);
        co_return;
    }
    eng::Routine Create() override {
        Note("spawn.Create");
        co_return;
    }
    eng::Routine CreateAmbient() override {
        Note("spawn.CreateAmbient");
        co_return;
    }
    eng::Routine GameOver(bool isQuit) override {
        Note("spawn.GameOver", isQuit);
        co_return;
    }
    // The position and the enemy are left out of the log, so tests can match on the radius alone.
    void Explosion(eng::Vec3, float radius, EnemyController*) override { Note("spawn.Explosion", radius); }
};

struct CameraDouble : CameraController {
    eng::Routine ScanLevel() override {
        Note("camera.ScanLevel");
        co_return;
    }
    eng::Routine ZoomOnPlayer(float zoomTime, eng::Vec2 position, bool isMoving) override {
        // The position is written as two numbers, giving a line with five fields: zoom time, x, y
        // and the moving flag after the name.
        Note("camera.ZoomOnPlayer", zoomTime, position.x, position.y, isMoving);
        co_return;
    }
    void GameOver() override { Note("camera.GameOver"); }
    void OneMoreChance() override { Note("camera.OneMoreChance"); }
    void MoveSight(bool toLeft) override { Note("camera.MoveSight", toLeft); }
    void TriggerShake(float time, float waitTime) override { Note("camera.TriggerShake", time, waitTime); }
    void StopScanning() override { Note("camera.StopScanning"); }
    void SetIsPaused(bool isPaused) override { Note("camera.SetIsPaused", isPaused); }
    void SetClipping(float clipping) override { Note("camera.SetClipping", clipping); }
};

struct AudioDouble : AudioController {
    void SetInitialMute(int value) override { Note("audio.SetInitialMute", value); }
    void SetMusic(bool toGame) override { Note("audio.SetMusic", toGame); }
    void Mute(bool isMusic) override { Note("audio.Mute", isMusic); }
    void SetVolume(bool pause) override { Note("audio.SetVolume", pause); }
    void GameOver() override { Note("audio.GameOver"); }
    void OneMoreChance() override { Note("audio.OneMoreChance"); }
    void Starting(bool isStarting, float waitTime) override { Note("audio.Starting", isStarting, waitTime); }
    void PlaySound(const eng::Asset<eng::AudioClip>&) override { Note("audio.PlaySound"); }
};

// The board: draws the first number of a pool (the real one draws at random), keeps the pools as
// the record's own lists and builds the next set 0.1 s after the run's end.
struct ChallengeDouble : ChallengeController {
    // The set in play, and the one prepared at the end of a run. The second takes over only once
    // the controller reports it saved.
    std::vector<Challenge> current, next;
    // Point into the lists handed to SetInitialData, so draws change those lists in place and they
    // must outlive this object. Null until then, so nothing may be drawn earlier.
    IntList* pools[3] = {nullptr, nullptr, nullptr};
    bool nextBuilt = false;

    // Takes the slot's current number out of its pool, refills an empty pool with every number,
    // then draws the front one. With a pool of 0, 1, 2 and 0 in play, 0 is removed and 1 drawn;
    // with only 2 left and in play, the pool empties, refills from 0 and gives 0.
    Challenge NewChallenge(int difficulty) {
        IntList& pool = *pools[difficulty];
        const int sizes[3] = {SaveAndLoad::easyChallengeNumber, SaveAndLoad::mediumChallengeNumber,
                              SaveAndLoad::hardChallengeNumber};
        for (auto it = pool.begin(); it != pool.end(); ++it)
            if (*it == current[static_cast<std::size_t>(difficulty)].challengeNumber) {
                // Erasing makes the iterator invalid, so the loop has to stop right here.
                pool.erase(it);
                break;
            }
        if (pool.empty())
            for (int n = 0; n < sizes[difficulty]; ++n) pool.push_back(n);
        Challenge c;
        c.challengeDifficulty = difficulty;
        // The drawn number stays in the pool and leaves it only when its slot is drawn again.
        c.challengeNumber = pool[0];
        c.challengeText = "challenge " + std::to_string(difficulty) + "/" + std::to_string(pool[0]);
        c.isOneRun = true;
        return c;
    }
    void SetInitialData(const std::vector<Challenge>& challenges, IntList& easy, IntList& medium,
                        IntList& hard) override {
        Note("challenge.SetInitialData");
        // The pools and the current set must both be in place before the loop below, because
        // NewChallenge reads the two of them. A slot numbered -1 has no challenge yet and gets one
        // drawn.
        pools[0] = &easy;
        pools[1] = &medium;
        pools[2] = &hard;
        current = challenges;
        for (int i = 0; i < 3; ++i)
            if (current[static_cast<std::size_t>(i)].challengeNumber == -1)
                current[static_cast<std::size_t>(i)] = NewChallenge(i);
    }
    void StartGame() override { Note("challenge.StartGame"); }
    void PauseGame() override { Note("challenge.PauseGame"); }
    void ResumeGame() override { Note("challenge.ResumeGame"); }
    void GameOver(bool isQuit) override {
        Note("challenge.GameOver", isQuit);
        StartRoutine(EndOfRun());
    }
    eng::Routine EndOfRun() {
        // Game time, so the next set does not appear while the clock stands still.
        co_await eng::Seconds(0.1f);
        next.resize(3);
        for (int i = 0; i < 3; ++i) {
            Challenge& c = current[static_cast<std::size_t>(i)];
            // Reset through the reference, before the copy, so an unfinished one-run challenge
            // carries over with its progress at 0.
            if (c.isOneRun) c.challengeData = 0;
            next[static_cast<std::size_t>(i)] = c.isCompleted ? NewChallenge(i) : c;
        }
        // Raised before the save, so that a ChallengesSaved call made during it already finds the
        // new set ready to take over.
        nextBuilt = true;
        Game(world())->SaveChallenges(next, -1, pools[0], pools[1], pools[2], false);
    }
    void ChallengesSaved() override {
        Note("challenge.ChallengesSaved");
        // A save for a single slot also passes through the controller. Without the flag, a report
        // after such a save would overwrite the running set with an old or empty one.
        if (nextBuilt) current = next;
        nextBuilt = false;
    }
    void AdCompleted(bool completed) override { Note("challenge.AdCompleted", completed); }
    std::vector<Challenge> GetChallenges() override { return current; }
    std::vector<Challenge> GetNewChallengeText() override { return next; }
    void ChallengeCompleted(int slot) override { Note("challenge.ChallengeCompleted", slot); }
    void KnightKilledPlus() override { Note("challenge.KnightKilledPlus"); }
    void NobleKilledPlus() override { Note("challenge.NobleKilledPlus"); }
    void NinjaKilledPlus() override { Note("challenge.NinjaKilledPlus"); }
    void MissedArrowPlus() override { Note("challenge.MissedArrowPlus"); }

    // What the trackers and the replace button do.
    void Complete(int slot) {
        // Only marks the slot. The replacement is drawn at the end of the run, where EndOfRun
        // looks for this mark.
        current[static_cast<std::size_t>(slot)].isCompleted = true;
        Game(world())->SaveChallenges(current, slot, nullptr, nullptr, nullptr, false);
    }
    void ReplaceWithAd(int slot) {
        // NewChallenge reads the old entry of this slot to remove its number from the pool, so the
        // slot is overwritten only after the draw.
        current[static_cast<std::size_t>(slot)] = NewChallenge(slot);
        Game(world())->SaveChallenges(current, slot, nullptr, nullptr, nullptr, true);
    }
};

// The shop's level table and wallet count: a reward is counted over 2 s of game time once the
// game-over screen allows it, then handed to SaveStars.
struct ShopDouble : ShopController {
    // Experience needed for each level, in rising order; GetLevelWithExp relies on that order and
    // GetMaxExp takes the last entry.
    std::vector<int> levelExp{0, 100, 250, 450, 700, 1000, 1400, 1900, 2500, 3200};
    int stars = 0, activeAbility = 0, exp = 0;
    // The first holds back the reward count until it is set from outside; the second marks that a
    // count is running.
    bool canEnumerate = false, isEnumerating = false;

    void SetData(int starsAmount, const IntList& ownedAbilities, int active, int e) override {
        // The number of owned abilities is logged last, in place of the list itself.
        Note("shop.SetData", starsAmount, active, e, static_cast<int>(ownedAbilities.size()));
        stars = starsAmount;
        activeAbility = active;
        exp = e;
        Game(world())->SetAbility(active);  // the equipped entry restores itself
    }
    void StartGame() override {
        Note("shop.StartGame");
        // Both must be cleared for each run, or the new run's reward would be counted early and
        // include the previous one.
        canEnumerate = false;
        rewardStars = 0;
    }
    eng::Routine StartRewardStars() override {
        // Logged before the wait, while EnumerateRewardStars logs the amount again after it, so a
        // test can see a reward that grew in between.
        Note("shop.StartRewardStars", rewardStars);
        while (!canEnumerate) co_await eng::NextFrame();
        StartRoutine(EnumerateRewardStars());
    }
    eng::Routine EnumerateRewardStars() override {
        Note("shop.EnumerateRewardStars", rewardStars);
        StartRoutine(EnumerateStars(rewardStars, 2));
        co_return;
    }
    // Stars are added up front and saved when the count ends. A second gift during a count adds
    // and saves at once: with 10 stars, a gift of 5 makes 15, a gift of 3 during its count saves
    // 18, and the first count later saves 18 as well, so neither is lost.
    eng::Routine EnumerateStars(int amount, float soundTime) {
        if (isEnumerating) {
            stars += amount;
            Game(world())->SaveStars(stars);
            co_return;
        }
        isEnumerating = true;
        stars += amount;
        // Counts game time frame by frame, so it stops while the clock is stopped. Two seconds
        // take 128 frames of the fixture at normal speed.
        for (double t = 0; t < soundTime; t += world().clock().deltaTime()) co_await eng::NextFrame();
        isEnumerating = false;
        Game(world())->SaveStars(stars);
    }
    void GiveStars(bool isReward, int amount, float soundTime) override {
        Note("shop.GiveStars", isReward, amount);
        // Rewards only pile up here until StartRewardStars; other gifts are counted straight away.
        if (isReward)
            rewardStars += amount;
        else
            StartRoutine(EnumerateStars(amount, soundTime));
    }
    void UnlockAbility(int index) override { Note("shop.UnlockAbility", index); }
    int GetLevelWithExp(int e) override {
        // The level is the number of thresholds reached: 0 and 99 give 1, 100 gives 2, and 3200 or
        // more gives 10, where the size check ends the loop.
        std::size_t i = 0;
        while (i < levelExp.size() && e >= levelExp[i]) ++i;
        return static_cast<int>(i);
    }
    int GetMaxExp() override { return levelExp.back(); }
};

struct AbilityDouble : AbilityController {
    void StartGame() override {
        Note("ability.StartGame", activeAbility);
        // Ability 2 is the one that arms the refill, and it must be armed anew at the start of
        // each run.
        if (activeAbility == 2) Game(world())->SetHealthAbility();
    }
};

struct AdDouble : AdController {
    bool ready = true;
    // Answers alike for both kinds of ad and leaves no note, so tests switch availability through
    // the field above.
    bool IsReady(bool) override { return ready; }
    void ShowAd(bool isRewarded, int type) override { Note("ad.ShowAd", isRewarded, type); }
};

struct PlayerDouble : PlayerController {
    // A combo leaves no line in the log; tests read its count and last position from these fields.
    int combosStarted = 0;
    eng::Vec3 lastComboAt;
    void Awake() override { Note("player.Awake"); }
    void FillLife(bool isAbility) override { Note("player.FillLife", isAbility); }
    eng::Routine StartCombo(eng::Vec3 position) override {
        ++combosStarted;
        lastComboAt = position;
        co_return;
    }
};
// Registered once during static initialisation, under the name that the player template in Launch
// refers to. SetUp checks the result, since without it the template could not create the body.
inline const bool kPlayerRegistered = eng::RegisterComponent<PlayerDouble>("SpineTestPlayerBody");

// Keeps a copy of each fill in order, outside the call log. Launch makes two of these, one for the
// results and one for the statistics.
struct TableDouble : StatController {
    struct Fill {
        int time, kills;
        std::vector<std::int32_t> killed;
        std::vector<float> damage;
        int record;
    };
    std::vector<Fill> fills;
    std::vector<std::vector<int>> extras;
    void SetData(int timeSurvived, int totalKills, const std::vector<std::int32_t>& killed,
                 const std::vector<float>& damage, int record) override {
        fills.push_back({timeSurvived, totalKills, killed, damage, record});
    }
    void SetExtraData(int maxKill, int maxTime, int gamesPlayed, int challengesCompleted, int biggestCombo,
                      int totalCombos, int totalStars) override {
        extras.push_back(
            {maxKill, maxTime, gamesPlayed, challengesCompleted, biggestCombo, totalCombos, totalStars});
    }
};

/// Counts replacements of the save file in a folder (inotify: every write renames a finished
/// temporary over data.fun, or closes data.fun after writing).
class SaveWatch {
public:
    // Watches the folder, not the file: a rename puts a new file in place, and a watch on the old
    // one would miss it. Non-blocking, so Take can return when there is nothing to read.
    explicit SaveWatch(const std::filesystem::path& dir) : dir_(dir) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) wd_ = ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SaveWatch() {
        // Closing the descriptor also removes its watch.
        if (fd_ >= 0) ::close(fd_);
    }
    // The object owns its descriptor; a copy would close the same one twice.
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;
    bool ok() const { return fd_ >= 0 && wd_ >= 0; }

    /// Writes of the save file since the last call.
    int Take() {
        // Aligned because the bytes are read in place as event records.
        alignas(inotify_event) char buf[4096];
        int count = 0;
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            // Stops when the queue is empty, which a non-blocking read reports as an error.
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // Events for other names, such as the temporary file, are passed over, so a write
                // that ends in a rename counts once.
                if (e->len > 0 && std::string(e->name) == SaveAndLoad::fileName) ++count;
                // Records vary in size: the name follows the header and its length includes the
                // padding.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return count;
    }
    /// The record the save file holds now.
    SerializableData Read() const {
        std::ifstream in(dir_ / SaveAndLoad::fileName, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto d = SaveAndLoad::Deserialize(bytes);
        EXPECT_TRUE(d.ok()) << d.error();
        // A damaged record marks the test as failed and gives an empty one, so the caller's checks
        // can still run.
        return d.ok() ? *d : SerializableData{};
    }

private:
    std::filesystem::path dir_;
    int fd_ = -1, wd_ = -1;
};

/// Which collaborators the scene has.
struct Cast {
    bool ui = true, spawn = true, camera = true, audio = true, challenge = true, shop = true, ability = true,
         ad = true, player = true, tables = true;
    // All ten values are spelled out, because a flag left off the end would fall back to its
    // default, true.
    static Cast None() { return {false, false, false, false, false, false, false, false, false, false}; }
};

class SpineTest : public ::testing::Test {
protected:
    /// Frames of 1/64 s: every clock reading is exact in binary, so whole seconds truncate as meant.
    static constexpr double kFrame = 1.0 / 64;

    void SetUp() override {
        ASSERT_TRUE(kPlayerRegistered);
        // mkdtemp replaces the X's in this string with the real name, so the path is taken from it
        // only after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "spine-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The storage is set before Launch, so the controller loads and saves in the temporary
        // folder. The watch starts before any write can happen.
        world.SetStorage(std::make_unique<eng::Storage>(dir));
        watch = std::make_unique<SaveWatch>(dir);
        ASSERT_TRUE(watch->ok());
        gCalls = &calls;
        eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        // The log pointer and the sink both lead to members of this object, so they are cut before
        // it goes away. The error code keeps a failed removal from throwing.
        gCalls = nullptr;
        eng::Log::SetSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    /// A save file holding `record`, as an earlier session left it (not counted as a write).
    void Seed(const SerializableData& record) {
        ASSERT_TRUE(SaveAndLoad(eng::Storage(dir)).SaveData(record));
        // Discards the events of the seeding write, so a test's first count starts at zero.
        watch->Take();
    }

    /// Builds the scene and runs its first frame (creation, then the launch before that frame).
    GameController* Launch(Cast cast = {}) {
        // The collaborators come first, so the controller can find them when it is created. One
        // left out of the cast keeps its null pointer here, so tests can see how the controller
        // manages without it.
        auto make = [&](const char* name) { return world.CreateObject(name); };
        if (cast.ui) ui = make("UI")->AddComponent<UIDouble>();
        if (cast.spawn) spawn = make("Spawner")->AddComponent<SpawnDouble>();
        if (cast.camera) camera = make("Camera")->AddComponent<CameraDouble>();
        if (cast.audio) audio = make("Audio")->AddComponent<AudioDouble>();
        if (cast.challenge) challenge = make("Challenges")->AddComponent<ChallengeDouble>();
        if (cast.shop) shop = make("Shop")->AddComponent<ShopDouble>();
        if (cast.tables) {
            results = make("Results")->AddComponent<TableDouble>();
            stats = make("Stats")->AddComponent<TableDouble>();
        }
        eng::Object* o = make("GameController");
        o->SetActive(false);  // settings first, then creation
        if (cast.ability) ability = o->AddComponent<AbilityDouble>();
        if (cast.ad) ad = o->AddComponent<AdDouble>();
        gc = o->AddComponent<GameController>();
        if (cast.player) {
            // The fixture keeps the template, because the reference given to the controller holds
            // only its address.
            body = std::make_unique<eng::Template>(world.resources(), "body", "",
                                                   nlohmann::json::parse(R"({"name": "Body", "tag": "Player",
                                                       "components": [{"type": "SpineTestPlayerBody"}]})"));
            gc->player = eng::TemplateRef(body.get(), "body");
        }
        if (cast.tables) {
            gc->dataCont = results;
            gc->statData = stats;
        }
        o->SetActive(true);
        Frames(1);
        return gc;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    /// Frames covering `seconds` of game time at the current scale (> 0).
    void GameSeconds(double seconds) {
        // Slower game time needs more frames: half a second is 32 frames at scale 1 and 64 at
        // scale 0.5. Adding 0.5 rounds to the nearest frame, and a scale of 0 would divide by
        // zero.
        Frames(static_cast<int>(seconds / (kFrame * world.clock().timeScale()) + 0.5));
    }
    /// One frame of `seconds` of real time (game time moves at most a third of a second).
    void RealJump(double seconds) { world.Tick(seconds); }
    PlayerDouble* Body() const {
        // The cast is valid because the template's only component is the registered double. Null
        // before Launch and without a player.
        return gc && gc->playerCont ? static_cast<PlayerDouble*>(gc->playerCont.get()) : nullptr;
    }

    /// A whole run: start, `seconds` of real time, the death (or a quit from the pause menu), and
    /// everything up to the end-of-run write.
    void PlayRun(double seconds, bool quit = false, int kills = 0) {
        gc->StartGame();
        // Kills are spread over the enemy types in turn, starting again at type 0 after the last.
        for (int k = 0; k < kills; ++k) gc->EnemyKilled(k % GameController::kEnemyTypes, true, false, {});
        RealJump(seconds);
        if (quit) {
            // A quit comes from the paused state, so the run ends between pause and resume.
            // Resuming first also matters for the GameSeconds call at the end, which needs a scale
            // above 0.
            gc->PauseGame();
            gc->GameOver(std::vector<float>(11, 0.0f), {}, true);
            gc->ResumeGame();
        } else {
            gc->GameOver(std::vector<float>(11, 0.0f), {}, false);
            GameSeconds(gc->deathWait);
        }
        // Covers the board's 0.1 s before it saves the next set. The shop's 2 s count is longer,
        // so a test that needs its save must run more frames.
        GameSeconds(0.5);
    }
    int Count(const std::string& line) const {
        // Matches the complete line, arguments included.
        return static_cast<int>(std::count(calls.begin(), calls.end(), line));
    }

    std::filesystem::path dir;
    std::unique_ptr<SaveWatch> watch;
    // Declared before the world, so both lists still exist while it is being destroyed.
    std::vector<std::string> calls, log;
    eng::World world;
    std::unique_ptr<eng::Template> body;  // after the world: goes first
    // The world owns the objects behind these pointers; they are set by Launch and must not be
    // deleted here.
    GameController* gc = nullptr;
    UIDouble* ui = nullptr;
    SpawnDouble* spawn = nullptr;
    CameraDouble* camera = nullptr;
    AudioDouble* audio = nullptr;
    ChallengeDouble* challenge = nullptr;
    ShopDouble* shop = nullptr;
    AbilityDouble* ability = nullptr;
    AdDouble* ad = nullptr;
    TableDouble* results = nullptr;
    TableDouble* stats = nullptr;
};

}  // namespace spine
