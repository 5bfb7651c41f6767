// The shipped noble, jester and knight in a small arena: the noble's shout brings its
// reinforcements from the gate nearest the body and it stays, its stars under the star ability
// and its count for the board; the jester's run across, its trick or its freeze; the knight's
// count for the board before its first dash. Each built from its real template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arena/CameraController.h"
#include "board_doubles.h"
#include "enemies/Enemy_jester.h"
#include "enemies/Enemy_knight.h"
#include "enemies/Enemy_noble.h"
#include "enemy_test_world.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "player/Ability.h"
#include "support/param_names.h"

namespace {

using namespace enemy_test;

// Adds to the enemies' arena what these types report to: a board that counts, a shop that takes
// stars and a camera that can be tricked.
class TypeArena : public EnemyArena {
protected:
    void SetUp() override {
        EnemyArena::SetUp();
        board = w.CreateObject("Board")->AddComponent<CountingBoard>();
        shop = w.CreateObject("Shop")->AddComponent<RewardShop>();
        eng::Object* c = w.CreateObject("Main Camera");
        // Held inactive while the camera and its limits are filled in, so the controller comes
        // alive with them already set.
        c->SetActive(false);
        c->transform().SetPosition({0, 55, -100});
        c->AddComponent<eng::Camera>()->orthographicSize = 70;
        camera = c->AddComponent<CameraController>();
        camera->cameraBoundary = {-170, 170};
        camera->cameraBoundaryY = {40, 70};
        camera->cameraZoomBoundary = {-150, 150};
        c->SetActive(true);
        // With the lancer as the one possible reinforcement, counting lancers is the same as
        // counting the help that came.
        spawn->nobleEnemies = {Ref("Enemy_lancer")};
        spawn->player = player;  // as a run's start tells it
    }

    eng::TemplateRef Ref(const char* name) {
        return eng::TemplateRef(w.resources().Get<eng::Template>(name), name);
    }

    /// A copy of the shipped template `name` at (x, 10), given what the spawner gives it.
    template <class T>
    T* Spawn(const char* name, float x, float timeFactor = 0, int abilityIndex = -1) {
        // Gives null when the template or the component is missing, which callers check with
        // ASSERT_NE. The time factor and ability are set before the first frame runs.
        const eng::Template* t = w.resources().Get<eng::Template>(name);
        if (!t) return nullptr;
        eng::Object* o = w.Instantiate(*t, {x, 10, 0}, eng::Quat{});
        T* e = o ? o->GetComponent<T>() : nullptr;
        if (!e) return nullptr;
        e->SetTimeFactor(timeFactor);
        e->SetAbilityIndex(abilityIndex);
        return e;
    }

    // Compares the component's own type name, so the object's name plays no part. Each match adds
    // 1 through the bool.
    int Count(const char* type) {
        int n = 0;
        for (EnemyController* e : w.FindObjectsOfType<EnemyController>()) n += e->type().name == type;
        return n;
    }

    CountingBoard* board = nullptr;
    RewardShop* shop = nullptr;
    CameraController* camera = nullptr;
};

// ---------------------------------------------------------------- noble

TEST_F(TypeArena, TheNobleShoutsInRangeHelpComesFromTheGateNearestTheBodyAndItStays) {
    // The noble starts 150 away, outside its range, so it has to walk up to about 60 before it
    // shouts.
    PlacePlayer(0);
    Enemy_noble* noble = Spawn<Enemy_noble>("Enemy_noble", 150);
    ASSERT_NE(noble, nullptr);
    EXPECT_EQ(noble->GetID(), 4);
    // `Until` gives the time that passed, or a negative number when the limit runs out first, here
    // 12 s.
    const double shouted = Until([&] { return sounds->Count("NobleShout") > 0; }, 12);
    ASSERT_GE(shouted, 0) << "it never shouted";
    const float stood = noble->transform().position().x;
    EXPECT_NEAR(stood, 60, 8) << "it stops at its range from the body";

    // The gate nearest the body, as the spawner measures it.
    eng::Vec3 nearest = spawn->spawnPoints.front()->transform().position();
    // The comparison is strict, so of two equally near gates the earlier in the list stays chosen.
    for (auto& p : spawn->spawnPoints)
        if ((p->transform().position() - player->transform().position()).Length() <
            (nearest - player->transform().position()).Length())
            nearest = p->transform().position();
    std::vector<double> arrivals;
    // Watches frame by frame for 1.5 s, far longer than the 0.2 s between two arrivals, so a third
    // lancer would show up as well.
    for (int i = 0; i * kFrame < 1.5; ++i) {
        // `arrivals` holds one time for each lancer seen so far, so the block runs only in a frame
        // where the count has outgrown it.
        if (Count("Enemy_lancer") > static_cast<int>(arrivals.size())) {
            arrivals.push_back(i * kFrame);
            for (EnemyController* e : w.FindObjectsOfType<EnemyController>()) {
                // Skips the noble and any lancer already running, since a runner has left its gate
                // and its position says nothing about where it came from.
                if (e == noble || e->GetIsRunning()) continue;
                // Not yet started: where the spawner put it.
                EXPECT_LE(std::fabs(e->transform().position().x - nearest.x), 5) << "from the nearest gate";
                EXPECT_EQ(e->GetTimeFactor(), 0) << "help comes untrained";
            }
        }
        Frames(1);
    }
    // An ASSERT, because the next line reads both entries.
    ASSERT_EQ(arrivals.size(), 2u) << "two while the run is young";
    EXPECT_NEAR(arrivals[1] - arrivals[0], 0.2, 0.03);
    EXPECT_TRUE(noble->GetIsEscaping());
    EXPECT_EQ(sounds->Count("NobleShout"), 1) << "one call";
    // Three more seconds on the spot tell staying from a short pause: a noble that walked on would
    // be more than 1 away from `stood`.
    Seconds(3);
    EXPECT_NEAR(noble->transform().position().x, stood, 1) << "it stays where it shouted";
    EXPECT_FALSE(noble->GetIsHit());
}

TEST_F(TypeArena, ANobleGoneMidCallSendsNoMoreHelp) {
    PlacePlayer(0);
    Enemy_noble* noble = Spawn<Enemy_noble>("Enemy_noble", 150);
    ASSERT_NE(noble, nullptr);
    // Stops at the first lancer, while the second is still due 0.2 s later.
    ASSERT_GE(Until([&] { return Count("Enemy_lancer") == 1; }, 12), 0);
    w.Destroy(&noble->object());
    // Five times the gap between arrivals, so a call that outlived its noble would have sent the
    // second by now.
    Seconds(1);
    EXPECT_EQ(Count("Enemy_lancer"), 1);
}

// One way for a noble to die: the ability it carries, whether the player or a blast kills it, and
// whether stars are due.
struct StarCase {
    const char* name;
    int abilityIndex;
    bool byPlayer;
    bool givesStars;
};

class NobleStars : public TypeArena, public ::testing::WithParamInterface<StarCase> {};

TEST_P(NobleStars, ADyingNobleGivesFiveToNineStarsUnderTheStarAbilityOnceWhoeverKillsIt) {
    const StarCase c = GetParam();
    // The player is 350 from the noble, so it neither shouts nor gets touched before the test
    // strikes it.
    PlacePlayer(-200);
    int given = 0;
    // The number of stars is random, so twelve nobles die in turn to show both its range and its
    // spread.
    for (int round = 0; round < 12; ++round) {
        Enemy_noble* noble = Spawn<Enemy_noble>("Enemy_noble", 150, 0, c.abilityIndex);
        ASSERT_NE(noble, nullptr);
        Frames(2);
        // The shop's total grows over the rounds, so each noble's share is taken as a difference.
        const int before = shop->rewardStars;
        if (c.byPlayer)
            noble->PlayerCollision({-1, 0, 0});
        else
            noble->HitByShockWave({1, 0, 0});
        // A blast on the body still lying there starts its death again.
        Frames(3);
        noble->HitByShockWave({0, 1, 0});
        Frames(1);
        // Taken after the second blast as well: had that one paid again, the difference would be
        // twice `givenStars`.
        const int n = shop->rewardStars - before;
        EXPECT_EQ(n, noble->givenStars);
        if (!c.givesStars) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(sounds->Count("NobleStars"), 0);
            // Without stars there is nothing to draw, so one round settles the case and the test
            // ends here.
            return;
        }
        EXPECT_GE(n, 5);
        EXPECT_LE(n, 9);
        // Sets one bit for each number drawn. Draws of 5, 7 and 9 give 32 + 128 + 512 = 672, which
        // has three bits set and passes the final check for more than two.
        given |= 1 << n;
        // The sign floats above it with the count and fades away.
        std::vector<eng::Text*> labels = w.FindObjectsOfType<eng::Text>();
        // Exactly one label, which is why each round waits at its end until its own sign has gone.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->text, "+" + std::to_string(n));
        EXPECT_GT(labels[0]->transform().position().y, noble->transform().position().y + 5);
        // The sign fades before it is removed: after 1.1 s its alpha must be 0, and two seconds
        // later the object itself must be gone.
        Seconds(1.1);
        for (eng::Text* t : w.FindObjectsOfType<eng::Text>()) EXPECT_EQ(t->color.a, 0);
        Seconds(2);
        EXPECT_TRUE(w.FindObjectsOfType<eng::Text>().empty()) << "the sign goes";
        EXPECT_EQ(sounds->Count("NobleStars"), round + 1);
    }
    EXPECT_GT(__builtin_popcount(given), 2) << "the number is drawn";
}

// Two cases pay, one for each killer. The other two show that neither a noble without an ability
// nor one with a different ability gives stars.
INSTANTIATE_TEST_SUITE_P(Cases, NobleStars,
                         ::testing::Values(StarCase{"StarsSmashed", ability::NobleStars, true, true},
                                           StarCase{"StarsBlasted", ability::NobleStars, false, true},
                                           StarCase{"NoAbility", ability::None, true, false},
                                           StarCase{"FreezeAbility", ability::FreezeJester, true, false}),
                         testsupport::ByName());

TEST_F(TypeArena, ANobleSmashedAfterItsCallCountsOnceForTheBoardOneBeforeItDoesNot) {
    PlacePlayer(0);
    Enemy_noble* early = Spawn<Enemy_noble>("Enemy_noble", 150);
    ASSERT_NE(early, nullptr);
    // One second is too short to come from 150 into range, so this noble dies before it has
    // called.
    Seconds(1);
    early->PlayerCollision({-1, 0, 0});
    EXPECT_EQ(board->nobles, 0) << "it never called";

    Enemy_noble* noble = Spawn<Enemy_noble>("Enemy_noble", 150);
    // `GetIsEscaping` turns true with the call, so it serves as the sign that the noble has
    // shouted.
    ASSERT_GE(Until([&] { return noble->GetIsEscaping(); }, 12), 0);
    // Three blows on the same noble must add one to the board. The early one added none, so the
    // total is exactly 1.
    for (int i = 0; i < 3; ++i) noble->PlayerCollision({-1, 0, 0});
    EXPECT_EQ(board->nobles, 1);
}

// ---------------------------------------------------------------- jester

TEST_F(TypeArena, TheJesterRunsAcrossToTwiceItsMirrorWithinTheArenaAndCapersThereUnhurt) {
    // The mark is minus twice the start: 100 gives -200 and -60 gives 120. From 290 it would be
    // -580, so the run ends at -270 instead.
    struct Case {
        float from, to;
    };
    // From a gate the mirror lies off the far end: it stops at the arena's edge instead.
    for (const Case c : {Case{100, -200}, Case{-60, 120}, Case{290, -270}}) {
        SCOPED_TRACE(c.from);
        // The player is put at height 60, well above the jester's run at 10, so the jester can
        // pass below without being touched.
        PlacePlayer(0, 60);
        Enemy_jester* jester = Spawn<Enemy_jester>("Enemy_jester", c.from);
        ASSERT_NE(jester, nullptr);
        EXPECT_EQ(jester->GetID(), 5);
        ASSERT_GE(Until([&] { return std::fabs(jester->transform().position().x - c.to) < 1.5f; }, 30), 0);
        // Two seconds after arrival it must still be there, which a jester merely passing through
        // the mark would not be.
        Seconds(2);
        EXPECT_NEAR(jester->transform().position().x, c.to, 1.5f) << "it stays at its mark";
        EXPECT_FALSE(jester->GetIsHit());
        EXPECT_FALSE(camera->isTricked) << "running by does nothing";
        // Removed before the next start is tried, so one jester is in the arena at a time. The
        // frame after it lets the removal take effect.
        w.Destroy(&jester->object());
        Frames(1);
    }
}

TEST_F(TypeArena, TheSmashedJesterBurstsDiesCountedAndTurnsThePictureForItsTimeFactor) {
    PlacePlayer(-200);
    Enemy_jester* jester = Spawn<Enemy_jester>("Enemy_jester", 100, 1);
    Enemy_noble* other = Spawn<Enemy_noble>("Enemy_noble", 140);
    ASSERT_NE(jester, nullptr);
    Frames(3);
    // Kept before the blows, because the jester is gone a frame later and its pointer must not be
    // used after that.
    const eng::Vec3 at = jester->transform().position();
    jester->PlayerCollision({-1, 0, 0});
    // The second blow falls in the same frame, before the jester is removed. The kill, the laugh
    // and the trick must still come once.
    jester->PlayerCollision({-1, 0, 0});
    Frames(1);
    EXPECT_EQ(Count("Enemy_jester"), 0) << "gone at once";
    // The tally is indexed by enemy ID, and 5 is the jester's.
    EXPECT_EQ(game->currentEnemiesKilled[5], 1);
    EXPECT_EQ(sounds->Count("JesterLaugh"), 1);
    EXPECT_EQ(sounds->Count("JesterFreeze"), 0);
    bool burst = false;
    // The name only has to begin with JesterBurst. Its z of -50 puts the burst between the camera
    // at -100 and the enemies at 0.
    for (eng::ParticleSystem* p : w.FindObjectsOfType<eng::ParticleSystem>())
        if (p->object().name().rfind("JesterBurst", 0) == 0) {
            burst = true;
            EXPECT_NEAR(p->transform().position().x, at.x, 1e-3);
            EXPECT_EQ(p->transform().position().z, -50);
        }
    EXPECT_TRUE(burst);
    EXPECT_TRUE(camera->isTricked);
    // Without the freeze ability the jester leaves the other enemies alone.
    EXPECT_EQ(other->GetFreezeTime(), 0);
    // Turned over for 5 + 5 x timeFactor seconds after its half-second turn, then back.
    Seconds(0.6 + 9.8);
    // With a time factor of 1 the picture stays turned for 10 s after the half-second turn, so
    // until about 10.5 s. It is looked at near 10.4 s and again near 11.2 s, one on each side of
    // the end.
    EXPECT_TRUE(camera->isTricked);
    Seconds(0.8);
    EXPECT_FALSE(camera->isTricked);
}

TEST_F(TypeArena, UnderTheFreezeAbilityTheSmashedJesterFreezesEveryEnemyInstead) {
    PlacePlayer(-200);
    Enemy_jester* jester = Spawn<Enemy_jester>("Enemy_jester", 100, 0, ability::FreezeJester);
    Enemy_noble* a = Spawn<Enemy_noble>("Enemy_noble", 140, 0, ability::FreezeJester);
    Enemy_noble* b = Spawn<Enemy_noble>("Enemy_noble", -40, 0, ability::FreezeJester);
    ASSERT_NE(jester, nullptr);
    Frames(3);
    jester->PlayerCollision({-1, 0, 0});
    Frames(1);
    EXPECT_FALSE(camera->isTricked);
    EXPECT_EQ(sounds->Count("JesterFreeze"), 1);
    EXPECT_EQ(sounds->Count("JesterLaugh"), 0);
    EXPECT_EQ(game->currentEnemiesKilled[5], 1);
    // Read one frame after the blow, so the 2 s have already lost a little. The tolerance covers
    // that.
    for (Enemy_noble* e : {a, b}) EXPECT_NEAR(e->GetFreezeTime(), 2, 0.05);
    const float ax = a->transform().position().x;
    // Still within the 2 s of the freeze. The further second brings the total to 2.5 s, when both
    // must have thawed.
    Seconds(1.5);
    EXPECT_NEAR(a->transform().position().x, ax, 0.5) << "frozen where it stood";
    Seconds(1);
    for (Enemy_noble* e : {a, b}) EXPECT_EQ(e->GetFreezeTime(), 0);
}

// ---------------------------------------------------------------- knight

TEST_F(TypeArena, AKnightKilledBeforeItsFirstDashCountsOnceForTheBoardADashedOneNot) {
    PlacePlayer(-200);
    Enemy_knight* fresh = Spawn<Enemy_knight>("Enemy_knight", 150);
    Enemy_knight* veteran = Spawn<Enemy_knight>("Enemy_knight", 100);
    ASSERT_NE(fresh, nullptr);
    Frames(2);
    // Set by hand in place of waiting for a real dash, so the two knights differ in this flag and
    // in little else.
    veteran->hasFirstAttacked = true;
    fresh->PlayerCollision({-1, 0, 0});
    veteran->PlayerCollision({-1, 0, 0});
    // Lets both deaths run before the blasts, which are meant to hit bodies already lying there.
    Frames(3);
    // Blasts on the bodies lying there start their deaths again.
    fresh->HitByShockWave({1, 0, 0});
    veteran->HitByShockWave({1, 0, 0});
    Frames(1);
    // One total covers both knights: a second count for the fresh one, or any for the veteran,
    // would make it 2 or more.
    EXPECT_EQ(board->knights, 1);
}

}  // namespace
