#include "classlib/controls/UtilWindow.h"

#include <memory>

#include "classlib/controls/ControlsPrivate.h"
#include "classlib/controls/WindowClass.h"
#include "classlib/controls/WindowLinks.h"

namespace {
using window_links::TLink;

LRESULT CALLBACK UtilWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    auto* method = static_cast<TWndMethod*>(window_links::Get(Wnd, TLink::Method));
    if (!method)
        return ::DefWindowProcW(Wnd, Msg, WParam, LParam);
    // A copy: the method may deallocate this window (and its holder).
    TWndMethod call = *method;
    TMessage m = MakeMessage(Msg, WParam, LParam);
    try {
        call(m);
    } catch (...) {
        // An exception never unwinds through the system's dispatch.
        ControlsHandleException(nullptr);
    }
    // Destroyed without DeallocateHWnd (its thread ended, say): the link
    // goes with the window, so that a later window given the same handle
    // never finds this method.
    if (Msg == WM_NCDESTROY)
        delete static_cast<TWndMethod*>(window_links::Remove(Wnd, TLink::Method));
    return m.Result;
}

void RegisterUtilWindowClass()
{
    HINSTANCE inst = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    if (::GetClassInfoW(inst, UtilWindowClass, &wc))
        return;
    wc.lpfnWndProc = UtilWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = UtilWindowClass;
    ::RegisterClassW(&wc);
}
} // namespace

HWND AllocateHWnd(TWndMethod Method)
{
    RegisterUtilWindowClass();
    HWND wnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, UtilWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!wnd)
        throw EOutOfResources(L"Cannot create a utility window");
    window_links::Set(wnd, TLink::Method, new TWndMethod(Method));
    return wnd;
}

void DeallocateHWnd(HWND Wnd)
{
    if (!Wnd)
        return;
    delete static_cast<TWndMethod*>(window_links::Remove(Wnd, TLink::Method));
    ::DestroyWindow(Wnd);
}
