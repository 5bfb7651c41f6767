/*
 * Stores the graph in flat vectors and finds objects by id through a side map from id to vector
 * position. Adding under a taken id returns an Error and leaves the stored entries as they were;
 * lookups that miss return null or empty.
 */
#include "core/nrbf/Graph.h"

namespace nrbf {

std::optional<std::size_t> ClassInfo::IndexOf(std::string_view member) const {
    for (std::size_t k = 0; k < memberNames.size(); ++k)
        if (memberNames[k] == member) return k;
    return std::nullopt;
}

Result<std::int32_t> Graph::AddLibrary(std::int32_t id, std::string name) {
    if (!libraries_.emplace(id, std::move(name)).second)
        return Error{"library id " + std::to_string(id) + " is defined twice"};
    return id;
}

std::size_t Graph::AddClass(ClassInfo info) {
    classes_.push_back(std::move(info));
    return classes_.size() - 1;
}

Result<std::size_t> Graph::Add(Object object) {
    // The position is taken before the push, so it names the slot the object is about to fill.
    if (!index_.emplace(object.id, objects_.size()).second)
        return Error{"object id " + std::to_string(object.id) + " is used twice"};
    objects_.push_back(std::move(object));
    return objects_.size() - 1;
}

const Object* Graph::Find(std::int32_t id) const {
    auto it = index_.find(id);
    // The pointer aims into the vector, so a later Add may invalidate it.
    return it == index_.end() ? nullptr : &objects_[it->second];
}

std::string_view Graph::LibraryName(std::int32_t id) const {
    auto it = libraries_.find(id);
    return it == libraries_.end() ? std::string_view{} : std::string_view{it->second};
}

const Value* Graph::Member(const Object& o, std::string_view member) const {
    if (o.kind != ObjectKind::Class || o.classIndex >= classes_.size()) return nullptr;
    auto k = classes_[o.classIndex].IndexOf(member);
    // Members can still be empty while an object's nested records are being read.
    if (!k || *k >= o.members.size()) return nullptr;
    return &o.members[*k];
}

}  // namespace nrbf
