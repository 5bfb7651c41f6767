#pragma once
// Weak references to scene objects and components. A Ref reads as empty once its target has
// been destroyed, so game code may keep one in a field across frames without dangling.
#include <cassert>
#include <cstdint>
#include <type_traits>

namespace eng {

/// Shared between a target and every Ref to it; outlives the target while Refs remain.
struct LifeToken {
    std::uint32_t refs = 1;  // the target's own reference
    bool alive = true;
};

class TokenRef {
public:
    TokenRef() = default;
    explicit TokenRef(LifeToken* t) : t_(t) {
        if (t_) ++t_->refs;
    }
    TokenRef(const TokenRef& o) : TokenRef(o.t_) {}
    TokenRef(TokenRef&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
    TokenRef& operator=(TokenRef o) noexcept {
        std::swap(t_, o.t_);
        return *this;
    }
    ~TokenRef() { Release(t_); }
    bool Alive() const { return t_ && t_->alive; }
    const LifeToken* get() const { return t_; }

    static LifeToken* Make() { return new LifeToken(); }
    /// Called by the target when it goes away.
    static void Kill(LifeToken* t) {
        t->alive = false;
        Release(t);
    }

private:
    static void Release(LifeToken* t) {
        if (t && --t->refs == 0) delete t;
    }
    LifeToken* t_ = nullptr;
};

/// Weak reference to an Object or a Component (or any class with LifeTokenOf()).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p), token_(p ? p->LifeTokenOf() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : p_(o.get()), token_(o.get() ? o.get()->LifeTokenOf() : nullptr) {}

    /// The target, or nullptr once it is destroyed.
    T* get() const { return token_.Alive() ? p_ : nullptr; }
    T* operator->() const {
        assert(get() && "Ref used after its target was destroyed");
        return get();
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void Reset() { *this = Ref(); }

private:
    T* p_ = nullptr;
    TokenRef token_;
};

}  // namespace eng
