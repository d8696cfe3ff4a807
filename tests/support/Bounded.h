// Bounds for the loops of tests that repeat until the product answers: a
// loop whose ending depends on the code under test runs a fixed number of
// passes, and a wait on a worker a fixed time, so that a fault fails the
// test instead of hanging the run.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "classlib/rtl/Threads.h"
#include "support/PumpMessages.h"

// Counts the passes of a loop:
//     for (TPassLimit pass(pc->PageCount(), "freeing the pages"); pc->PageCount() > 0 && pass.Next();)
// Next answers true Limit times, then fails the test and answers false.
class TPassLimit {
    int FLimit;
    int FDone = 0;
    const char* FWhat;

public:
    TPassLimit(int Limit, const char* What) : FLimit(Limit), FWhat(What) {}
    bool Next()
    {
        if (FDone < FLimit) {
            ++FDone;
            return true;
        }
        ADD_FAILURE() << FWhat << ": not done after " << FLimit << " passes";
        return false;
    }
    int Done() const { return FDone; }
};

// Polls Done every millisecond or so until it answers true or TimeoutMs
// passes; answers its last word.
template <class F>
bool WaitUntil(F Done, DWORD TimeoutMs = pump::WaitLimitMs)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < TimeoutMs) {
        if (Done())
            return true;
        ::Sleep(1);
    }
    return Done();
}

// A deadline for joining a worker: while it lives, a watcher stops Thread
// by force once TimeoutMs passed, so that a join that would wait for ever
// (TThread::WaitFor on a thread that never ends) returns; the test then
// fails.  Made once the thread runs, around the join:
//     { TJoinDeadline deadline(t); t.WaitFor(); }
class TJoinDeadline {
    HANDLE FThread;
    HANDLE FDone;
    HANDLE FWatcher = nullptr;
    DWORD FTimeoutMs;
    volatile LONG FExpired = 0;

    static DWORD WINAPI Watch(void* Param)
    {
        auto* self = static_cast<TJoinDeadline*>(Param);
        HANDLE handles[2] = {self->FDone, self->FThread};
        if (::WaitForMultipleObjects(2, handles, FALSE, self->FTimeoutMs) == WAIT_TIMEOUT) {
            ::InterlockedExchange(&self->FExpired, 1);
            ::TerminateThread(self->FThread, 1);
        }
        return 0;
    }

public:
    explicit TJoinDeadline(TThread& Thread, DWORD TimeoutMs = pump::WaitLimitMs)
        : FThread(static_cast<HANDLE>(Thread.Handle())), FDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          FTimeoutMs(TimeoutMs)
    {
        if (FThread && FDone)
            FWatcher = ::CreateThread(nullptr, 0, &Watch, this, 0, nullptr);
    }
    ~TJoinDeadline()
    {
        if (FDone)
            ::SetEvent(FDone);
        if (FWatcher) {
            ::WaitForSingleObject(FWatcher, INFINITE);
            ::CloseHandle(FWatcher);
        }
        if (FDone)
            ::CloseHandle(FDone);
        if (FExpired)
            ADD_FAILURE() << "the thread did not end within " << FTimeoutMs << " ms; stopped by force";
    }
    TJoinDeadline(const TJoinDeadline&) = delete;
    TJoinDeadline& operator=(const TJoinDeadline&) = delete;
};

// A deadline for a step of the test's own thread that may never return (a
// teardown that spins, a call that waits on itself): no loop of the test's
// can count it, so a watcher ends the whole program once TimeoutMs passed,
// saying which step hung; ctest then reports the program failed.  Made
// around the step:
//     { TStepDeadline deadline("freeing the main form"); Free(main); }
class TStepDeadline {
    const char* FWhat;
    DWORD FTimeoutMs;
    HANDLE FDone;
    HANDLE FWatcher = nullptr;

    static DWORD WINAPI Watch(void* Param)
    {
        auto* self = static_cast<TStepDeadline*>(Param);
        if (::WaitForSingleObject(self->FDone, self->FTimeoutMs) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "\n%s did not end within %lu ms: the program is stopped\n", self->FWhat,
                         static_cast<unsigned long>(self->FTimeoutMs));
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
        return 0;
    }

public:
    explicit TStepDeadline(const char* What, DWORD TimeoutMs = pump::WaitLimitMs)
        : FWhat(What), FTimeoutMs(TimeoutMs), FDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        if (FDone)
            FWatcher = ::CreateThread(nullptr, 0, &Watch, this, 0, nullptr);
    }
    ~TStepDeadline()
    {
        if (FDone)
            ::SetEvent(FDone);
        if (FWatcher) {
            ::WaitForSingleObject(FWatcher, INFINITE);
            ::CloseHandle(FWatcher);
        }
        if (FDone)
            ::CloseHandle(FDone);
    }
    TStepDeadline(const TStepDeadline&) = delete;
    TStepDeadline& operator=(const TStepDeadline&) = delete;
};
