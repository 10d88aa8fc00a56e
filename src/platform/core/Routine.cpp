#include "platform/core/Routine.h"

namespace bulwark {
namespace {
RoutineClock g_clock;
}

RoutineClock& MutableRoutineClock() { return g_clock; }
const RoutineClock& CurrentRoutineClock() { return g_clock; }

void StartRoutine(Routine::Handle h) {
    if (h && !h.promise().done) h.resume();
}

bool Routine::ChildAwaiter::await_ready() {
    StartRoutine(child);
    return !child || child.promise().done;
}

bool PollRoutine(Routine::Handle h, const RoutineClock& clock) {
    auto& p = h.promise();
    if (p.done) return true;
    bool ready = false;
    switch (p.wait) {
        case WaitKind::None: ready = !clock.endOfFrame; break;
        case WaitKind::NextFrame: ready = !clock.endOfFrame && clock.frame > p.frame; break;
        case WaitKind::EndOfFrame: ready = clock.endOfFrame && clock.frame >= p.frame; break;
        case WaitKind::Seconds: ready = !clock.endOfFrame && clock.time >= p.resumeAt; break;
        case WaitKind::RealSeconds: ready = !clock.endOfFrame && clock.realTime >= p.resumeAt; break;
        case WaitKind::Until: ready = !clock.endOfFrame && p.until && p.until(); break;
        case WaitKind::Child:
            if (!p.child || PollRoutine(p.child, clock)) {
                if (p.child && p.child.promise().error && !p.error) p.error = p.child.promise().error;
                if (p.child) p.child.destroy();
                p.child = {};
                ready = true;
            }
            break;
    }
    if (!ready) return false;
    p.wait = WaitKind::None;
    p.until = nullptr;
    h.resume();
    return p.done;
}

}  // namespace bulwark
