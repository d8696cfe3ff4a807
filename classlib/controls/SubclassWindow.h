// Subclassing a window by handle: its messages reach a method first, which
// passes on what it does not finish to the window's previous procedure.
// For windows whatever owns them: standard dialogs, popup-menu windows, a
// list view's header, the controls a wrapper takes over.
//
// One chain per window, as the system's own window-subclass chain: the first
// subclasser of ours puts one procedure on the window and links the chain to
// the window in the process's map; later ones join the chain at its top, as
// many as come.  A subclasser leaves the chain wherever it stands, at once; a
// call of its method that is still running passes on from where it stood.
// The chain's procedure goes when the chain is empty and nobody subclassed on
// top of it since (else as soon as that is so), or with the window.  Someone
// else's subclassing on top of ours stays in front of the whole chain.  No
// executable memory; one kind never subclasses a window twice.
#pragma once

#include <windows.h>

#include "classlib/controls/Messages.h"
#include "classlib/rtl/System.h"

namespace subclass_detail {
struct TLayer;
struct TChain;
}

class TSubclassedWindow {
public:
    // Method receives the window's messages while subclassed.
    explicit TSubclassedWindow(TWndMethod Method);
    // Releases the window (see Release).
    ~TSubclassedWindow();
    TSubclassedWindow(const TSubclassedWindow&) = delete;
    TSubclassedWindow& operator=(const TSubclassedWindow&) = delete;

    // Puts Method at the top of Wnd's chain.  Refused (false, nothing
    // changed) when this object holds a window already, when Wnd is no window
    // of this thread, or when Wnd already carries a subclasser of the same
    // Kind.
    bool Subclass(HWND Wnd, const UnicodeString& Kind);
    // Lets go of the window: out of the chain at once, the method never
    // called again.  The window's previous procedure comes back when no other
    // subclasser stays (see the notes above).
    void Release();

    // Subclassed and the window not destroyed yet.
    bool Active() const;
    HWND Handle() const;
    // Passes Message on from this subclasser's place in the chain (the next
    // layer below, in the end the window's previous procedure) and keeps the
    // answer in Message.Result.  After Release, only while a call of the
    // method is still running; answers 0 otherwise and once the window is gone.
    void CallPrevious(TMessage& Message);
    LRESULT CallPrevious(UINT Msg, WPARAM WParam, LPARAM LParam);
    // CallPrevious as a method, for whoever passes messages on through one.
    TWndMethod Previous();

    // The active subclasser of Kind on Wnd, or nullptr.
    static TSubclassedWindow* Find(HWND Wnd, const UnicodeString& Kind);

    // At WM_NCDESTROY every method of the chain sees it (a layer that keeps
    // it does not hide it from those below, and the previous procedure always
    // gets it); then the window is given back and every subclasser becomes
    // inactive.
private:
    friend struct subclass_detail::TChain;
    friend struct subclass_detail::TLayer;
    TWndMethod FMethod;
    // The layer while subclassed; after Release, while a call of the method
    // still runs, the place that call passes on from.
    subclass_detail::TLayer* FLayer = nullptr;
};

// The class library's object instance: a window procedure that calls a
// method, made before the window is known and put on it with Subclass.
// FreeObjectInstance releases the window and frees the instance.
using TObjectInstance = TSubclassedWindow*;
TObjectInstance MakeObjectInstance(TWndMethod Method);
void FreeObjectInstance(TObjectInstance& Instance);
