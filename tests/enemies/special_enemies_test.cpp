// The shipped bomber and pourer in the enemies' small arena: the bomber's blast (where it stands,
// whom it hurts, whom it kills, how its death counts), its leap at the player, the defusing
// ability and a frozen bomber; the pourer's places and its pour.
#include <gtest/gtest.h>

#include <cmath>

#include "arena/PourerPoint.h"
#include "effects/ExplosionController.h"
#include "enemies/Enemy_demoltion.h"
#include "enemies/Enemy_pourer.h"
#include "enemies/enemy_test_world.h"
#include "player/Ability.h"
#include "weapons/LeadController.h"
#include "weapons/weapon_world.h"

namespace {

using enemy_test::EnemyArena;
using weapon_test::PlayerProbe;

// The IDs serve two purposes here: they index the kill tallies and they name the attacker in a hit
// or on the poured lead.
constexpr int kBomberID = 10;
constexpr int kPourerID = 7;

// Adds a probe that records what strikes the player and a gallery above the floor, where bombers
// and pourers have their places.
class SpecialEnemies : public EnemyArena {
protected:
    void SetUp() override {
        EnemyArena::SetUp();
        // The base has to run first, since it makes the player that the probe is attached to.
        probe = player->AddComponent<PlayerProbe>();
        // The gallery: enemies stand on it, a leap (layer 14) passes through it.
        eng::Object* o = w.CreateObject("Gallery");
        o->SetTag("Platform");
        o->SetLayer(17);
        o->transform().SetPosition({0, 56, 0});
        // Centred at 56 and 6 thick, it reaches from 53 to 59. Enemies made at 69 are thus ten
        // above its top, and a player at 38 is below it.
        o->AddComponent<eng::BoxCollider2D>()->SetSize({680, 6});
    }

    template <class T>
    T* Make(const char* name, float x, float y, int ability = -1) {
        // Reports a missing template and gives null. The ability is set before the first frame, so
        // the enemy starts with it.
        const eng::Template* t = w.resources().Get<eng::Template>(name);
        EXPECT_NE(t, nullptr) << name;
        if (!t) return nullptr;
        eng::Object* o = w.Instantiate(*t, {x, y, 0}, eng::Quat{});
        auto* e = o->GetComponent<T>();
        e->SetAbilityIndex(ability);
        return e;
    }
    // The game keeps two tallies for each ID, and the tests read both to tell whose kill it was.
    int Kills(int id) { return game->currentEnemiesKilled[static_cast<std::size_t>(id)]; }
    int KillsByEnemies(int id) { return game->currentEnemiesKilledByEnemies[static_cast<std::size_t>(id)]; }
    std::vector<ExplosionController*> Blasts() { return w.FindObjectsOfType<ExplosionController>(); }

    PlayerProbe* probe = nullptr;
};

// A height for the bomber and the kind of blast expected there.
struct Band {
    const char* name;
    float y;
    bool flat;  // the flat blast, raised by 10; else the round one where the bomber is
};
class BomberBlast : public SpecialEnemies, public testing::WithParamInterface<Band> {};

TEST_P(BomberBlast, StandsOnTheFloorNearOneKillsTheNeighboursAndSparesThePlayer) {
    // The bomber starts on the gallery and runs one frame there before it is moved to the height
    // under test, so all cases begin alike.
    const Band& b = GetParam();
    Enemy_demoltion* bomber = Make<Enemy_demoltion>("Enemy_demoltion", 0, 69);
    enemy_test::TestEnemy* near = MakeEnemy(60, 10);
    // The distances of 60 and 150 are along the floor. From a blast at 75, the highest case, the
    // near enemy is about 88 away in a straight line and still has to die, while the far one is
    // about 163 away.
    enemy_test::TestEnemy* far = MakeEnemy(-150, 10);
    Frames(1);
    bomber->transform().SetPosition({0, b.y, 0});
    bomber->Explode(false, {});
    Frames(1);
    const std::vector<ExplosionController*> blasts = Blasts();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->circular, !b.flat);
    EXPECT_NEAR(blasts[0]->transform().position().y, b.flat ? b.y + 10 : b.y, 1e-3);
    // The near enemy is dead but still counted, so the two left are the neighbours and the missing
    // one is the bomber.
    EXPECT_EQ(EnemiesAlive() - 2, 0) << "the bomber is gone";
    EXPECT_TRUE(near->GetIsDead()) << "60 units from the blast";
    EXPECT_FALSE(far->GetIsDead()) << "150 units from it";
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_EQ(KillsByEnemies(kBomberID), 1) << "a blast on the ground is a kill by enemies";
    EXPECT_EQ(sounds->Count("BombExplosion"), 1);
}

// The flat blast belongs to two narrow bands, near the floor and just above the gallery. The cases
// at 69 and 75 enclose the one at 72 and must give the round blast.
INSTANTIATE_TEST_SUITE_P(Heights, BomberBlast,
                         testing::Values(Band{"OnTheGround", 10.3f, true},
                                         Band{"JustAboveTheGallery", 72, true}, Band{"InTheAir", 40, false},
                                         Band{"OnTheGalleryLevel", 69, false},
                                         Band{"AboveTheGallery", 75, false}),
                         [](const testing::TestParamInfo<Band>& i) { return std::string(i.param.name); });

TEST_F(SpecialEnemies, ABomberLeapsFromTheGalleryAndBlowsUpOnThePlayer) {
    // The player is below the gallery and the bomber on top of it, so the leap has to pass through
    // the platform to reach him.
    PlacePlayer(0, 38);
    Enemy_demoltion* bomber = Make<Enemy_demoltion>("Enemy_demoltion", 40, 69);
    // The reference goes empty when the bomber's object is destroyed, which is how these tests see
    // that it went off. The plain pointer must not be used after that.
    eng::Ref<Enemy_demoltion> ref(bomber);
    const double t = Until([&] { return !ref; }, 5);
    ASSERT_GE(t, 0) << "it never went off";
    EXPECT_EQ(sounds->Count("BombIgnition"), 1);
    ASSERT_EQ(probe->hits.size(), 1u);
    EXPECT_EQ(probe->hits[0].damage, 5);
    EXPECT_EQ(probe->hits[0].ID, kBomberID);
    // The two tallies exclude each other: a bomber that blows up on the player is counted here and
    // not among the kills by enemies.
    EXPECT_EQ(Kills(kBomberID), 1);
    EXPECT_EQ(KillsByEnemies(kBomberID), 0) << "blown up on the player: his kill";
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_TRUE(Blasts()[0]->circular) << "in the air";
}

TEST_F(SpecialEnemies, ADodgedLeapGoesOffOnTheGroundHarmlessly) {
    PlacePlayer(0, 38);
    Enemy_demoltion* bomber = Make<Enemy_demoltion>("Enemy_demoltion", 40, 69);
    eng::Ref<Enemy_demoltion> ref(bomber);
    // Waits for the leap to begin before the player is moved away, so the bomber is already
    // committed to it.
    ASSERT_GE(Until([&] { return bomber->GetIsAttacking(); }, 4), 0);
    PlacePlayer(-200, 38);
    const float before = bomber->transform().eulerAngles().z;
    Frames(10);
    // Ten frames at one degree each make ten degrees. The absolute value leaves the direction of
    // the spin open.
    EXPECT_NEAR(std::abs(bomber->transform().eulerAngles().z - before), 10, 0.5)
        << "it spins a degree a frame";
    ASSERT_GE(Until([&] { return !ref; }, 3), 0);
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_EQ(KillsByEnemies(kBomberID), 1);
    ASSERT_EQ(Blasts().size(), 1u);
    // Not circular means the flat blast, which is the one for a bomber on the ground.
    EXPECT_FALSE(Blasts()[0]->circular);
}

TEST_F(SpecialEnemies, DefusedABomberTouchedDropsAndGoesOffOnTheGroundNotOnThePlayer) {
    // Far off and high up, so the bomber has no reason to light its fuse before it is touched.
    PlacePlayer(-200, 80);
    Enemy_demoltion* bomber = Make<Enemy_demoltion>("Enemy_demoltion", -30, 69, ability::SafeBombers);
    eng::Ref<Enemy_demoltion> ref(bomber);
    Seconds(0.3);
    ASSERT_FALSE(bomber->GetIsExplodingOnPlayer());
    // The body runs into it from the side.
    PlacePlayer(bomber->transform().position().x - 8, bomber->transform().position().y);
    // Two frames are enough for the touch to register, yet leave the bomber still in one piece if
    // the ability holds.
    Frames(2);
    EXPECT_TRUE(bomber->GetIsAttacking()) << "the fuse is lit";
    EXPECT_TRUE(ref) << "but it does not go off on the player";
    // The player is taken out of the way, so the blast that follows comes from reaching the ground
    // and not from a second touch.
    PlacePlayer(-200, 80);
    ASSERT_GE(Until([&] { return !ref; }, 3), 0) << "it dropped and went off below";
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_EQ(KillsByEnemies(kBomberID), 1);
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_FALSE(Blasts()[0]->circular) << "on the ground";
}

TEST_F(SpecialEnemies, DefusedABomberTouchedOnTheGroundGoesOffThereHarmlessly) {
    PlacePlayer(200, 80);
    // Made at height 10, on the floor instead of the gallery. With no fall ahead of it, it gets 1
    // s to go off where the dropping one gets 3.
    Enemy_demoltion* bomber = Make<Enemy_demoltion>("Enemy_demoltion", 0, 10, ability::SafeBombers);
    eng::Ref<Enemy_demoltion> ref(bomber);
    Seconds(0.3);
    PlacePlayer(bomber->transform().position().x - 8, bomber->transform().position().y);
    ASSERT_GE(Until([&] { return !ref; }, 1), 0) << "lit standing on the ground, it has nowhere to drop to";
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_EQ(KillsByEnemies(kBomberID), 1);
}

TEST_F(SpecialEnemies, AFrozenBomberTouchedDiesWithoutGoingOff) {
    PlacePlayer(-200, 80);
    Enemy_demoltion* bomber = Make<Enemy_demoltion>("Enemy_demoltion", -30, 69);
    Seconds(0.3);
    // Frozen before the touch, with a frame between, so the contact finds it already frozen.
    bomber->Freeze();
    Frames(1);
    PlacePlayer(bomber->transform().position().x - 8, bomber->transform().position().y);
    Frames(3);
    // The pointer can still be used because the bomber dies like any other enemy and leaves a
    // body. The kill goes to the player's tally.
    EXPECT_TRUE(bomber->GetIsHit());
    EXPECT_TRUE(Blasts().empty());
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_EQ(Kills(kBomberID), 1);
    EXPECT_EQ(KillsByEnemies(kBomberID), 0);
}

TEST_F(SpecialEnemies, PourersTakeTheNearestFreePlaceNeverShareOneAndFreeItWhenTheyDie) {
    // The places are listed from left to right while the pourers come from 225 on the right, so
    // taking the first in the list would give the wrong one.
    for (float x : {-200.f, -125.f, 125.f, 200.f}) {
        eng::Object* o = w.CreateObject("PourerPoint");
        o->transform().SetPosition({x, 69, 0});
        spawn->pourerPoints.emplace_back(o->AddComponent<PourerPoint>());
    }
    PlacePlayer(0, 30);
    std::vector<eng::Ref<Enemy_pourer>> pourers;
    for (int i = 0; i < 4; ++i) pourers.emplace_back(Make<Enemy_pourer>("Enemy_pourer", 225, 69));
    Frames(1);  // each takes its place at its start
    // Seen from 225 the places are 25, 100, 350 and 425 away, which gives the order 200, 125,
    // -125, -200.
    EXPECT_EQ(pourers[0]->point->transform().position().x, 200);
    EXPECT_EQ(pourers[1]->point->transform().position().x, 125);
    EXPECT_EQ(pourers[2]->point->transform().position().x, -125);
    EXPECT_EQ(pourers[3]->point->transform().position().x, -200);
    EXPECT_FALSE(spawn->IsFreePourerPoint());

    eng::Ref<Enemy_pourer> fifth(Make<Enemy_pourer>("Enemy_pourer", 225, 69));
    Frames(1);
    // It removes itself at its start, so the reference is empty after one frame.
    EXPECT_FALSE(fifth) << "no place left: it does not come";
    EXPECT_EQ(Kills(kPourerID), 0) << "and counts as no kill";

    pourers[1]->TriggerDie();
    Frames(2);
    EXPECT_TRUE(pourers[1]->point->GetIsFree());
    eng::Ref<Enemy_pourer> next(Make<Enemy_pourer>("Enemy_pourer", 225, 69));
    Frames(1);
    ASSERT_TRUE(next);
    // The place at 200 is nearer but still taken, so the freed one at 125 is the nearest that is
    // left.
    EXPECT_EQ(next->point->transform().position().x, 125);

    // One gone without dying (left by an exit) gives its place back too.
    eng::Ref<PourerPoint> left = pourers[2]->point;
    // The place is held in `left` beforehand, since the pourer cannot be asked for it once
    // destroyed.
    w.Destroy(&pourers[2]->object());
    Frames(1);
    EXPECT_TRUE(left->GetIsFree());
}

TEST_F(SpecialEnemies, AScenePourerLeavingAfterTheRunFreedThePlacesNeverFreesARunPourersPlace) {
    eng::Object* o = w.CreateObject("PourerPoint");
    o->transform().SetPosition({130, 69, 0});
    PourerPoint* place = o->AddComponent<PourerPoint>();
    spawn->pourerPoints.emplace_back(place);
    eng::Ref<Enemy_pourer> scenery(Make<Enemy_pourer>("Enemy_pourer", 225, 69));
    // Marked as scenery before its first frame, and it takes the place like any other pourer.
    scenery->SetIsAmbient(true);
    Frames(1);
    ASSERT_FALSE(place->GetIsFree());
    // The place is now free although the scenery pourer still points to it, so the next pourer can
    // take it and both refer to the same one.
    place->SetIsFree(true);  // the run's start
    eng::Ref<Enemy_pourer> fighter(Make<Enemy_pourer>("Enemy_pourer", 225, 69));
    Frames(1);
    ASSERT_EQ(fighter->point.get(), place);
    // Its departure must not free the place, or a third pourer could be sent to where the fighter
    // stands.
    w.Destroy(&scenery->object());
    Frames(1);
    EXPECT_FALSE(place->GetIsFree()) << "still the run's pourer's";
}

TEST_F(SpecialEnemies, APourerAtItsPlacePoursAndItsDeathCutsThePourShort) {
    eng::Object* o = w.CreateObject("PourerPoint");
    o->transform().SetPosition({150, 69, 0});
    // The single place is 75 from where the pourer is made, so it has to walk there before it can
    // pour.
    spawn->pourerPoints.emplace_back(o->AddComponent<PourerPoint>());
    PlacePlayer(0, 30);
    Enemy_pourer* pourer = Make<Enemy_pourer>("Enemy_pourer", 225, 69);
    ASSERT_GE(Until([&] { return CountOf<LeadController>() > 0; }, 8), 0) << "it never poured";
    EXPECT_NEAR(pourer->transform().position().x, 150, 1.5);
    LeadController* lead = w.FindObjectOfType<LeadController>();
    EXPECT_EQ(lead->ID, kPourerID);
    EXPECT_FALSE(lead->isAborted);
    pourer->TriggerDie();
    Frames(1);
    // One frame after the death the lead still exists and can be asked: it is cut short, not
    // deleted on the spot.
    EXPECT_TRUE(lead->isAborted);
    EXPECT_EQ(Kills(kPourerID), 1);
}

}  // namespace
