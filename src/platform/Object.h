#pragma once
// A scene object: name, tag, layer, active flag, transform, parent and children, components.
// Objects are made by the World (CreateObject, Instantiate) and destroyed through it; keep a
// Ref<Object> to one across frames.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Handle.h"
#include "platform/Transform.h"

namespace eng {

class Component;
class World;
struct ComponentType;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Inactive objects and everything under them get no hooks; their routines end.
    void SetActive(bool active);

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Object* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    /// Moves this object under `parent` (nullptr: to the top). With worldPositionStays the world
    /// pose is kept, otherwise the local one.
    void SetParent(Object* parent, bool worldPositionStays = true);
    /// The topmost object above this one (itself if it has no parent).
    Object* Root();
    /// A direct child by name.
    Object* FindChild(std::string_view name) const;
    /// A descendant by path of child names, "A/B/C"; "" or "." is this object.
    Object* Find(std::string_view path) const;
    /// Names from the top down, "Root/A/B".
    std::string Path() const;
    /// True when `other` is this object or one below it.
    bool IsAncestorOf(const Object* other) const;

    template <class T>
    T* AddComponent();
    Component* AddComponent(const ComponentType& type);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// True for template prototypes, which are never part of a running scene.
    bool isPrototype() const { return prototype_; }
    /// True between Destroy() and the end of the frame in which it takes effect.
    bool isDestroyRequested() const { return destroyRequested_; }

    LifeToken* LifeTokenOf() const { return token_; }

private:
    friend class World;
    friend class Component;
    friend class SceneBuilder;
    Object(World& world, std::string name, bool prototype);
    void AttachComponent(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);

    World* world_;
    LifeToken* token_;
    Transform transform_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool prototype_ = false;
    bool destroyRequested_ = false;
    bool registered_ = false;  // in the world's lists (not a prototype, not yet torn down)
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t worldIndex_ = 0;  // slot in World::objects_
    std::size_t tagIndex_ = 0;    // slot in the tag bucket
};

}  // namespace eng

#include "platform/Component.h"

namespace eng {

template <class T>
T* Object::AddComponent() {
    return static_cast<T*>(AddComponent(TypeOf<T>()));
}

template <class T>
T* Object::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !prototype_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Object* ch : children_)
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !prototype_) return;
    GetComponents(out);
    for (Object* ch : children_) ch->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace eng
