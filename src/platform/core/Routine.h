#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Blink() {
//       co_await Wait::Seconds(0.5f);      // game time: frozen while the time scale is 0
//       co_await Wait::RealSeconds(0.1f);  // real time
//       co_await Wait::NextFrame();
//       co_await Wait::EndOfFrame();
//       co_await Wait::Until([&] { return ready; });
//       co_await Other();                  // a nested routine, resumed here when it finishes
//   }
//   StartCoroutine(Blink());
//
// A started routine runs at once up to its first wait. It is stopped when its component is destroyed or
// its scene object is deactivated, and by StopCoroutine / StopAllCoroutines.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace bulwark {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, Child };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;  // Seconds / RealSeconds: clock value to resume at
        uint64_t frame = 0;   // NextFrame: frame of the wait; EndOfFrame: frame to resume in
        std::function<bool()> until;
        Handle child{};  // Child: nested routine that this one waits for (owned)
        bool done = false;
        std::exception_ptr error;

        // Frames come from a recycling store: a routine started every hit or every shot allocates
        // nothing once a frame of its size has been used before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() {
            error = std::current_exception();
            done = true;
        }
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a nested routine.
    struct ChildAwaiter {
        Handle child;
        bool await_ready();
        void await_suspend(Handle parent) noexcept {
            parent.promise().wait = WaitKind::Child;
            parent.promise().child = std::exchange(child, {});
        }
        void await_resume() noexcept {}
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    Handle handle_{};
};

// Resumes a routine's pending wait if it is satisfied. Returns true when the routine has finished.
// The clock values are passed in so that the scheduler needs no global state.
struct RoutineClock {
    double time = 0;          // scaled game time
    double realTime = 0;      // unscaled time since start
    uint64_t frame = 0;       // current frame number
    bool endOfFrame = false;  // true in the end-of-frame phase
};
bool PollRoutine(Routine::Handle h, const RoutineClock& clock);
// Runs a freshly created routine up to its first wait (or to its end).
void StartRoutine(Routine::Handle h);
const RoutineClock& CurrentRoutineClock();

namespace Wait {
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().resumeAt = CurrentRoutineClock().time + seconds;
    }
    void await_resume() const noexcept {}
};
struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().resumeAt = CurrentRoutineClock().realTime + seconds;
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
        h.promise().frame = CurrentRoutineClock().frame;
    }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
        const RoutineClock& c = CurrentRoutineClock();
        // Asked for during the end-of-frame phase itself: the end of the next frame.
        h.promise().frame = c.endOfFrame ? c.frame + 1 : c.frame;
    }
    void await_resume() const noexcept {}
};
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = WaitKind::Until;
        h.promise().until = std::move(predicate);
    }
    void await_resume() const noexcept {}
};
}  // namespace Wait

}  // namespace bulwark
