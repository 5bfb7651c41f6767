#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the world between
// frames. A routine is written as
//
//     Routine Blink() {
//         co_await Seconds(0.5f);   // game time: stretched by slow motion, stopped at scale 0
//         co_await NextFrame();
//         co_await Other();         // runs Other() inline and goes on when it has finished
//     }
//
// and started with Component::StartRoutine(Blink()); its first step runs at once. It ends when
// it returns, when it is stopped, or when its owner is destroyed or deactivated; a routine that
// has ended is never resumed again.
#include <cstdint>
#include <utility>

#include "platform/Coro.h"

namespace eng {

class Component;
struct RoutineState;

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Routine };

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;  // set when awaited by another routine

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it inside the caller: the caller goes on when it has finished.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() noexcept {}

private:
    explicit Routine(Handle h) : h_(h) {}
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Identifies a started routine; stays safe to use after the routine has ended.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

/// What a routine waits for; made by the functions below.
struct Wait {
    WaitKind kind;
    double amount = 0;  // seconds, or the routine id to wait for
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine pass (also while game time is stopped).
inline Wait NextFrame() {
    return {WaitKind::NextFrame};
}
/// Resumes once `seconds` of game time have passed (never while the time scale is 0).
inline Wait Seconds(float seconds) {
    return {WaitKind::GameTime, seconds};
}
/// Resumes once `seconds` of real time have passed, whatever the time scale.
inline Wait RealSeconds(float seconds) {
    return {WaitKind::RealTime, seconds};
}
/// Resumes at the end of this frame, after the late hooks and before destruction.
inline Wait EndOfFrame() {
    return {WaitKind::EndOfFrame};
}
/// Resumes once another started routine has ended (at once if it already has).
inline Wait Finished(RoutineId id) {
    return {WaitKind::Routine, static_cast<double>(id.value)};
}

}  // namespace eng
