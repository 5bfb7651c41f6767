#pragma once
// A list of handlers that a UI element calls (a button's onClick). Game components subscribe:
//
//     button->onClick.Add(*this, [this] { TaskOnClick(); });
//
// A handler added with an owner is skipped and dropped once the owner is destroyed, so a
// handler that captures `this` never runs on a dead component. Copies of an element (template
// instances) start with no handlers: handlers belong to the live object that added them.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Handle.h"

namespace eng {

class Component;

class UiEvent {
public:
    using Handler = std::function<void()>;
    using Id = std::uint64_t;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) = delete;

    Id Add(Handler handler);
    Id Add(const Component& owner, Handler handler);
    /// False if `id` was not (or no longer) subscribed.
    bool Remove(Id id);
    void RemoveAll() { entries_.clear(); }
    /// Calls the handlers in the order they were added. A handler removed while this runs is
    /// not called; one added while this runs waits for the next call.
    void Invoke();
    std::size_t listenerCount() const;

private:
    struct Entry {
        Id id;
        Handler handler;
        bool hasOwner;
        Ref<const Component> owner;
    };
    Entry* Find(Id id);

    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace eng
