// Watches a popup menu that the code under test tracks (a modal loop): when
// the menu loop goes idle with its popup shown, OnOpen runs with the popup
// window, and the menu is closed.  No test waits on the menu.
//
// A watch made with Until looks at the open menu until it has seen what it
// waits for: Look runs each time the menu loop goes idle, and while it
// answers false (at most Looks times) the watch returns to the menu loop,
// which then goes on painting and, when it is idle again, has passed its
// drawing on to the screen, as for a user; a message posted to the popup
// brings the loop back to idle for the next look.  The menu is closed after
// the last look.
//
// A menu loop that never goes idle would hold the test until the run's time
// limit: a watchdog thread ends a menu loop that has not gone idle within
// the watch's limit (pump::LongWaitMs unless given) since it began or last
// went idle, by posting WM_CANCELMODE to its windows, and the test fails,
// saying so.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "support/PumpMessages.h"

class TMenuWatch {
public:
    explicit TMenuWatch(std::function<void(HWND Popup)> OnOpen = {}, DWORD LimitMs = pump::LongWaitMs)
        : FOnOpen(std::move(OnOpen)), FLimitMs(LimitMs)
    {
        Current() = this;
        FHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &TMenuWatch::Proc, nullptr, ::GetCurrentThreadId());
        FStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        FWatchdog = std::thread([this] { Watchdog(); });
    }
    static std::unique_ptr<TMenuWatch> Until(std::function<bool(HWND Popup)> Look, int Looks)
    {
        auto w = std::make_unique<TMenuWatch>();
        w->FLook = std::move(Look);
        w->FLooks = Looks;
        return w;
    }
    ~TMenuWatch()
    {
        ::SetEvent(FStop);
        FWatchdog.join();
        ::CloseHandle(FStop);
        ReportTimeOut();
        ::UnhookWindowsHookEx(FHook);
        Current() = nullptr;
    }
    TMenuWatch(const TMenuWatch&) = delete;
    TMenuWatch& operator=(const TMenuWatch&) = delete;

    int Opened = 0;
    HWND Popup = nullptr;
    int Looked = 0;  // looks taken by a watch made with Until
    int Cancelled = 0;  // menu loops the watchdog ended

private:
    static TMenuWatch*& Current()
    {
        static TMenuWatch* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Proc(int Code, WPARAM WParam, LPARAM LParam)
    {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
        TMenuWatch* w = Current();
        if (Code == HC_ACTION && w && m->message == WM_ENTERMENULOOP) {
            w->FOwner = m->hwnd;
            w->FBusySince = ::GetTickCount();
            w->FInLoop = true;
        }
        if (Code == HC_ACTION && w && m->message == WM_EXITMENULOOP && w->FInLoop) {
            w->FInLoop = false;
            w->ReportTimeOut();
        }
        if (Code == HC_ACTION && w && m->message == WM_ENTERIDLE && m->wParam == MSGF_MENU && m->lParam &&
            !w->FClosing) {
            w->FBusySince = ::GetTickCount();
            w->FClosing = true;
            const HWND popup = reinterpret_cast<HWND>(m->lParam);
            if (w->FLooking != popup) {
                ++w->Opened;
                w->Popup = w->FLooking = popup;
                if (w->FOnOpen)
                    w->FOnOpen(popup);
            }
            if (w->FLook && !w->FLook(popup) && ++w->Looked < w->FLooks) {
                // Back to the menu loop: it goes idle again after the message.
                ::Sleep(20);
                ::PostMessageW(popup, WM_NULL, 0, 0);
            } else {
                ::EndMenu();
                w->FLooking = nullptr;
            }
            w->FClosing = false;
            w->FBusySince = ::GetTickCount();
        }
        return ::CallNextHookEx(nullptr, Code, WParam, LParam);
    }
    // On the test's thread, once the loop the watchdog ended is over.
    void ReportTimeOut()
    {
        if (!FTimedOut.exchange(false))
            return;
        ++Cancelled;
        ADD_FAILURE() << "the menu loop did not go idle for " << FLimitMs
                      << " ms (never painted out, or kept busy): the menu watch ended it";
    }
    // On its own thread: the menu loop cannot be relied on to run anything
    // of ours (its timers wait behind its paints and posts).  A posted
    // WM_CANCELMODE ends the menu loop of the thread it reaches.
    void Watchdog()
    {
        while (::WaitForSingleObject(FStop, 50) == WAIT_TIMEOUT) {
            if (!FInLoop || FTimedOut || ::GetTickCount() - FBusySince < FLimitMs)
                continue;
            FTimedOut = true;
            ::PostMessageW(FOwner, WM_CANCELMODE, 0, 0);
            ::EnumThreadWindows(FThread, &TMenuWatch::CancelPopup, 0);
        }
    }
    static BOOL CALLBACK CancelPopup(HWND Wnd, LPARAM)
    {
        wchar_t name[16] = {};
        if (::GetClassNameW(Wnd, name, 16) && ::lstrcmpW(name, L"#32768") == 0)
            ::PostMessageW(Wnd, WM_CANCELMODE, 0, 0);
        return TRUE;
    }
    std::function<void(HWND)> FOnOpen;
    std::function<bool(HWND)> FLook;
    int FLooks = 0;
    HHOOK FHook = nullptr;
    bool FClosing = false;
    HWND FLooking = nullptr;  // the popup looked at until the menu closes
    // The watchdog's view of the menu loop, written by the hook.
    DWORD FLimitMs;
    DWORD FThread = ::GetCurrentThreadId();
    std::atomic<HWND> FOwner{nullptr};
    std::atomic<bool> FInLoop{false};
    std::atomic<DWORD> FBusySince{0};
    std::atomic<bool> FTimedOut{false};
    HANDLE FStop = nullptr;
    std::thread FWatchdog;
};
