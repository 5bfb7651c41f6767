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
    world().Destroy(top);
}
