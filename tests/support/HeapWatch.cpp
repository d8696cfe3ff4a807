/*
 * Replaces the global operator new and delete so that tests can count live blocks and make one
 * thread's allocations fail after a given number. While a TFreedMemoryWatch lives, freed blocks
 * are filled with a fill byte and held instead of freed, so a later write to them shows. Held
 * blocks are given back when the watch ends. NoMemoryGrowth compares two snapshots of block count
 * and busy heap bytes.
 */
#include "support/HeapWatch.h"

#include <malloc.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

namespace {

// A held block whose bytes no longer all equal this one was written after it was freed.
constexpr unsigned char kFreedFill = 0xDD;
// At most 32768 blocks are held. Past that, gOverflowed is set and blocks are freed as usual.
constexpr std::size_t kMaxHeld = std::size_t(1) << 15;

struct THeldBlock {
    unsigned char* Block;
    std::size_t Size;
};

std::atomic<long> gLive{0};
std::atomic<bool> gHolding{false};
// Guards the held blocks: other threads free memory too.
std::mutex gHeldLock;
// A fixed array, since Hold runs inside operator delete and must not allocate.
THeldBlock gHeld[kMaxHeld];
std::size_t gHeldCount = 0;
bool gOverflowed = false;

// The thread whose allocations fail (0: none), the allocations it still
// makes before they do, and those refused.
std::atomic<DWORD> gFailingThread{0};
std::atomic<long> gAllowedBeforeFailing{0};
std::atomic<long> gRefused{0};

bool Refuse()
{
    const DWORD thread = gFailingThread.load(std::memory_order_acquire);
    if (thread == 0 || thread != ::GetCurrentThreadId())
        return false;
    // fetch_sub answers the value before the decrement. With After = 2, the first two calls see 2
    // and 1 and pass, the third sees 0 and is refused, and every later call on that thread is
    // refused too.
    if (gAllowedBeforeFailing.fetch_sub(1, std::memory_order_relaxed) > 0)
        return false;
    gRefused.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Nothing in here allocates: it runs inside operator delete.
bool Hold(void* P)
{
    // The check before the lock is a fast path. It is checked again under the lock because the
    // watch's destructor may have stopped holding in between.
    if (!gHolding.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> lock(gHeldLock);
    if (!gHolding.load(std::memory_order_relaxed))
        return false;
    if (gHeldCount == kMaxHeld) {
        gOverflowed = true;
        return false;
    }
    // _msize gives the block's real size, which may be more than was asked, so the whole block is
    // filled and later checked.
    const std::size_t n = _msize(P);
    std::memset(P, kFreedFill, n);
    gHeld[gHeldCount++] = {static_cast<unsigned char*>(P), n};
    return true;
}

void* Allocate(std::size_t N)
{
    // A size of zero is made 1 so that each call answers its own non-null block. A refused
    // allocation throws before malloc and is not counted.
    if (N == 0)
        N = 1;
    if (Refuse())
        throw std::bad_alloc();
    for (;;) {
        if (void* p = std::malloc(N)) {
            gLive.fetch_add(1, std::memory_order_relaxed);
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// Refusals, failed allocations and exceptions from the new handler all become nullptr here.
void* AllocateNoThrow(std::size_t N) noexcept
{
    try {
        return Allocate(N);
    } catch (...) {
        return nullptr;
    }
}

void Release(void* P) noexcept
{
    if (!P)
        return;
    // The count drops even for a held block, so held blocks never count as live.
    gLive.fetch_sub(1, std::memory_order_relaxed);
    if (!Hold(P))
        std::free(P);
}

} // namespace

void* operator new(std::size_t N) { return Allocate(N); }
void* operator new[](std::size_t N) { return Allocate(N); }
void* operator new(std::size_t N, const std::nothrow_t&) noexcept { return AllocateNoThrow(N); }
void* operator new[](std::size_t N, const std::nothrow_t&) noexcept { return AllocateNoThrow(N); }
void operator delete(void* P) noexcept { Release(P); }
void operator delete[](void* P) noexcept { Release(P); }
void operator delete(void* P, std::size_t) noexcept { Release(P); }
void operator delete[](void* P, std::size_t) noexcept { Release(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { Release(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { Release(P); }

long LiveAllocations() { return gLive.load(); }

// The thread id is stored last, with release, so that the failing thread sees the new counter once
// it sees its id.
TAllocationFailure::TAllocationFailure(long After)
{
    gAllowedBeforeFailing.store(After, std::memory_order_relaxed);
    gRefused.store(0, std::memory_order_relaxed);
    gFailingThread.store(::GetCurrentThreadId(), std::memory_order_release);
}

TAllocationFailure::~TAllocationFailure() { gFailingThread.store(0, std::memory_order_release); }

long TAllocationFailure::Refused() const { return gRefused.load(std::memory_order_relaxed); }

TFreedMemoryWatch::TFreedMemoryWatch()
{
    std::lock_guard<std::mutex> lock(gHeldLock);
    gHeldCount = 0;
    gOverflowed = false;
    gHolding.store(true, std::memory_order_release);
}

// Holding stops under the lock, so no block is added after the count is read. The blocks then go
// to std::free directly, not through Release, so they are not counted again.
TFreedMemoryWatch::~TFreedMemoryWatch()
{
    std::size_t n = 0;
    {
        std::lock_guard<std::mutex> lock(gHeldLock);
        gHolding.store(false, std::memory_order_release);
        n = gHeldCount;
        gHeldCount = 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        std::free(gHeld[i].Block);
}

std::size_t TFreedMemoryWatch::Held() const
{
    std::lock_guard<std::mutex> lock(gHeldLock);
    return gHeldCount;
}

bool TFreedMemoryWatch::Overflowed() const
{
    std::lock_guard<std::mutex> lock(gHeldLock);
    return gOverflowed;
}

// Counts the blocks with at least one changed byte, not the changed bytes themselves.
std::size_t TFreedMemoryWatch::Writes() const
{
    std::lock_guard<std::mutex> lock(gHeldLock);
    std::size_t dirty = 0;
    for (std::size_t i = 0; i < gHeldCount; ++i) {
        const THeldBlock& b = gHeld[i];
        for (std::size_t k = 0; k < b.Size; ++k)
            if (b.Block[k] != kFreedFill) {
                ++dirty;
                break;
            }
    }
    return dirty;
}

TOwnedMemory OwnedMemory()
{
    return TOwnedMemory{LiveAllocations(), std::ptrdiff_t(HeapBusyBytes())};
}

// Only growth beyond the allowance fails, and shrinking always passes. For example, blocks 100 ->
// 103 with AllowedBlocks 2 fails as "+3, allowed +2".
testing::AssertionResult NoMemoryGrowth(const TOwnedMemory& Before, const TOwnedMemory& After, long AllowedBlocks,
                                        std::ptrdiff_t AllowedBytes)
{
    const long blocks = After.Blocks - Before.Blocks;
    const std::ptrdiff_t bytes = After.Bytes - Before.Bytes;
    if (blocks <= AllowedBlocks && bytes <= AllowedBytes)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "live blocks of operator new: " << Before.Blocks << " -> " << After.Blocks
                                       << " (" << (blocks > 0 ? "+" : "") << blocks << ", allowed +" << AllowedBlocks
                                       << "); busy heap bytes: " << Before.Bytes << " -> " << After.Bytes << " ("
                                       << (bytes > 0 ? "+" : "") << bytes << ", allowed +" << AllowedBytes << ")";
}
