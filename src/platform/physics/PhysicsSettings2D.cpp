/*
 * Carries a gravity setting from the scene to the physics world, handing it over in Awake.
 */
#include "platform/physics/PhysicsSettings2D.h"

#include "platform/Settings.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

static const bool kRegistered = RegisterComponent<PhysicsSettings2D>("PhysicsSettings2D");

void PhysicsSettings2D::Settings(SettingsVisitor& s) {
    s("gravity", gravity_);
}

void PhysicsSettings2D::Awake() {
    PhysicsWorld::Of(world()).SetGravity(gravity_);
}

}  // namespace eng
