// The knight's, its shield's and sword's and the arena's numbers for hits and abilities come from
// data: each case changes one in a copied content folder, plays the same moment on the shipped
// and on the changed content, and sees the difference.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/content_copy.h"
#include "knight_rig.h"
#include "platform/Resources.h"
#include "platform/Template.h"

using namespace eng;
using namespace knight_test;
namespace fs = std::filesystem;

namespace {

/// A world on `content` with the arena's layers and spawner, a floor and the shipped knight.
struct KnightOn {
    World w;
    Enemy_knight* knight = nullptr;

    explicit KnightOn(const fs::path& content) {
        // The folder is set before the first Get, so the arena's templates and the knight fetched
        // later are read from `content`.
        w.SetResources(std::make_unique<Resources>(content, &w));
        for (const char* name : {"ArenaLayers", "ArenaSpawner"}) {
            const Template* t = w.resources().Get<Template>(name);
            // A constructor cannot use gtest's ASSERT macros, so a missing template is reported
            // here and the `if` below keeps it from being dereferenced.
            EXPECT_NE(t, nullptr) << name;
            if (t) w.Instantiate(*t);
        }
        MakeFloor(w, 0);
    }
    // Returns null when the template or its component is missing. The ability is set before the
    // caller's first step, so the knight has it when it starts.
    Enemy_knight* Knight(Vec2 at, int abilityIndex = -1) {
        const Template* t = w.resources().Get<Template>("Enemy_knight");
        EXPECT_NE(t, nullptr);
        Object* o = t ? w.Instantiate(*t, {at.x, at.y, 0}, Quat{}) : nullptr;
        Enemy_knight* k = o ? o->GetComponent<Enemy_knight>() : nullptr;
        if (k) k->SetAbilityIndex(abilityIndex);
        return k;
    }
    // Looks at objects without a parent, so a sword still in the knight's hand is not found under
    // its name. Null means that no such root exists.
    Object* Root(const char* name) {
        for (Object* o : w.Roots())
            if (o->name() == name) return o;
        return nullptr;
    }
};

// One row: the setting `key` of `component` in `file` is changed to `value`, and `moment` is
// measured on both contents. `moment` plays the scene in the arena it is given and returns one
// number, with yes and no as 1 and 0. A tolerance of 0 asks for the exact number.
struct Tuning {
    const char* what;
    const char* file;
    const char* component;
    const char* key;
    nlohmann::json value;
    std::function<double(KnightOn&)> moment;
    double shipped, changed, tolerance;
};

TEST(KnightTuningInData, EachChangedValueTakesEffect) {
    const char* knight = "templates/enemies/Enemy_knight.json";
    const std::vector<Tuning> cases = {
        {"the freeze's length", knight, "Enemy_knight", "freezeDuration", 4,
         [](KnightOn& a) {
             Enemy_knight* k = a.Knight({0, 10});
             Steps(a.w, 1);
             k->Freeze();
             return k->GetFreezeTime();
         },
         // the freeze counts its first frame down at once
         2, 4, 0.05},
        {"the blast's throw", "templates/arena/ArenaSpawner.json", "SpawnController", "shockWaveSpeed", 40,
         [](KnightOn& a) {
             // The blast vector has length 5, yet the expected speed is the setting itself, 100 or
             // 40, so the vector's length must not scale the throw.
             Enemy_knight* k = a.Knight({0, 10});
             Steps(a.w, 1);
             k->HitByShockWave({3, 4, 0});
             return k->GetRigs().at(0)->velocity().Length();
         },
         100, 40, 1e-3},
        {"the shield's life", "templates/weapons/KnightShield.json", "ShieldController", "fullLife", 60,
         [](KnightOn& a) {
             Enemy_knight* k = a.Knight({0, 10});
             Steps(a.w, 1);
             return k->shieldCont->life;
         },
         100, 60, 0},
        {"a full hit on the shield", knight, "Enemy_knight", "shieldHitBase", 30,
         [](KnightOn& a) {
             // The setting belongs to the knight but is read on its shield, so this also shows
             // that the knight hands it over.
             Enemy_knight* k = a.Knight({0, 10});
             Steps(a.w, 1);
             return k->shieldCont->maxDamage;
         },
         50, 30, 0},
        {"how long a dropped sword lies", "templates/weapons/KnightSword.json", "WeaponController",
         "debrisLifetime", 1,
         [](KnightOn& a) {
             Enemy_knight* k = a.Knight({0, 10});
             Steps(a.w, 1);
             k->TriggerDie();
             Steps(a.w, 100);  // 2 s
             // After 2 s the shipped sword is still a root, which proves that it left the hand.
             // With a lifetime of 1 s it is gone by then.
             return a.Root("Sword") ? 1.0 : 0.0;
         },
         1, 0, 0},
        {"the electric chain's reach", knight, "Enemy_knight", "electricReach", 80,
         [](KnightOn& a) {
             Enemy_knight* shocked = a.Knight({0, 10}, 10);
             // It stands 60 from the shocked knight and keeps ability -1. The shipped reach falls
             // short of it, while 80 covers it.
             Enemy_knight* near = a.Knight({60, 10});
             Steps(a.w, 1);
             shocked->PlayerCollision({1, 0, 0});
             return near->GetIsDead() ? 1.0 : 0.0;
         },
         0, 1, 0},
    };
    for (const Tuning& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row keeps one row's change out of the next.
        const fs::path copy = content_copy::CopyContent("knight-tuning");
        ASSERT_TRUE(content_copy::SetSetting(copy / c.file, c.component, c.key, c.value));
        {
            // The inner blocks end each world before the next is built and before the copied
            // folder is removed. The shipped value is checked too, so a row fails if the data no
            // longer holds the number it was written for.
            KnightOn shipped(fs::path(BB_TEST_SOURCE_DIR) / "data");
            EXPECT_NEAR(c.moment(shipped), c.shipped, c.tolerance);
        }
        {
            KnightOn changed(copy);
            EXPECT_NEAR(c.moment(changed), c.changed, c.tolerance);
        }
        fs::remove_all(copy);
    }
}

}  // namespace
