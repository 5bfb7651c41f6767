/*
 * Keeps handlers in the order they were added, each under an id that is never reused, and calls
 * them in a way that lets a handler add or remove entries while the list is being run.
 */
#include "platform/ui/UiEvent.h"

#include <algorithm>

#include "platform/Component.h"

namespace eng {

UiEvent::Id UiEvent::Add(Handler handler) {
    const Id id = nextId_++;
    entries_.push_back({id, std::move(handler), false, {}});
    return id;
}

UiEvent::Id UiEvent::Add(const Component& owner, Handler handler) {
    const Id id = nextId_++;
    entries_.push_back({id, std::move(handler), true, Ref<const Component>(&owner)});
    return id;
}

bool UiEvent::Remove(Id id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

UiEvent::Entry* UiEvent::Find(Id id) {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

void UiEvent::Invoke() {
    // Entries of dead owners are erased only here; until then listenerCount leaves them out.
    std::erase_if(entries_, [](const Entry& e) { return e.hasOwner && !e.owner; });
    // Ids stay usable when a handler changes the vector, where pointers or iterators could dangle.
    // Handlers added during the run are not in this list.
    std::vector<Id> ids;
    ids.reserve(entries_.size());
    for (auto& e : entries_) ids.push_back(e.id);
    for (Id id : ids) {
        // Looked up again each time: an earlier handler may have removed this one.
        Entry* e = Find(id);
        if (!e || (e->hasOwner && !e->owner) || !e->handler) continue;
        Handler h = e->handler;  // the handler may remove itself while it runs
        h();
    }
}

std::size_t UiEvent::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return !e.hasOwner || e.owner; }));
}

}  // namespace eng
