// A window's drawing switched off for the length of a scope (WM_SETREDRAW 0
// at the start, 1 at the end), so that the standard painting a message
// makes never reaches the screen.  GUI thread only.
//
// The scope puts drawing back however it ends, a handler that raises
// included, and only where that is safe:
// - a window without WS_VISIBLE of its own is left alone: switching drawing
//   on marks a window visible, so a hidden one would show;
// - a window an enclosing scope holds already is left to that scope;
// - at the end drawing comes back only while the window still exists and,
//   for a control or a watched object, while that still lives (a handler may
//   free it);
// - a control its handler hid meanwhile (Visible false) is hidden again.
//
// Switching drawing off validates the window and its children (the paint a
// show or a size had queued is dropped) and makes every invalidation inside
// the scope a no-op, and switching it on asks for no paint: the scope gives
// back what was waiting to be painted when it began, each window's own part
// (the frame with it), once drawing is on again.  Nothing else is repainted,
// so that a scope entered on every focus change costs no paint of its own;
// a handler that changes the window's look inside the scope repaints after
// it.  Should memory run short while it keeps that, it asks for the whole
// of the window and its children instead: nothing that waited is lost.
//
// A scope is entered for every button at every focus change, so what it
// keeps costs one look at the thread's queue when nothing waits to be
// painted (a settled form), the usual case; only when something waits does
// it ask the window and each window below it.  That look sees this
// thread's windows only: a child window of another thread below the
// window is not looked after.
//
//   {
//       TsRedrawOff off(this);
//       TButton::WndProc(Message);
//       if (!off.Alive())
//           return;              // freed by a handler: nothing more of it
//   }
#pragma once

#include <windows.h>

#include <vector>

#include "classlib/controls/Controls.h"
#include "classlib/graphics/GdiHandles.h"

class TsRedrawOff {
public:
    // Wnd's drawing; Active false makes an empty scope.
    explicit TsRedrawOff(HWND Wnd, bool Active = true);
    // The control's window (none when it has no handle yet).
    explicit TsRedrawOff(TWinControl* Control, bool Active = true);
    // Wnd on behalf of Owner (a window wrapper): Alive() tells whether Owner
    // still lives; drawing comes back while the window exists, whatever
    // became of Owner.
    TsRedrawOff(const TObject* Owner, HWND Wnd, bool Active = true);
    ~TsRedrawOff();
    TsRedrawOff(const TsRedrawOff&) = delete;
    TsRedrawOff& operator=(const TsRedrawOff&) = delete;

    // Drawing back now; the end of the scope does nothing more.
    void Restore();
    // This scope switched drawing off (false for a hidden window, one
    // without a handle, or one an enclosing scope holds).
    bool Holds() const { return FHeld; }
    // The control or owner given still lives (false when none was given).
    bool Alive() const { return FLife.Alive(); }

private:
    void Hold(bool Active);
    static bool HeldElsewhere(HWND Wnd);
    // What the window and its children have still to paint, kept before
    // drawing goes off; asked for again once it is back.
    void KeepPending();
    void GiveBackPending();

    // A window's part still to paint (client coordinates).
    struct TPending {
        HWND Wnd;
        GdiObject<HRGN> Rgn;
    };
    static BOOL CALLBACK KeepPendingOf(HWND Wnd, LPARAM Scope);
    // Keeps what Wnd waits for; false when no region could be made (and
    // bad_alloc when memory runs out).
    bool Keep(HWND Wnd);

    HWND FWnd = nullptr;
    TWinControl* FControl = nullptr;
    TLifeWatch FLife;
    bool FHeld = false;
    std::vector<TPending> FPending;
    // False once keeping failed (memory or regions ran short): FPending is
    // not all.
    bool FKeptAll = true;
    // The scopes holding a window now (for nesting).
    TsRedrawOff* FPrev = nullptr;
    TsRedrawOff* FNext = nullptr;
};
