#include "arena/KillEnemyOnTrigger.h"

#include "enemies/EnemyController.h"
#include "platform/Object.h"
#include "platform/physics/Collider.h"

namespace {

const bool kRegistered = eng::RegisterComponent<KillEnemyOnTrigger>("KillEnemyOnTrigger");

}  // namespace

void KillEnemyOnTrigger::OnTriggerEnter(eng::Collider& other) {
    eng::Object* top = other.object().Root();
    if (!top->CompareTag("Enemy")) return;
    // Every part of a ragdoll may enter; the death itself happens only once.
    if (auto* enemy = top->GetComponent<EnemyController>()) enemy->TriggerDie();
}
