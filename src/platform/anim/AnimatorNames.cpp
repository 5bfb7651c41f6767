/*
 * Walks each root's object tree and, where an object has an animator with a controller, asks its
 * components which triggers and events they use. Each name is looked up in that controller, and a
 * miss becomes an error in the load context under the object's path, so one pass reports all
 * misses instead of stopping at the first.
 */
#include "platform/anim/AnimatorNames.h"

#include <algorithm>

#include "platform/Object.h"
#include "platform/Settings.h"
#include "platform/anim/Animator.h"

namespace eng {

namespace {

bool HasEvent(const AnimatorController& c, std::string_view name) {
    for (const AnimationClip& clip : c.clips)
        for (const AnimEvent& e : clip.events)
            if (e.name == name) return true;
    return false;
}

std::string Where(const AnimatorController& c) {
    return "animation '" + c.name + "'" + (c.file.empty() ? "" : " (" + c.file.string() + ")");
}

void CheckObject(const Object& o, const std::string& path, LoadContext& ctx) {
    const Animator* animator = o.GetComponent<Animator>();
    const AnimatorController* c = animator ? animator->controller.get() : nullptr;
    if (c) {
        for (const auto& comp : o.components()) {
            // Starts empty for each component, so an error names the component that asked for the
            // missing name.
            AnimatorNames names;
            comp->AnimatorUses(names);
            const std::string who = comp->type().name;
            for (std::string_view t : names.triggers)
                if (c->FindTrigger(t) < 0)
                    ctx.Error(path, who + " sets trigger '" + std::string(t) + "', which " + Where(*c) +
                                        " has no transition on");
            for (std::string_view e : names.events)
                if (!HasEvent(*c, e))
                    ctx.Error(path, who + " acts on event '" + std::string(e) + "', which no clip of " +
                                        Where(*c) + " has");
        }
    }
    // Children are visited even when this object has no animator; a child Door under the root
    // Level is checked as Level/Door.
    for (const Object* child : o.children()) CheckObject(*child, path + "/" + child->name(), ctx);
}

}  // namespace

void CheckAnimatorNames(const std::vector<Object*>& roots, LoadContext& ctx) {
    for (const Object* r : roots)
        if (r) CheckObject(*r, r->name(), ctx);
}

}  // namespace eng
