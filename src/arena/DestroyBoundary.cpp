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
    // enemy) ends its contacts without leaving: only a shape whose centre is outside now goes.
    const eng::Vec2 centre = other.transform().TransformPoint({other.offset().x, other.offset().y, 0}).xy();
    if (auto* area = GetComponent<eng::Collider>(); area && area->OverlapPoint(centre)) return;
    world().Destroy(top);
}
