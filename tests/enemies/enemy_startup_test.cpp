// An enemy's start-up: what it finds and fills before its first frame, the fade-in, the 1 s
// before it may attack, the fire mark of the ability hook; plus the enemies' dump section and
// the arena's layer matrix.
#include <nlohmann/json.hpp>

#include "enemies/EnemyDump.h"
#include "enemy_test_world.h"

using namespace enemy_test;

namespace {

class EnemyStartUp : public EnemyArena {};

// Checks the state on both sides of the first frame, since start-up runs there and not when the
// enemy is made. The spawner's height is changed beforehand so that the copied value can be told
// from a fixed one.
TEST_F(EnemyStartUp, FindsItsPartsAndFillsItsLists) {
    spawn->secondFloorHeight = 72;  // read from the spawner, not assumed
    TestEnemy* e = MakeEnemy(0, 10, {.withGadget = true});
    EXPECT_EQ(e->maxCollisionPower, 0) << "the shield copies the value before start-up";
    Frames(1);

    EXPECT_EQ(e->levelBoundary, 270);
    EXPECT_TRUE(e->canRun);
    EXPECT_EQ(e->maxCollisionPower, 300);
    EXPECT_EQ(e->secondFloorHeight, 72);
    EXPECT_EQ(e->gameCont.get(), game);
    EXPECT_EQ(e->spawnCont.get(), spawn);
    EXPECT_EQ(e->audioCont.get(), sounds);
    EXPECT_EQ(e->player.get(), player);
    EXPECT_EQ(e->rig.get(), e->object().GetComponent<eng::RigidBody2D>());
    EXPECT_EQ(e->col.get(), e->object().GetComponent<eng::Collider>());
    EXPECT_EQ(e->anim.get(), e->object().GetComponent<eng::Animator>());
    EXPECT_EQ(e->bodyCol.get(), e->object().Find("TestBody_Body")->GetComponent<eng::Collider>());
    ASSERT_TRUE(e->hitEffect);
    EXPECT_EQ(e->fireAbilitySound.name, "FireBall");

    // Root, torso and two limbs; the carried item's body is not a limb.
    ASSERT_EQ(e->rigs.size(), 4u);
    // The gadget is made on purpose: its body sits below the enemy too, and taking it for a limb
    // would make it part of the ragdoll.
    for (auto& r : e->rigs) EXPECT_EQ(r->object().GetComponent<GadgetController>(), nullptr);
    EXPECT_EQ(e->joints.size(), 2u);

    // Names are gathered into plain lists so that one comparison covers their number, order and
    // spelling.
    std::vector<std::string> screams, punches;
    for (auto& s : e->escapeScreams) screams.push_back(s.name);
    for (auto& s : e->hitSounds) punches.push_back(s.name);
    EXPECT_EQ(screams, (std::vector<std::string>{"EscapeScream_01", "EscapeScream_02", "EscapeScream_03",
                                                 "EscapeScream_04"}));
    EXPECT_EQ(punches, (std::vector<std::string>{"Punch01", "Punch02", "Punch03"}));
    // A right name alone does not prove that the sound exists, so each reference is also tested
    // for a loaded sound.
    for (auto& s : e->escapeScreams) EXPECT_TRUE(s) << s.name << " is not a loaded sound";
    for (auto& s : e->hitSounds) EXPECT_TRUE(s) << s.name << " is not a loaded sound";
}

// The speed is drawn at start-up, so each enemy needs one frame before it is read. 20 with a
// quarter either way gives 15 to 25, and a spread above 3 among forty enemies rules out one shared
// speed.
TEST_F(EnemyStartUp, RunningSpeedIsTwentyGiveOrTakeAQuarter) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 40; ++i) {
        TestEnemy* e = MakeEnemy(-200 + 10.f * static_cast<float>(i));
        Frames(1);
        lo = std::min(lo, e->runningSpeed);
        hi = std::max(hi, e->runningSpeed);
        // Removed before the next one is made, so the enemies don't pile up over the forty rounds.
        w.Destroy(&e->object());
    }
    EXPECT_GE(lo, 15);
    EXPECT_LE(hi, 25);
    EXPECT_GT(hi - lo, 3) << "every enemy gets its own speed";
}

// The waits add up to about 0.92 s at the check that attacking is still barred and 1.12 s at the
// check that it is allowed, so they enclose the 1 s limit.
TEST_F(EnemyStartUp, FadesInAndMayAttackAfterOneSecond) {
    TestEnemy* e = MakeEnemy(0);
    auto* sprite = e->object().Find("TestBody_Body")->GetComponent<eng::SpriteRenderer>();
    Frames(1);
    EXPECT_LT(sprite->materialColor.a, 0.2f);
    EXPECT_FALSE(e->canAttack);
    Seconds(0.5);
    EXPECT_EQ(sprite->materialColor.a, 1);
    // The fade works on materialColor only. The tint is kept in color, which the fire mark uses,
    // so the two must not disturb each other.
    EXPECT_EQ(sprite->color, eng::Color::White()) << "a fade leaves the tint alone";
    Seconds(0.4);
    EXPECT_FALSE(e->canAttack);
    Seconds(0.2);
    EXPECT_TRUE(e->canAttack);
}

// The mark is random, so it is judged over 1000 calls: 15 in 100 gives about 150, and the limits
// of 110 and 190 are some three and a half standard deviations away.
TEST_F(EnemyStartUp, AbilityHookMarksAboutFifteenInAHundredWithFireOnlyUnderAbilityEight) {
    TestEnemy* e = MakeEnemy(0, 10, {.abilityIndex = 8});
    Frames(1);
    auto marks = [&](bool onEscape) {
        int n = 0;
        for (int i = 0; i < 1000; ++i) {
            // The flag is cleared before each call, so that a mark from an earlier round is not
            // counted again.
            e->isFireAbilityActive = false;
            e->CheckAbility(onEscape);
            if (e->isFireAbilityActive) {
                ++n;
                // Each marker is destroyed at once; otherwise about 150 of them would hang on the
                // same enemy.
                w.Destroy(e->fireAbilityMarker.get());
            }
        }
        Frames(1);
        return n;
    };
    const int n = marks(false);
    EXPECT_GT(n, 110);
    EXPECT_LT(n, 190);
    EXPECT_EQ(marks(true), 0) << "a scared escape never marks";
    // Changing the index on the same enemy shows that the hook reads it at each call.
    e->abilityIndex = 10;
    EXPECT_EQ(marks(false), 0);
}

// Calls FireAbility directly, so neither chance nor the ability index plays a part.
TEST_F(EnemyStartUp, FireMarkTintsRedAndCarriesFlamesAboveTheEnemy) {
    TestEnemy* e = MakeEnemy(40);
    Frames(1);
    e->FireAbility();
    ASSERT_TRUE(e->fireAbilityMarker);
    EXPECT_TRUE(e->isFireAbilityActive);
    EXPECT_EQ(e->fireAbilityMarker->parent(), &e->object());
    const eng::Vec3 at = e->fireAbilityMarker->transform().position();
    EXPECT_NEAR(at.x, e->transform().position().x, 1e-3);
    EXPECT_NEAR(at.y, e->transform().position().y + 15, 1e-3);
    for (eng::SpriteRenderer* s : e->Sprites()) {
        // The flames are children of the enemy and so turn up among its sprites, but the red tint
        // is expected only on the enemy's own.
        if (!e->fireAbilityMarker->IsAncestorOf(&s->object())) {
            EXPECT_EQ(s->color, (eng::Color{1, 0, 0, 1}));
        }
    }
}

TEST_F(EnemyStartUp, ElectricFlagFollowsAbilityTen) {
    TestEnemy* electric = MakeEnemy(-50, 10, {.abilityIndex = 10});
    TestEnemy* plain = MakeEnemy(50, 10, {.abilityIndex = 9});
    Frames(1);
    EXPECT_TRUE(electric->isElectricAbilityActive);
    EXPECT_FALSE(plain->isElectricAbilityActive);
    EXPECT_EQ(electric->freezeTime, 0);
}

// The range of 1000 would let it attack at once if it saw the player, so the missing player is
// what keeps it peaceful. From -10 the target is -5 * -10 = 50, and those 60 units take 4 s at the
// slowest speed of 15.
TEST_F(EnemyStartUp, AmbientEnemyCrossesToMinusFiveTimesItsXAndNeverAttacks) {
    PlacePlayer(-15, 30);  // in reach all the way; an ambient enemy does not see it
    TestEnemy* e = MakeEnemy(-10, 10, {.ambient = true, .attackRange = 1000});
    Frames(1);
    EXPECT_FALSE(e->player);
    EXPECT_EQ(e->otherDestination, 50);
    Seconds(5);
    EXPECT_NEAR(e->transform().position().x, 50, 1.5);
    EXPECT_FALSE(e->isRunning);
    EXPECT_EQ(e->attacks, 0);
}

// ---- the dump section ----

TEST_F(EnemyStartUp, DumpListsEveryEnemyFromOneSection) {
    // The two enemies have different IDs because the test does not rely on their order in the
    // dump; the entry for 4 is searched for below.
    TestEnemy* a = MakeEnemy(-30, 10, {.ID = 4});
    MakeEnemy(30, 10, {.ID = 7});
    Frames(2);
    // Changed on one enemy only, after start-up, so the dump must show each enemy's current state.
    a->isEscaping = true;
    EXPECT_EQ(CountOf<EnemyDump>(), 1);
    nlohmann::json out;
    w.Dump(out);
    ASSERT_TRUE(out["enemies"].is_array());
    ASSERT_EQ(out["enemies"].size(), 2u);
    const nlohmann::json& first = out["enemies"][0]["ID"] == 4 ? out["enemies"][0] : out["enemies"][1];
    EXPECT_EQ(first["isEscaping"], true);
    EXPECT_EQ(first["isHit"], false);
    EXPECT_NEAR(first["position"][0].get<float>(), a->transform().position().x, 1e-3);
    for (const char* key : {"isDead", "isRunning", "toLeft", "freezeTime"})
        EXPECT_TRUE(first.contains(key)) << key;

    // The section stays when its first enemy goes.
    w.Destroy(&a->object());
    Frames(1);
    out = {};
    w.Dump(out);
    EXPECT_EQ(out["enemies"].size(), 1u);
}

// ---- the arena's layer matrix ----

struct LayerPair {
    int a, b;
    bool collide;
    const char* why;
};

class EnemyLayerMatrix : public EnemyArena, public ::testing::WithParamInterface<LayerPair> {};

TEST_P(EnemyLayerMatrix, PairsCollideAsTheGameNeeds) {
    const LayerPair p = GetParam();
    // The physics world stores which pairs are ignored, so the answer is turned round before it is
    // compared.
    EXPECT_EQ(!eng::PhysicsWorld::Of(w).GetIgnoreLayerCollision(p.a, p.b), p.collide) << p.why;
}

// The numbers are the layers that the enemies switch between: 11 when alive, 10 when fleeing or
// just killed, 13 for settled corpses, 14 for climbing or grabbing, 18 for a leap that passes the
// player. A change to one pair can break a behaviour tested elsewhere, such as the climb through
// the balcony.
INSTANTIATE_TEST_SUITE_P(
    Layers, EnemyLayerMatrix,
    ::testing::Values(LayerPair{11, 12, true, "the player smashes living enemies"},
                      LayerPair{11, 11, false, "enemies walk through each other"},
                      LayerPair{11, 16, true, "enemies stand on the ground"},
                      LayerPair{11, 19, false, "an enemy's own limbs do not push its body"},
                      LayerPair{12, 19, false, "living limbs do not shove the player ahead of a dash"},
                      LayerPair{10, 12, true, "fleeing enemies and fresh corpses meet the player"},
                      LayerPair{12, 13, false, "settled corpses and dashes pass the player"},
                      LayerPair{13, 16, true, "corpses lie on the ground"},
                      LayerPair{12, 14, true, "climbers and grabbing leaps meet the player"},
                      LayerPair{14, 17, false, "climbers pass up through the balcony"},
                      LayerPair{12, 18, false, "a passing leap goes through the player"},
                      LayerPair{8, 11, true, "fire debris and fan arrows kill enemies"},
                      LayerPair{8, 10, true, "... also fleeing ones"},
                      LayerPair{8, 12, false, "the player's own fragments do not push him"},
                      LayerPair{15, 12, true, "held, dropped and thrown items meet the player"}),
    [](const auto& info) { return "L" + std::to_string(info.param.a) + "_" + std::to_string(info.param.b); });

}  // namespace
