/*
 * Switches off collisions between the game's own layers, except for the pairs the scene lists.
 */
#include "arena/IgnoreLayer.h"

#include <algorithm>

#include "arena/PhysicsLayers.h"
#include "platform/Settings.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

const bool kRegistered = eng::RegisterComponent<IgnoreLayer>("IgnoreLayer");

}  // namespace

void IgnoreLayer::Settings(eng::SettingsVisitor& s) {
    s("collidingLayers", collidingLayers);
}

void IgnoreLayer::Awake() {
    eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(world());
    for (int a = layer::kFirstGame; a <= layer::kLastGame; ++a)
        for (int b = a; b <= layer::kLastGame; ++b) {
            // Starting b at a visits each pair once, smaller layer first, a layer with itself
            // included; listed pairs are left as they were.
            const std::array<int, 2> pair{a, b};
            if (std::find(collidingLayers.begin(), collidingLayers.end(), pair) == collidingLayers.end())
                physics.IgnoreLayerCollision(a, b, true);
        }
}
