#include "enemies/Enemy_jester.h"

#include "arena/CameraController.h"
#include "arena/SpawnController.h"
#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "player/Ability.h"

namespace {

const bool kRegistered = eng::RegisterComponent<Enemy_jester>("Enemy_jester");

}  // namespace

void Enemy_jester::Settings(eng::SettingsVisitor& s) {
    EnemyController::Settings(s);
    s("attackLaugh", attackLaugh);
    s("particles", particles);
    s("freeze", freeze);
    s("destinationFactor", destinationFactor);
    s("particlesDepth", particlesDepth);
}

void Enemy_jester::Init() {
    // The mirror of a gate lies beyond the far gate: held to the arena's strip, so the jester
    // capers at the far end instead of running off the world into the pit (a kill nobody made).
    const auto* spawner = world().FindObjectOfType<SpawnController>();
    const float bound = spawner ? spawner->GetLevelBoundary() : SpawnController::kDefaultLevelBoundary;
    otherDestination = eng::Clamp(destinationFactor * transform().position().x, -bound, bound);
    toSomewhereElse = true;
    EnemyController::Init();
    cameraCont = world().FindObjectOfType<CameraController>();
}

void Enemy_jester::CheckAbility(bool onEscape) {
    EnemyController::CheckAbility(onEscape);
    isAbilityActive = abilityIndex == ability::FreezeJester;
}

void Enemy_jester::Attack() {
    // It only capers where it stops; the harm is done when it is smashed.
}

void Enemy_jester::PlayerCollision(eng::Vec3 collisionDirection) {
    // Smashed once: the body's later touches in the same frame play no second trick.
    if (isHit) return;
    eng::World& w = world();
    if (particles) {
        const eng::Vec3 p = transform().position();
        w.Instantiate(*particles, {p.x, p.y, particlesDepth}, transform().rotation());
    }
    EnemyController::PlayerCollision(collisionDirection);
    if (isAbilityActive) {
        PlaySound(freeze);
        std::vector<EnemyController*> all =
            spawnCont ? spawnCont->GetCurrentEnemies() : w.FindObjectsOfType<EnemyController>();
        for (EnemyController* e : all) e->Freeze();
    } else {
        PlaySound(attackLaugh);
        // The camera owns the trick, so it outlives the jester.
        if (cameraCont) cameraCont->TriggerJesterTrick(timeFactor);
    }
    w.Destroy(&object());
}
