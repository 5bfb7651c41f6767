/*
 * Advances every active, enabled animator once per frame by the world clock's scaled or unscaled
 * time step.
 */
#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"

namespace eng {

AnimatorSystem& AnimatorSystem::Of(World& world) {
    if (auto* s = world.GetSystem<AnimatorSystem>()) return *s;
    return *world.AddSystem(std::make_unique<AnimatorSystem>());
}

void AnimatorSystem::AfterUpdate(World& world) {
    const float scaled = world.clock().deltaTime(), real = world.clock().unscaledDeltaTime();
    world.ForEach<Animator>([&](Animator& a) {
        // Animators with unscaledTime keep their speed while scaled time is slowed or stopped.
        if (a.isActiveAndEnabled()) a.Advance(a.unscaledTime ? real : scaled);
    });
}

}  // namespace eng
