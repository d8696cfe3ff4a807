// Bounded message pumps.  A test that lets its windows' messages run must
// end even when a window keeps posting itself work (a message that posts
// the next, a timer of interval 0): the pump stops after a fixed number of
// messages, or a wait after a fixed time, and the running test fails with
// what kept coming.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "classlib/rtl/Threads.h"

namespace pump {

// More messages than any test's windows post in one go: a queue that gives
// this many is not emptying.
constexpr int MessageLimit = 20000;
// Long enough for a worker on a loaded machine, short against the run's
// time limit.
constexpr DWORD WaitLimitMs = 10000;
// For what another process or the system does (a window of the viewer, a
// change notification, a picture reaching the screen), which comes late on
// a busy machine; a fault still fails the run in good time.
constexpr DWORD LongWaitMs = 30000;

} // namespace pump

// Translates and dispatches the messages waiting in this thread's queue, as
// a message loop would, until none is left (those for Wnd alone when given).
// Answers how many ran; after Limit it stops and fails the test.
inline int DispatchPendingMessages(HWND Wnd = nullptr, int Limit = pump::MessageLimit)
{
    MSG msg;
    int n = 0;
    while (::PeekMessageW(&msg, Wnd, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        if (++n >= Limit) {
            ADD_FAILURE() << "the message queue does not empty: " << n << " messages dispatched, the last "
                          << std::hex << "0x" << msg.message << std::dec;
            break;
        }
    }
    return n;
}

// Nothing left for this thread to do: no message waits, no window waits to
// paint, no timer is due.  Under Wine this is also when the thread's windows'
// drawing is handed on to the screen.
inline bool NothingWaiting()
{
    MSG next;
    return !::PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE);
}

// Runs this thread's messages, and the requests worker threads hand it
// (Synchronize, Queue), until Done answers true (a timer has ticked, a
// window has gone, a change has reached its handler), sleeping until the
// next message comes between looks.  True once it does; false when
// TimeoutMs passed first.  The wait is for the event, not for a time it
// usually takes: a loaded machine only makes it longer.
template <class F>
bool PumpMessagesUntil(F Done, DWORD TimeoutMs = pump::WaitLimitMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        DispatchPendingMessages();
        CheckSynchronize();
        if (Done())
            return true;
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= TimeoutMs)
            return false;
        // Looked at again at least every few milliseconds, for a condition
        // that another thread changes without a message.
        const DWORD rest = TimeoutMs - spent;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, rest < 10 ? rest : 10, QS_ALLINPUT);
    }
}

// Runs this thread's messages until Object is signalled (a worker thread
// that sends to this thread's windows, say).  True once it is; false when
// TimeoutMs passed first.
inline bool PumpUntilSignalled(HANDLE Object, DWORD TimeoutMs = pump::WaitLimitMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= TimeoutMs)
            return ::WaitForSingleObject(Object, 0) == WAIT_OBJECT_0;
        const DWORD r = ::MsgWaitForMultipleObjects(1, &Object, FALSE, TimeoutMs - spent, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r != WAIT_OBJECT_0 + 1)
            return false;
        DispatchPendingMessages();
    }
}
