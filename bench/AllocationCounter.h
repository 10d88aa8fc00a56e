#pragma once
// Counts every heap allocation (operator new) of a benchmark process. Include it in exactly one file
// of a benchmark executable: it replaces the global operator new and delete.
//
// With BULWARK_ALLOC_TRACE set, TraceAllocations(true) prints a stack for each allocation until it is
// switched off, to find where a frame allocates (resolve the addresses with addr2line).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
namespace detail {
inline std::atomic<uint64_t> allocations{0};
inline std::atomic<bool> trace{false};
inline thread_local bool inTrace = false;

inline void Count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (!trace.load(std::memory_order_relaxed) || inTrace) return;
    inTrace = true;
    void* frames[24];
    const int n = ::backtrace(frames, 24);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
    static const char kEnd[] = "----\n";
    (void)!::write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
    inTrace = false;
}
}  // namespace detail

// Allocations made so far by the whole process.
inline uint64_t Allocations() {
    return detail::allocations.load(std::memory_order_relaxed);
}

// Stacks of allocations while on, when the environment asks for them.
inline void TraceAllocations(bool on) {
    detail::trace = on && std::getenv("BULWARK_ALLOC_TRACE") != nullptr;
}
}  // namespace bench

void* operator new(std::size_t size) {
    bench::detail::Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// GCC sees the counting operator new inlined beside these and takes malloc and free for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
