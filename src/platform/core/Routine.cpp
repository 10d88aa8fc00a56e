#include "platform/core/Routine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

namespace bulwark {
namespace {
RoutineClock g_clock;

// Finished frames kept for reuse, one list per 64-byte size class (larger frames go to the heap as
// usual). Under the address sanitizer frames are not recycled, so a use after a routine ended is still
// caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleFrames = false;
#else
constexpr bool kRecycleFrames = true;
#endif
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 64;

struct FreeFrame {
    FreeFrame* next;
};

struct FrameStore {
    std::array<FreeFrame*, kFrameClasses> free{};
    // Frames made so far per class; an empty list is refilled with as many again (at least
    // kFirstRefill), so a new high of concurrent routines allocates once per doubling, not per routine.
    std::array<std::size_t, kFrameClasses> made{};
};
constexpr std::size_t kFirstRefill = 16;

FrameStore& Frames() {
    // Never destroyed: routines held by statics may end after the thread's own objects are gone.
    thread_local FrameStore* store = new FrameStore();
    return *store;
}

std::size_t FrameClassOf(std::size_t size) {
    return (size + kFrameClass - 1) / kFrameClass;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClassOf(size);
    if (!kRecycleFrames || c >= kFrameClasses) return ::operator new(size);
    FrameStore& store = Frames();
    FreeFrame*& head = store.free[c];
    if (!head) {
        // One block, never given back: its frames only ever return to this list.
        const std::size_t count = std::max(kFirstRefill, store.made[c]);
        auto* block = static_cast<std::byte*>(::operator new(count* c* kFrameClass));
        for (std::size_t i = count; i-- > 0;) {
            auto* f = reinterpret_cast<FreeFrame*>(block + i * c * kFrameClass);
            f->next = head;
            head = f;
        }
        store.made[c] += count;
    }
    FreeFrame* f = head;
    head = f->next;
    return f;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClassOf(size);
    if (!kRecycleFrames || c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    FreeFrame*& head = Frames().free[c];
    f->next = head;
    head = f;
}

RoutineClock& MutableRoutineClock() {
    return g_clock;
}
const RoutineClock& CurrentRoutineClock() {
    return g_clock;
}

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
        case WaitKind::None:
            ready = !clock.endOfFrame;
            break;
        case WaitKind::NextFrame:
            ready = !clock.endOfFrame && clock.frame > p.frame;
            break;
        case WaitKind::EndOfFrame:
            ready = clock.endOfFrame && clock.frame >= p.frame;
            break;
        case WaitKind::Seconds:
            ready = !clock.endOfFrame && clock.time >= p.resumeAt;
            break;
        case WaitKind::RealSeconds:
            ready = !clock.endOfFrame && clock.realTime >= p.resumeAt;
            break;
        case WaitKind::Until:
            ready = !clock.endOfFrame && p.until && p.until();
            break;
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
