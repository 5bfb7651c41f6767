// A weapon's contact with the player, the ID it charges, sticking and burning, killing one enemy,
// falling off its carrier, being thrown and being flung by the player's death blast.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/param_names.h"
#include "weapon_world.h"

using namespace eng;
using namespace weapon_test;

namespace {

// `player` stays null until AddPlayer is called. A weapon looks for its player when it is made, so
// tests that want a hit call AddPlayer before MakeWeapon.
struct WeaponWorld : ::testing::Test {
    World w;
    SoundLog* sounds = MakeSoundHub(w);
    PlayerProbe* player = nullptr;
    Asset<AudioClip> Clip(const char* name) {
        return Asset<AudioClip>(w.resources().Get<AudioClip>(name), name);
    }
    void AddPlayer(Vec2 at = {60, 0}) {
        // Also switches gravity off, so a test that needs gravity has to set it after this call.
        PhysicsWorld::Of(w).SetGravity({0, 0});
        player = MakePlayer(w, at);
    }
    /// The player body moves onto `at`, stays two steps, and goes back out of reach.
    void PassPlayerThrough(Vec2 at) {
        // Coming and going are both needed: a weapon reacts to a contact that begins, and moving
        // 60 units aside ends it, so each pass counts as a new one.
        player->transform().SetPosition({at.x, at.y, 0});
        Steps(w, 2);
        player->transform().SetPosition({at.x + 60, at.y, 0});
        Steps(w, 2);
    }
    int Count(const char* name) {
        int n = 0;
        for (Object* o : w.Roots()) n += o->name() == name;
        return n;
    }
};

// ---- contact with the player ----

struct ContactCase {
    bool continousAttack;
    bool canAttack;
    int passes;
    std::size_t hits;
};

class WeaponPlayerContact : public WeaponWorld, public ::testing::WithParamInterface<ContactCase> {};

// A hit disarms an ordinary weapon, so three passes give one hit; a continuous one stays armed and
// gives three. A weapon that starts disarmed gives none either way.
TEST_P(WeaponPlayerContact, HurtsOncePerArmingUnlessContinuous) {
    const ContactCase c = GetParam();
    AddPlayer();
    WeaponController* sword = MakeWeapon(w, {0, 0}, 4);
    sword->continousAttack = c.continousAttack;
    sword->canAttack = c.canAttack;
    sword->impactSound = Clip("SwordImpact");
    Steps(w, 1);
    for (int i = 0; i < c.passes; ++i) PassPlayerThrough({0, 0});

    ASSERT_EQ(player->hits.size(), c.hits);
    for (const Hit& h : player->hits) {
        EXPECT_EQ(h.damage, 4);
        EXPECT_EQ(h.ID, -1);  // a free weapon charges nobody
    }
    EXPECT_EQ(sounds->Count("SwordImpact"), static_cast<int>(c.hits));
    // Staying in contact is not a new hit.
    player->transform().SetPosition({0, 0, 0});
    // Ten steps of unbroken contact add one hit at most, and only for a continuous weapon that is
    // armed: its three hits become four. An ordinary one has spent its hit already.
    Steps(w, 10);
    EXPECT_EQ(player->hits.size(), c.hits + (c.continousAttack && c.canAttack ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, WeaponPlayerContact,
                         ::testing::Values(ContactCase{false, true, 3, 1}, ContactCase{true, true, 3, 3},
                                           ContactCase{false, false, 2, 0}, ContactCase{true, false, 2, 0}),
                         [](const auto& i) {
                             return testsupport::Name("Continuous", i.param.continousAttack, "CanAttack",
                                                      i.param.canAttack);
                         });

TEST_F(WeaponWorld, SolidThrownWeaponHurtsOnImpact) {
    AddPlayer({80, 0});
    WeaponController* lance = MakeWeapon(w, {0, 0}, 2);
    // A solid collider, unlike the trigger of the other weapons here, so the hit has to come
    // through a collision. Shoot arms the lance, which is why it can be disarmed first.
    lance->col->SetTrigger(false);
    lance->canAttack = false;
    lance->Shoot(300, false, true, {80, 0, 0});
    // 300 a second is 6 units a step, so the 80 units take about 13 steps and 30 are ample.
    Steps(w, 30);
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_FALSE(lance->canAttack);
}

// The ID is read right after each weapon is made, with no step between: it comes from an enabled
// enemy anywhere above it, here across a hand, and is -1 if there is none.
TEST_F(WeaponWorld, TakesTheIDOfAnEnabledCarrier) {
    AddPlayer();
    ProbeEnemy* carrier = MakeEnemy(w, {0, 40}, 7);
    Object* hand = w.CreateObject("HandR", &carrier->object());
    EXPECT_EQ(MakeWeapon(w, {0, 40}, 1, hand)->ID, 7);

    ProbeEnemy* off = MakeEnemy(w, {0, 80}, 5);
    // Disabled before its weapon exists, since the ID is taken when the weapon is made.
    off->SetEnabled(false);
    EXPECT_EQ(MakeWeapon(w, {0, 80}, 1, &off->object())->ID, -1);

    EXPECT_EQ(MakeWeapon(w, {0, 120})->ID, -1);
}

TEST_F(WeaponWorld, ChargesTheCarriersTypeForTheHit) {
    AddPlayer();
    ProbeEnemy* carrier = MakeEnemy(w, {0, 40}, 3);
    // Carried, but placed 40 units below its carrier, so that the player passing through the
    // origin touches the weapon and not the enemy's body.
    WeaponController* axe = MakeWeapon(w, {0, 0}, 5, &carrier->object());
    Steps(w, 1);
    PassPlayerThrough({0, 0});
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0].ID, 3);
    EXPECT_EQ(axe->ID, 3);
}

struct StickCase {
    bool isSticking;
    bool isBurning;
};

class WeaponAfterHit : public WeaponWorld, public ::testing::WithParamInterface<StickCase> {};

// Runs all four combinations to show that sticking and burning do not depend on each other; the
// hit itself and the end of the trail are the same in each.
TEST_P(WeaponAfterHit, SticksInThePlayerAndSetsHimBurningAsConfigured) {
    const StickCase c = GetParam();
    AddPlayer({80, 0});
    ProbeEnemy* thrower = MakeEnemy(w, {-40, 0}, 2);
    // Made under the thrower to take its ID, 2. The throw frees the weapon but keeps the ID, so a
    // burn is still charged to 2.
    WeaponController* spear = MakeWeapon(w, {0, 0}, 6, &thrower->object());
    spear->isSticking = c.isSticking;
    spear->isBurning = c.isBurning;
    spear->Shoot(300, false, true, {80, 0, 0});
    ASSERT_TRUE(spear->object().GetComponentInChildren<TrailRenderer>()->emitting);
    Steps(w, 30);

    ASSERT_EQ(player->hits.size(), 1u);
    Object& item = spear->object();
    EXPECT_FALSE(item.GetComponentInChildren<TrailRenderer>()->emitting);
    EXPECT_EQ(player->burns, c.isBurning ? std::vector<int>{2} : std::vector<int>{});
    auto* rb = item.GetComponent<RigidBody2D>();
    if (c.isSticking) {
        EXPECT_EQ(item.parent(), &player->object());
        EXPECT_TRUE(rb->isKinematic());
        EXPECT_EQ(item.GetComponentInChildren<ParticleSystem>(true), nullptr);
        // It rides with the player.
        const Vec3 offset = item.transform().position() - player->transform().position();
        // Moves the player and checks that the offset between the two stays the same, so the
        // weapon follows as a child and is not left behind by its own body.
        player->transform().SetPosition({10, 50, 0});
        Steps(w, 2);
        const Vec3 now = item.transform().position() - player->transform().position();
        EXPECT_NEAR(now.x, offset.x, 0.01);
        EXPECT_NEAR(now.y, offset.y, 0.01);
    } else {
        // Without sticking the parent is null because the throw already freed the weapon, and its
        // particles are kept.
        EXPECT_EQ(item.parent(), nullptr);
        EXPECT_NE(item.GetComponentInChildren<ParticleSystem>(true), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, WeaponAfterHit,
                         ::testing::Values(StickCase{false, false}, StickCase{true, false},
                                           StickCase{false, true}, StickCase{true, true}),
                         [](const auto& i) {
                             return testsupport::Name("Sticking", i.param.isSticking, "Burning",
                                                      i.param.isBurning);
                         });

// The weapon is made first and finds no player. It does not look again later, so neither a contact
// nor a direct PlayerHit does anything, and it stays armed.
TEST_F(WeaponWorld, WithoutAPlayerNothingHappens) {
    WeaponController* sword = MakeWeapon(w, {0, 0});
    EXPECT_FALSE(sword->player);
    // A player made after the weapon is not its target.
    AddPlayer();
    Steps(w, 1);
    PassPlayerThrough({0, 0});
    EXPECT_TRUE(player->hits.empty());
    sword->PlayerHit();
    EXPECT_TRUE(player->hits.empty());
    EXPECT_TRUE(sword->canAttack);
}

TEST_F(WeaponWorld, APlayerGoneBeforeTheHitIsSkipped) {
    AddPlayer();
    WeaponController* sword = MakeWeapon(w, {0, 0});
    // Both follow-ups of a hit are switched on, as each of them would reach for the player that is
    // gone.
    sword->isSticking = true;
    sword->isBurning = true;
    w.Destroy(&player->object());
    // Lets the destruction take effect before the hit is called by hand.
    Steps(w, 1);
    sword->PlayerHit();
    EXPECT_EQ(sword->object().parent(), nullptr);
    EXPECT_TRUE(sword->canAttack);
}

// ---- weapons that hurt enemies ----

TEST_F(WeaponWorld, HurtsEnemiesKillsTheFirstEnemyOnlyAndLodgesInIt) {
    // Out of the line of flight, so the two enemies are all that the weapon can meet on its way.
    AddPlayer({0, 200});
    ProbeEnemy* first = MakeEnemy(w, {60, 0});
    ProbeEnemy* second = MakeEnemy(w, {90, 0});
    WeaponController* boomerang = MakeWeapon(w, {0, 0});
    boomerang->canAttack = false;
    boomerang->hurtsEnemies = true;
    boomerang->rig->SetBodyType(BodyType2D::Dynamic);
    boomerang->rig->SetGravityScale(0);
    boomerang->Shoot(250, false, true, {200, 0, 0});
    // Kept as the object, because lodging removes the controller and `boomerang` must not be used
    // after that.
    Object& item = boomerang->object();
    // At 5 units a step, 40 steps would carry it 200 units, past both enemies, so the second one
    // survives only because the weapon stopped in the first.
    Steps(w, 40);

    EXPECT_TRUE(first->isDead);
    EXPECT_FALSE(second->isDead);
    EXPECT_EQ(item.GetComponent<WeaponController>(), nullptr);  // lodged: inert
    EXPECT_EQ(item.parent(), &first->object());
    EXPECT_TRUE(item.GetComponent<RigidBody2D>()->isKinematic());
    // Lodged, it does not hurt the player either.
    player->transform().SetPosition(item.transform().position());
    Steps(w, 3);
    EXPECT_TRUE(player->hits.empty());
}

TEST_F(WeaponWorld, ACarriedWeaponThatHurtsEnemiesSparesItsCarrier) {
    AddPlayer({0, 200});
    // Carrier and blade share the origin, so they overlap for all five steps; the blade must
    // neither kill its carrier nor use up its one kill.
    ProbeEnemy* carrier = MakeEnemy(w, {0, 0});
    WeaponController* blade = MakeWeapon(w, {0, 0}, 1, &carrier->object());
    blade->hurtsEnemies = true;
    Steps(w, 5);
    EXPECT_FALSE(carrier->isDead);
    EXPECT_TRUE(blade->hurtsEnemies);
}

// ---- dropping ----

TEST_F(WeaponWorld, DropFreesTheItemOnceAsInertDebris) {
    AddPlayer({0, 200});
    PhysicsWorld::Of(w).SetGravity({0, -100});
    ProbeEnemy* carrier = MakeEnemy(w, {0, 100});
    // Gravity is on here, and a kinematic carrier stays in place while its weapon falls.
    carrier->object().GetComponent<RigidBody2D>()->SetBodyType(BodyType2D::Kinematic);
    Object* hand = w.CreateObject("HandR", &carrier->object());
    WeaponController* sword = MakeWeapon(w, {40, 100}, 3, hand);  // clear of the carrier's body
    Steps(w, 1);

    sword->Drop(true);
    Object& item = sword->object();
    auto* rb = item.GetComponent<RigidBody2D>();
    // The toss differs from drop to drop, so it is checked by range: up to 50 to the left or 49 to
    // the right, and between 25 and 49 upward.
    const Vec2 v = rb->velocity();
    EXPECT_EQ(item.parent(), nullptr);
    EXPECT_EQ(item.layer(), 15);
    EXPECT_EQ(rb->bodyType(), BodyType2D::Dynamic);
    EXPECT_EQ(rb->gravityScale(), 1);
    EXPECT_FALSE(item.GetComponent<Collider>()->isTrigger());
    EXPECT_FALSE(sword->canAttack);
    EXPECT_GE(v.x, -50);
    EXPECT_LE(v.x, 49);
    EXPECT_GE(v.y, 25);
    EXPECT_LE(v.y, 49);
    EXPECT_EQ(item.GetComponent<SpriteRenderer>()->sortingOrder, 13);

    // The carrier's own drop (gadgets, then weapons) in the same frame changes nothing more.
    carrier->Drop();
    // A second drop must leave the item as it is; otherwise it would get a new velocity, or its
    // sorting order would move on from 13.
    sword->Drop(true);
    EXPECT_EQ(rb->velocity(), v);
    EXPECT_EQ(item.GetComponent<SpriteRenderer>()->sortingOrder, 13);

    Steps(w, 1);
    // The controller goes with the next step and not inside Drop, so `sword` could still be used
    // for the second call above but not from here on.
    EXPECT_EQ(item.GetComponent<WeaponController>(), nullptr);
    EXPECT_EQ(item.GetComponentInChildren<ParticleSystem>(true), nullptr);
    // It flies on with what it was given, under gravity.
    EXPECT_NEAR(rb->velocity().x, v.x, 0.01);
    // One step of 0.02 s under a gravity of -100 takes 2 off the upward speed.
    EXPECT_NEAR(rb->velocity().y, v.y - 100 * 0.02f, 0.05);

    // Debris touching the player does nothing.
    player->transform().SetPosition(item.transform().position());
    Steps(w, 3);
    EXPECT_TRUE(player->hits.empty());

    // It lies a while, then goes, so a long run does not fill up with debris.
    eng::Ref<SpriteRenderer> look(item.GetComponent<SpriteRenderer>());
    // The two waits bracket the lifetime: still there a little after 7 s, gone a little after 8 s.
    // The Ref turns false when the object goes.
    Steps(w, 350);  // 7 s after the drop
    EXPECT_TRUE(look);
    Steps(w, 60);
    EXPECT_FALSE(look);
}

// A sword in one hand and a plain gadget in the other: the carrier's drop has to reach both,
// through the hands, and leave each as debris.
TEST_F(WeaponWorld, EnemyDropFreesEveryCarriedItem) {
    AddPlayer({0, 200});
    ProbeEnemy* carrier = MakeEnemy(w, {0, 0});
    Object* handR = w.CreateObject("HandR", &carrier->object());
    Object* handL = w.CreateObject("HandL", &carrier->object());
    WeaponController* sword = MakeWeapon(w, {5, 0}, 3, handR);
    GadgetController* shield = MakeItem<GadgetController>(w, {-5, 0}, handL, {8, 12});
    Object& swordObject = sword->object();
    Object& shieldObject = shield->object();
    carrier->Drop();
    EXPECT_EQ(swordObject.parent(), nullptr);
    EXPECT_EQ(shieldObject.parent(), nullptr);
    EXPECT_EQ(swordObject.GetComponent<SpriteRenderer>()->sortingOrder, 13);
    EXPECT_EQ(shieldObject.GetComponent<SpriteRenderer>()->sortingOrder, 13);
    Steps(w, 1);
    EXPECT_EQ(swordObject.GetComponent<GadgetController>(), nullptr);
    EXPECT_EQ(shieldObject.GetComponent<GadgetController>(), nullptr);
}

// ---- throwing ----

struct ShootCase {
    bool effectedByGravity;
    bool staysOnLayer;
    float templateGravity;
    float gravityAfter;
    int layerAfter;
};

class WeaponShoot : public WeaponWorld, public ::testing::WithParamInterface<ShootCase> {};

// From (-20, 10) to (40, 90) is (60, 80), a length of 100, so a speed of 150 gives a velocity of
// (90, 120).
TEST_P(WeaponShoot, FliesStraightAtTheTargetWithTheGivenGravityAndLayer) {
    const ShootCase c = GetParam();
    AddPlayer({0, 300});
    ProbeEnemy* lancer = MakeEnemy(w, {-20, 0});
    WeaponController* lance = MakeWeapon(w, {-20, 10}, 2, &lancer->object());
    // Disarmed first, so that being armed afterwards can only come from the throw.
    lance->canAttack = false;
    lance->rig->SetGravityScale(c.templateGravity);
    const Vec3 target{40, 90, 0};
    lance->Shoot(150, c.effectedByGravity, c.staysOnLayer, target);

    EXPECT_TRUE(lance->canAttack);
    EXPECT_EQ(lance->object().parent(), nullptr);
    EXPECT_EQ(lance->rig->bodyType(), BodyType2D::Dynamic);
    const Vec2 v = lance->rig->velocity();
    EXPECT_NEAR(v.Length(), 150, 0.01);
    // The cross product with (60, 80) is 0 for parallel vectors: 90 x 80 - 120 x 60 = 0. It is 0
    // for the opposite direction too, which the sign of x below rules out.
    EXPECT_NEAR(v.x * 80 - v.y * 60, 0, 0.01);  // along (60, 80)
    EXPECT_GT(v.x, 0);
    EXPECT_EQ(lance->rig->gravityScale(), c.gravityAfter);
    EXPECT_EQ(lance->object().layer(), c.layerAfter);
    EXPECT_TRUE(lance->object().GetComponentInChildren<TrailRenderer>()->emitting);
    EXPECT_TRUE(lance->col->isTrigger());
}

INSTANTIATE_TEST_SUITE_P(Cases, WeaponShoot,
                         ::testing::Values(ShootCase{true, false, 0.2f, 1, 15},
                                           ShootCase{false, false, 0.2f, 0.2f, 15},
                                           ShootCase{false, true, 0, 0, 19}, ShootCase{true, true, 0, 1, 19}),
                         [](const auto& i) {
                             return testsupport::Name("Gravity", i.param.effectedByGravity, "StaysOnLayer",
                                                      i.param.staysOnLayer, "TemplateGravity",
                                                      i.param.templateGravity);
                         });

TEST_F(WeaponWorld, WithoutGravityItFliesAtWhereTheTargetWas) {
    AddPlayer({100, 50});
    // Real gravity, set after AddPlayer has cleared it, so the straight flight has to come from
    // the weapon's own scale of 0.
    PhysicsWorld::Of(w).SetGravity({0, -100});
    WeaponController* lance = MakeWeapon(w, {0, 0});
    lance->rig->SetGravityScale(0);
    lance->Shoot(200, false, false, player->transform().position());
    player->transform().SetPosition({100, 120, 0});  // dodges upward
    // Twenty steps at 4 units cover 80 of the roughly 112 units to the target. All the way the
    // lance must stay on the line y = x / 2 towards (100, 50) and not bend after the player.
    for (int i = 0; i < 20; ++i) {
        Steps(w, 1);
        const Vec3 p = lance->object().transform().position();
        EXPECT_NEAR(p.y, p.x * 0.5f, 0.05) << "step " << i;
    }
    EXPECT_TRUE(player->hits.empty());
}

TEST_F(WeaponWorld, RicochetingWeaponTurnsSolidAndSpins) {
    AddPlayer({0, 300});
    WeaponController* axe = MakeWeapon(w, {0, 0});
    // Set before the throw, because Shoot is what reads it and makes the collider solid; an
    // ordinary weapon keeps its trigger.
    axe->isRicocheting = true;
    axe->Shoot(100, true, false, {50, 0, 0});
    EXPECT_FALSE(axe->col->isTrigger());
}

// ---- the player's death blast ----

TEST_F(WeaponWorld, ShockWaveFlingsAStuckWeaponAwayAtSpeed100) {
    AddPlayer({0, 0});
    WeaponController* arrow = MakeWeapon(w, {3, 4});
    // Called directly, without a hit, to start from a weapon that hangs on the player; the blast
    // then has to free it.
    arrow->StickToPlayer();
    ASSERT_EQ(arrow->object().parent(), &player->object());
    // The direction (3, 4) has a length of 5, so at speed 100 it becomes (60, 80).
    arrow->HitByShockWave({3, 4, 0});
    EXPECT_EQ(arrow->object().parent(), nullptr);
    EXPECT_NEAR(arrow->rig->velocity().x, 60, 0.01);
    EXPECT_NEAR(arrow->rig->velocity().y, 80, 0.01);

    // At the very centre there is no direction: it goes straight up.
    WeaponController* centred = MakeWeapon(w, {0, 0});
    // A zero vector cannot be scaled to a length of 100, so this case needs a direction of its
    // own: (0, 100).
    centred->HitByShockWave({0, 0, 0});
    EXPECT_NEAR(centred->rig->velocity().x, 0, 1e-4);
    EXPECT_NEAR(centred->rig->velocity().y, 100, 1e-4);
}

}  // namespace
