#pragma once
// The animation names a component relies on: the triggers it sets on the Animator of its own
// object and the clip events it handles there. A component declares them once
// (Component::AnimatorUses), and every scene and template is checked against its animators'
// controllers when it loads, so a trigger or event the controller lacks fails the scene check
// with file and path, instead of an animation that silently never moves on.
#include <string_view>
#include <vector>

namespace eng {

class Object;
struct LoadContext;

struct AnimatorNames {
    std::vector<std::string_view> triggers;  ///< passed to SetTrigger / ResetTrigger
    std::vector<std::string_view> events;    ///< handled in OnAnimationEvent
};

/// Checks every object under `roots` whose components declare names against the controller of
/// the Animator on that object (objects without an animator or controller are left alone: the
/// code that uses one copes with its absence). Errors go to `ctx`, with the object's path.
void CheckAnimatorNames(const std::vector<Object*>& roots, LoadContext& ctx);

}  // namespace eng
