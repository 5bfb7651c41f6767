#include "arena/DestroyBoundary.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"

namespace {

const bool kRegistered = eng::RegisterComponent<DestroyBoundary>("DestroyBoundary");

}  // namespace

void DestroyBoundary::OnTriggerExit(eng::Collider& other) {
    eng::Object* top = other.object().Root();
    if (top->CompareTag("Player") || top->CompareTag("BoundaryPasser")) return;
    // A body switched between dynamic and kinematic (a caught boomerang, a weapon lodged in an
    // enemy) ends its contacts without leaving: only what is outside now goes.
    if (auto* area = GetComponent<eng::Collider>();
        area && area->OverlapPoint(other.transform().position().xy()))
        return;
    world().Destroy(top);
}
