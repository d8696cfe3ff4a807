// What the program's own allocations (operator new and delete) do, for tests
// of lifetimes that no GDI or USER count can see:
// - LiveAllocations(): the blocks operator new made that are not freed yet.
//   Compare two counts around work that must free what it makes (warm any
//   cache up first), as with the resource count.
// - TFreedMemoryWatch: while one lives, every block operator delete frees is
//   filled with 0xDD bytes and held back instead of going back to the heap,
//   so nothing new is put where a freed object was.  Writes() counts the held
//   blocks whose fill changed: something wrote through a pointer to an object
//   already freed.  A read through such a pointer finds the fill instead of
//   the old object, so a call through it fails loudly instead of passing.
//   The held blocks are freed when the watch goes.
// - HeapBusyBytes() (count/CountObjects.h, shared with the benchmarks):
//   the bytes held in busy blocks of all the process's Win32 heaps.  Unlike
//   the process's memory counters it leaves out the heaps' free space and
//   everything outside them (thread stacks, mapped images, the memory of
//   Wine's Unix side and of an emulator running it).
// - TOwnedMemory / NoMemoryGrowth: both figures at once, compared as the
//   resource counts are.
// - TAllocationFailure: memory running out, for the code that must survive
//   it.  While one lives, operator new on the thread that made it refuses
//   every allocation from the After-th on (bad_alloc; the nothrow forms
//   answer null), as an exhausted heap does.  Check after it is gone: the
//   test's own reports allocate.
//
// The tests' support library replaces the global operator new and delete for
// this (with malloc and free underneath, as the runtime's own use).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "count/CountObjects.h"  // HeapBusyBytes

long LiveAllocations();

struct TOwnedMemory {
    long Blocks = 0;            // LiveAllocations()
    std::ptrdiff_t Bytes = 0;   // HeapBusyBytes()
};

TOwnedMemory OwnedMemory();

// Success when neither figure grew by more than its allowance; the failure
// message tells each growth.
testing::AssertionResult NoMemoryGrowth(const TOwnedMemory& Before, const TOwnedMemory& After, long AllowedBlocks,
                                        std::ptrdiff_t AllowedBytes);

class TAllocationFailure {
public:
    explicit TAllocationFailure(long After = 0);  // one at a time
    ~TAllocationFailure();
    TAllocationFailure(const TAllocationFailure&) = delete;
    TAllocationFailure& operator=(const TAllocationFailure&) = delete;

    // Allocations refused so far.
    long Refused() const;
};

class TFreedMemoryWatch {
public:
    TFreedMemoryWatch();  // one at a time
    ~TFreedMemoryWatch();
    TFreedMemoryWatch(const TFreedMemoryWatch&) = delete;
    TFreedMemoryWatch& operator=(const TFreedMemoryWatch&) = delete;

    // Blocks freed since the watch began (beyond its capacity they go back
    // to the heap unwatched; Overflowed() says whether that happened).
    std::size_t Held() const;
    bool Overflowed() const;
    // Held blocks written to after they were freed.
    std::size_t Writes() const;
};
