#include "effects/ShadowAbilityObject.h"

#include "arena/SpawnController.h"
#include "audio/AudioController.h"
#include "effects/EffectsDump.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody2D.h"

namespace {
const bool kRegistered = eng::RegisterComponent<ShadowAbilityObject>("ShadowAbilityObject");
}  // namespace

void ShadowAbilityObject::Settings(eng::SettingsVisitor& s) {
    s("explosion", explosion);
    s("shadowStart", shadowStart);
    s("shadowExplosion", shadowExplosion);
    s("riseHeight", riseHeight);
    s("riseSpeed", riseSpeed);
    s("riseWobble", riseWobble);
    s("brakeDrag", brakeDrag);
    s("brakeTime", brakeTime);
    s("targetRange", targetRange);
    s("diveFloor", diveFloor);
    s("diveForce", diveForce);
    s("blastRadius", blastRadius);
}

void ShadowAbilityObject::Awake() {
    ++EffectsDump::In(world()).shadowsMade;
}

void ShadowAbilityObject::Start() {
    eng::World& w = world();
    audioCont = w.FindObjectOfType<AudioController>();
    if (audioCont && shadowStart) audioCont->PlaySound(shadowStart);
    spawnCont = w.FindObjectOfType<SpawnController>();
    rig = GetComponent<eng::RigidBody2D>();
    StartRoutine(Movement());
}

eng::Routine ShadowAbilityObject::Movement() {
    eng::World& w = world();
    while (transform().position().y < riseHeight) {
        const int wobble = w.random().Range(-riseWobble, riseWobble);
        if (rig) rig->SetVelocity({static_cast<float>(wobble), riseSpeed});
        co_await eng::NextFrame();
    }

    if (rig) rig->SetLinearDrag(brakeDrag);
    targetX = static_cast<float>(w.random().Range(-targetRange, targetRange));
    const eng::Vec2 target{targetX, diveFloor};
    eng::Vec2 direction = target - transform().position().xy();
    co_await eng::Seconds(brakeTime);

    if (rig) rig->SetLinearDrag(0);
    hasTurnedBack = true;
    while (transform().position().y > diveFloor) {
        if (rig) rig->AddForce(direction.Normalized() * diveForce);
        direction = target - transform().position().xy();
        co_await eng::NextFrame();
    }
    // Below the floor it keeps falling; the arena's boundary takes it.
}

void ShadowAbilityObject::OnTriggerEnter(eng::Collider& other) {
    // On its way up it passes through the gallery and the tower tops untouched.
    if (!hasTurnedBack || !other.CompareTagOrBody("Platform")) return;
    Explode();
}

void ShadowAbilityObject::Explode() {
    // Two platform shapes in one step would blow it up twice before the removal lands.
    if (exploded_) return;
    exploded_ = true;
    eng::World& w = world();
    ++EffectsDump::In(w).shadowBlasts;
    if (audioCont && shadowExplosion) audioCont->PlaySound(shadowExplosion);
    const eng::Vec3 at = transform().position();
    // No triggering enemy: every enemy in reach dies, and the spawner's blast never touches the
    // player.
    if (spawnCont) spawnCont->Explosion(at, blastRadius, nullptr);
    if (explosion) w.Instantiate(*explosion, at, eng::Quat{});
    w.Destroy(&object());
}
