// The tests' menu watch bounds the menu loop it watches: a loop that never
// goes idle (a window keeps posting itself work) is ended by the watch's
// watchdog, and the running test fails, saying why, instead of holding the
// run until its time limit.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "support/MenuWatch.h"

namespace {

constexpr UINT WM_BUSY = WM_APP + 1;
bool KeepBusy = false;

// Each message posts the next while KeepBusy: the queue is never empty.
LRESULT CALLBACK BusyProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L)
{
    if (Msg == WM_BUSY) {
        if (KeepBusy)
            ::PostMessageW(Wnd, WM_BUSY, 0, 0);
        return 0;
    }
    return ::DefWindowProcW(Wnd, Msg, W, L);
}

} // namespace

TEST(MenuWatch, EndsAMenuLoopThatNeverGoesIdleAndFailsTheTest)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = &BusyProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvMenuWatchBusy";
    ::RegisterClassW(&wc);
    HWND owner = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr,
                                   nullptr, wc.hInstance, nullptr);
    ASSERT_NE(owner, nullptr);
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"Item");

    int cancelled = 0;
    BOOL chosen = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            TMenuWatch watch({}, 300);
            KeepBusy = true;
            ::PostMessageW(owner, WM_BUSY, 0, 0);
            chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr);
            KeepBusy = false;
            cancelled = watch.Cancelled;
        },
        "the menu loop did not go idle");
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(chosen, 0) << "ended without a choice";

    ::DestroyMenu(menu);
    ::DestroyWindow(owner);
    ::UnregisterClassW(wc.lpszClassName, wc.hInstance);
}
