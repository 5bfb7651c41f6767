/*
 * Builds a fresh world for each test, adds enemies to it on request and steps time by hand. SetUp
 * runs before the test body and fills the shared pointers; the body then calls MakeEnemy, moves
 * the player and advances the clock through Frames, Seconds or Until. Nothing moves between those
 * calls, so a test can set up state and read the result at an exact tick. The world's storage
 * lives in a temporary folder that TearDown deletes.
 */
#pragma once
// A small arena for the enemy tests: the game's layer matrix (from its template), a ground, two
// ladders, spawn points like the arena's, the real spawner and game controller (its start-up
// held back, so it launches nothing), a sound player that notes what it plays, a player body,
// and enemies on a minimal rig: root, torso ("TestBody_Body" with "RotateHelper") and an arm
// of two limbs hinged to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "arena/SpawnController.h"
#include "arena/SpawnPoint.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/SaveAndLoad.h"
#include "enemies/EnemyController.h"
#include "enemies/enemy_access.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/sound_log.h"
#include "weapons/GadgetController.h"
#include "weapons/WeaponController.h"

namespace enemy_test {

/// An enemy type that only counts its attacks.
struct TestEnemy : enemy_access::Exposed<EnemyController> {
    int attacks = 0;
    // The base Attack is not called, so an attack leaves no trace here but the count.
    void Attack() override { ++attacks; }
};

struct RigOptions {
    bool withGadget = false;  // a carried item (its own body) in the hand
    // Read only when withGadget is set; on its own it puts nothing in the hand.
    bool weapon = false;      // ... which is a weapon
    bool ambient = false;
    int ID = 3;
    int attackRange = 20;
    int abilityIndex = -1;
};

class EnemyArena : public ::testing::Test {
protected:
    // Seconds and Until both convert through this value: one second is 50 ticks.
    static constexpr double kFrame = 0.02;  // one physics step per frame

    // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still runs
    // TearDown.
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "enemies-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and dir can be
        // taken from it only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        w.SetStorage(std::make_unique<eng::Storage>(dir));

        const eng::Template* layers = w.resources().Get<eng::Template>("ArenaLayers");
        ASSERT_NE(layers, nullptr);
        ASSERT_NE(w.Instantiate(*layers), nullptr);

        eng::Object* ground = w.CreateObject("Ground");
        ground->SetTag("Ground");
        ground->SetLayer(16);
        // Centred at -10 and 20 high, the ground has its top at y = 0; it reaches from x = -420 to
        // 420, beyond the outermost spawn points.
        ground->transform().SetPosition({0, -10, 0});
        ground->AddComponent<eng::BoxCollider2D>()->SetSize({840, 20});

        for (float x : {-105.f, 105.f}) {
            eng::Object* l = w.CreateObject("Ladder");
            l->SetTag("Ladder");
            l->SetLayer(16);
            // A box 62 high centred at 31 runs from the ground at y = 0 up to y = 62. As a trigger
            // it reports overlaps without blocking bodies.
            l->transform().SetPosition({x, 31, 0});
            auto* box = l->AddComponent<eng::BoxCollider2D>();
            box->SetSize({10, 62});
            box->SetTrigger(true);
        }
        struct Point {
            float x, y;
            bool tower, second, out;
        };
        // The points come in pairs mirrored about x = 0. Those at heights 69 and 110 have no floor
        // under them in this arena; the only solid surface is the ground.
        for (Point p : {Point{-335, 10, false, false, true}, Point{335, 10, false, false, true},
                        Point{-290, 10, false, false, false}, Point{290, 10, false, false, false},
                        Point{-225, 69, false, true, false}, Point{225, 69, false, true, false},
                        Point{-265, 110, true, false, false}, Point{265, 110, true, false, false}}) {
            eng::Object* o = w.CreateObject("SpawnPoint");
            o->transform().SetPosition({p.x, p.y, 0});
            auto* sp = o->AddComponent<SpawnPoint>();
            sp->isTower = p.tower;
            sp->isSecondFloor = p.second;
            sp->isOutOfScreen = p.out;
        }
        eng::Object* s = w.CreateObject("Spawner");
        // The component joins an inactive object, which is switched on only after all spawn points
        // exist.
        s->SetActive(false);
        spawn = s->AddComponent<SpawnController>();
        s->SetActive(true);

        sounds = w.CreateObject("Audio")->AddComponent<SoundLog>();

        eng::Object* g = w.CreateObject("GameController");
        g->SetActive(false);
        game = g->AddComponent<GameController>();
        // Both settings are made while the object is inactive, so they already hold when
        // SetActive(true) runs.
        game->isSerialized = false;
        game->SetEnabled(false);  // counts kills; launches nothing
        g->SetActive(true);

        player = w.CreateObject("Player");
        player->SetTag("Player");
        player->SetLayer(12);
        // High above every spawn point until a test calls PlacePlayer; being kinematic, the body
        // does not fall from there.
        player->transform().SetPosition({0, 200, 0});
        playerBody = player->AddComponent<eng::RigidBody2D>();
        playerBody->SetBodyType(eng::BodyType2D::Kinematic);
        player->AddComponent<eng::CircleCollider2D>()->SetRadius(5);
    }

    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, and ec is ignored, so a folder that cannot be
        // deleted does not fail the test.
        std::filesystem::remove_all(dir, ec);
    }

    /// An enemy standing on the ground (root 10 above its feet) at x, or at (x, y).
    TestEnemy* MakeEnemy(float x, float y = 10, RigOptions o = {}) {
        eng::Object* root = w.CreateObject("Enemy");
        root->SetTag("Enemy");
        root->SetLayer(11);
        root->transform().SetPosition({x, y, 0});
        auto* rb = root->AddComponent<eng::RigidBody2D>();
        // Keeps the box upright, so the feet stay 10 below the root.
        rb->SetFixedRotation(true);
        root->AddComponent<eng::BoxCollider2D>()->SetSize({8, 20});
        root->AddComponent<eng::Animator>();

        eng::Object* torso = w.CreateObject("TestBody_Body", root);
        torso->SetLayer(11);
        torso->transform().SetLocalPosition({0, 2, 0});
        auto* torsoBody = torso->AddComponent<eng::RigidBody2D>();
        torsoBody->SetBodyType(eng::BodyType2D::Kinematic);
        auto* torsoBox = torso->AddComponent<eng::BoxCollider2D>();
        // Smaller than the root's 8 by 20 box and wholly inside it: it covers -2.5 to 6.5 in
        // height relative to the root.
        torsoBox->SetSize({6, 9});
        torsoBox->SetTrigger(true);
        torso->AddComponent<eng::SpriteRenderer>();
        eng::Object* helper = w.CreateObject("RotateHelper", torso);
        helper->transform().SetLocalPosition({1, 3, 0});
        helper->transform().SetLocalEulerAngles({0, 0, 45});

        // Offsets add up down the chain. For a root at y = 10 the torso is at 12, the upper limb
        // at 14, the lower at 10 and a carried item at 7.
        eng::Object* upper = Limb("ArmL_Upper", torso, torsoBody, {3, 2});
        eng::Object* lower = Limb("ArmL_Lower", upper, upper->GetComponent<eng::RigidBody2D>(), {0, -4});
        if (o.withGadget) {
            eng::Object* item = w.CreateObject("Sword", lower);
            item->SetLayer(19);
            item->transform().SetLocalPosition({0, -3, 0});
            item->AddComponent<eng::RigidBody2D>()->SetBodyType(eng::BodyType2D::Kinematic);
            item->AddComponent<eng::BoxCollider2D>()->SetSize({1, 8});
            item->AddComponent<eng::SpriteRenderer>();
            if (o.weapon)
                item->AddComponent<WeaponController>();
            else
                item->AddComponent<GadgetController>();
        }

        // Added last, when the torso, limbs and item already hang under the root. MakeEnemy never
        // ticks the world, so all the values set below are in place before the next frame.
        auto* e = root->AddComponent<TestEnemy>();
        e->ID = o.ID;
        e->attackRange = o.attackRange;
        enemy_access::ApplyTemplateNames(w, *e);
        // What the spawner writes before the first frame.
        e->SetIsAmbient(o.ambient);
        e->SetAbilityIndex(o.abilityIndex);
        return e;
    }

    // Makes one arm segment, hinged to parentBody.
    eng::Object* Limb(const char* name, eng::Object* parent, eng::RigidBody2D* parentBody, eng::Vec2 at) {
        eng::Object* o = w.CreateObject(name, parent);
        o->SetLayer(19);
        o->transform().SetLocalPosition({at.x, at.y, 0});
        o->AddComponent<eng::RigidBody2D>()->SetBodyType(eng::BodyType2D::Kinematic);
        o->AddComponent<eng::BoxCollider2D>()->SetSize({2, 4});
        o->AddComponent<eng::SpriteRenderer>();
        auto* hinge = o->AddComponent<eng::HingeJoint2D>();
        // The middle of the top edge of a box 4 high. A lower limb placed at -4 therefore hinges
        // at -2, exactly the bottom edge of the upper one.
        hinge->SetAnchor({0, 2});
        hinge->SetUseLimits(true);
        hinge->SetLimits({-60, 60});
        hinge->SetConnectedBody(parentBody);
        // With the joint off and the body kinematic, the limb is carried by its parent, not by
        // physics; the hinge is ready to be enabled.
        hinge->SetEnabled(false);
        return o;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Tick(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame: 0.055 s is 2.75 frames and runs 3, where the cast
    // alone would give 2.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    /// Runs frames until `done` holds or `limit` seconds have gone; the seconds it took (or -1).
    template <class F>
    double Until(F done, double limit) {
        // Tests before ticking, so a condition that already holds returns 0. With a limit of 0.05
        // it checks at 0, 0.02 and 0.04 s, then gives up.
        for (int i = 0; i * kFrame <= limit; ++i) {
            if (done()) return i * kFrame;
            w.Tick(kFrame);
        }
        return -1;
    }
    // The default height is that of a standing enemy's root; the circle of radius 5 then clears
    // the ground by 5.
    void PlacePlayer(float x, float y = 10) { player->transform().SetPosition({x, y, 0}); }
    int EnemiesAlive() { return static_cast<int>(w.FindObjectsOfType<EnemyController>().size()); }
    template <class T>
    int CountOf() {
        return static_cast<int>(w.FindObjectsOfType<T>().size());
    }

    std::filesystem::path dir;
    eng::World w;
    // These pointers refer to objects that w holds, and stay null if SetUp stops early.
    SpawnController* spawn = nullptr;
    SoundLog* sounds = nullptr;
    GameController* game = nullptr;
    eng::Object* player = nullptr;
    eng::RigidBody2D* playerBody = nullptr;
};

}  // namespace enemy_test
