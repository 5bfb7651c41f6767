/*
 * Keeps the object tree consistent and tells the World about changes that concern it. Tag, layer,
 * activation and component changes are stored here first and passed on only while the object is
 * registered. activeInHierarchy_ is a cached result of the object's own flag and its parent's
 * state, so SetActive and SetParent both end in UpdateActiveInHierarchy, which carries a change
 * down the tree.
 */
#include "platform/Object.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"

namespace eng {

Object::Object(World& world, std::string name, bool prototype)
    : world_(&world),
      token_(TokenRef::Make()),
      transform_(*this),
      name_(std::move(name)),
      prototype_(prototype) {}

Object::~Object() {
    TokenRef::Kill(token_);
}

void Object::SetTag(std::string tag) {
    if (tag == tag_) return;
    // The old tag is handed over because tag_ already holds the new one when the world is told.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (registered_) world_->TagChanged(this, old);
}

void Object::SetLayer(int layer) {
    layer = std::clamp(layer, 0, 31);
    if (layer == layer_) return;
    layer_ = layer;
    if (!registered_) return;
    // Loops by index and reads the size each time, so a hook that adds a component does not break
    // the loop.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

void Object::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    UpdateActiveInHierarchy(parentActive);
}

// Stops where the result does not change, since everything below then stays as it was. A child
// switched off by its own flag thus stays off when its parent comes on. The world hears of a
// parent before its children.
void Object::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (registered_) world_->ActivationChanged(this, now);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsAncestorOf counts the object itself, so this also refuses to make an object its own
    // parent. A cycle would keep Root and Path from ending.
    if (parent && IsAncestorOf(parent)) {
        Log::Warn("SetParent: '", name_, "' cannot go under its own descendant '", parent->name_, "'");
        return;
    }
    // The world pose must be read before the links change, as it depends on the old parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    ++world_->hierarchyChanges_;
    transform_.dirty_ = false;  // force the walk below even if already dirty
    transform_.Invalidate();
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        if (parent_) {
            Vec3 ps = parent_->transform_.lossyScale();
            // Divides out the new parent's scale: world scale 6 under a parent of scale 2 becomes
            // local 3. On an axis where the parent's scale is 0, the world value is used as it is.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            transform_.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
        } else {
            transform_.SetLocalScale(scale);
        }
    }
    // Comes last, so whatever reacts to the activation finds the new parent and pose in place.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::Root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Object* Object::FindChild(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Takes one name per pass: "A/B" looks for A here, then for B under it. Empty parts are skipped,
// so "A//B" means the same. Among children of equal name the first wins, with no return to the
// others if the rest of the path fails.
Object* Object::Find(std::string_view path) const {
    const Object* o = this;
    while (!path.empty() && o) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") o = o->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(o);
}

std::string Object::Path() const {
    std::string p = name_;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

bool Object::IsAncestorOf(const Object* other) const {
    for (const Object* o = other; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

// The type and owner are set before the world wakes the component. On an unregistered or inactive
// object it is only attached.
Component* Object::AddComponent(const ComponentType& type) {
    auto c = type.create();
    c->type_ = &type;
    Component* raw = c.get();
    AttachComponent(std::move(c));
    if (registered_ && activeInHierarchy_) world_->AwakeComponent(raw);
    return raw;
}

// The component is in the list with its owner set before the world registers it.
void Object::AttachComponent(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (registered_) world_->RegisterComponent(raw);
}

}  // namespace eng
