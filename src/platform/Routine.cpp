/*
 * Passes control between nested routines and records, in the RoutineState they share, what the
 * started routine waits for. Awaiting a routine makes it the innermost one and runs it at once;
 * when it finishes its caller goes on, while the outermost one marks the state done.
 */
#include "platform/Routine.h"

#include <cstdlib>

#include "platform/Log.h"
#include "platform/RoutineState.h"
#include "platform/World.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        p.state->current = p.parent;
        return p.parent;  // the awaiting routine goes on; it destroys this frame
    }
    // No parent means the started routine itself has finished; the no-op handle gives control back
    // to whoever resumed it.
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("a routine let an exception escape; stopping");
    std::abort();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    auto& child = h_.promise();
    child.parent = caller;
    // Sharing the caller's state lets a Wait inside the child reach the same scheduler entry.
    child.state = caller.promise().state;
    child.state->current = h_;
    return h_;
}

bool Wait::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().state;
    const Clock& clock = s->world->clock();
    s->current = h;
    s->wait = kind;
    s->suspendedFrame = clock.frameCount();
    switch (kind) {
        case WaitKind::GameTime:
            s->wakeAt = clock.time() + amount;
            break;
        case WaitKind::RealTime:
            s->wakeAt = clock.realtimeSinceStartup() + amount;
            break;
        case WaitKind::Routine:
            s->waitFor = static_cast<std::uint64_t>(amount);
            // Returning false resumes the caller at once, so the wait is cleared first.
            if (!s->world->IsRoutineRunning(RoutineId{s->waitFor})) {
                s->wait = WaitKind::None;
                return false;  // already over: go straight on
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace eng
