#include "FreedMemoryFill.h"

#include <windows.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Blocks freed on the thread that opened the scope wait here until it
// closes (the oldest goes back when the ring is full); other threads'
// blocks go back at once.
std::atomic<DWORD> FillThread{0};
int FillScopes = 0;
constexpr int HeldMax = 4096;
void* Held[HeldMax];
int HeldNext = 0;

LPTOP_LEVEL_EXCEPTION_FILTER OldFilter = nullptr;

// A fault inside the scope ends the program at once with a failure, rather
// than waiting on a debugger.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* E)
{
    const EXCEPTION_RECORD* r = E->ExceptionRecord;
    const ULONG_PTR at = r->NumberParameters >= 2 ? r->ExceptionInformation[1] : 0;
    fprintf(stderr, "\nFault %08lx at %p reading %08lx while freed memory is poisoned (0x%02X): a freed object was used\n",
            r->ExceptionCode, r->ExceptionAddress, static_cast<unsigned long>(at), FreedByte);
    fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

void ReleaseHeld()
{
    for (void*& p : Held) {
        std::free(p);
        p = nullptr;
    }
    HeldNext = 0;
}

} // namespace

TFreedMemoryFill::TFreedMemoryFill()
{
    if (FillScopes++ == 0) {
        FillThread = ::GetCurrentThreadId();
        OldFilter = ::SetUnhandledExceptionFilter(EndOnFault);
    }
}

TFreedMemoryFill::~TFreedMemoryFill()
{
    if (--FillScopes == 0) {
        FillThread = 0;
        ::SetUnhandledExceptionFilter(OldFilter);
        ReleaseHeld();
    }
}

// The program's own operator delete (the standard library's operator new
// takes its blocks from malloc).  Array and sized forms come here too.
void operator delete(void* P) noexcept
{
    if (!P)
        return;
    if (FillThread.load() != ::GetCurrentThreadId()) {
        std::free(P);
        return;
    }
    std::memset(P, FreedByte, _msize(P));
    std::free(Held[HeldNext]);
    Held[HeldNext] = P;
    HeldNext = (HeldNext + 1) % HeldMax;
}

void operator delete(void* P, std::size_t) noexcept { ::operator delete(P); }
void operator delete[](void* P) noexcept { ::operator delete(P); }
void operator delete[](void* P, std::size_t) noexcept { ::operator delete(P); }
