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
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

class TMenuWatch {
public:
    explicit TMenuWatch(std::function<void(HWND Popup)> OnOpen = {}) : FOnOpen(std::move(OnOpen))
    {
        Current() = this;
        FHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &TMenuWatch::Proc, nullptr, ::GetCurrentThreadId());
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
        ::UnhookWindowsHookEx(FHook);
        Current() = nullptr;
    }
    TMenuWatch(const TMenuWatch&) = delete;
    TMenuWatch& operator=(const TMenuWatch&) = delete;

    int Opened = 0;
    HWND Popup = nullptr;
    int Looked = 0;  // looks taken by a watch made with Until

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
        if (Code == HC_ACTION && w && m->message == WM_ENTERIDLE && m->wParam == MSGF_MENU && m->lParam &&
            !w->FClosing) {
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
        }
        return ::CallNextHookEx(nullptr, Code, WParam, LParam);
    }
    std::function<void(HWND)> FOnOpen;
    std::function<bool(HWND)> FLook;
    int FLooks = 0;
    HHOOK FHook = nullptr;
    bool FClosing = false;
    HWND FLooking = nullptr;  // the popup looked at until the menu closes
};
