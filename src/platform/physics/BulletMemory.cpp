// Bullet's heap: small blocks come from per-size free lists that keep what they are given back, so a
// collider joining and leaving the world (a pooled shot fired and returned) costs no heap allocation
// once the lists have warmed up. Bullet takes every block through btAlignedAlloc, which pads for
// alignment itself; blocks above the largest size class go straight to malloc.

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace bulwark::physics_detail {

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kClasses = 64;  // blocks up to 1 KiB
constexpr uint32_t kLarge = 0xFFFFFFFFu;
constexpr uint32_t kMagic = 0xB011E7u;

// Placed before every block; 16 bytes keep the block itself 16-aligned.
struct alignas(16) Header {
    uint32_t sizeClass;
    uint32_t magic;
    uint64_t pad;
};

struct FreeBlock {
    FreeBlock* next;
};

std::mutex g_mutex;
std::array<FreeBlock*, kClasses> g_free{};
std::atomic<uint64_t> g_systemAllocations{0};

void* Allocate(size_t size) {
    const size_t cls = (size + kGranule - 1) / kGranule;
    if (cls >= kClasses) {
        g_systemAllocations.fetch_add(1, std::memory_order_relaxed);
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!h) return nullptr;
        h->sizeClass = kLarge;
        h->magic = kMagic;
        return h + 1;
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (FreeBlock* b = g_free[cls]) {
            g_free[cls] = b->next;
            return b;
        }
    }
    g_systemAllocations.fetch_add(1, std::memory_order_relaxed);
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + std::max<size_t>(cls, 1) * kGranule));
    if (!h) return nullptr;
    h->sizeClass = static_cast<uint32_t>(cls);
    h->magic = kMagic;
    return h + 1;
}

void Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->sizeClass == kLarge) {
        std::free(h);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    std::lock_guard<std::mutex> lock(g_mutex);
    b->next = g_free[h->sizeClass];
    g_free[h->sizeClass] = b;
}

}  // namespace

void InstallBulletAllocator() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(Allocate, Free); });
}

uint64_t BulletSystemAllocations() {
    return g_systemAllocations.load(std::memory_order_relaxed);
}

}  // namespace bulwark::physics_detail
