#pragma once
// Scheduler bookkeeping for one started routine (internal to the layer).
#include "platform/Routine.h"

namespace eng {

class World;

struct RoutineState {
    World* world = nullptr;
    Component* owner = nullptr;
    RoutineId id;
    std::coroutine_handle<> top;      // the started routine's frame; owns the nested ones
    std::coroutine_handle<> current;  // the innermost routine, resumed next
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    std::uint64_t waitFor = 0;
    unsigned long long suspendedFrame = 0;
    bool running = false;
    bool done = false;
    bool cancelled = false;
};

}  // namespace eng
