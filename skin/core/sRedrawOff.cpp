#include "skin/core/sRedrawOff.h"

namespace {
// The scopes holding a window now, newest first.
TsRedrawOff* Holding = nullptr;

HWND HandleOf(TWinControl* Control) { return Control && Control->HandleAllocated() ? Control->Handle() : nullptr; }
} // namespace

TsRedrawOff::TsRedrawOff(HWND Wnd, bool Active) : FWnd(Wnd), FLife(nullptr) { Hold(Active); }

TsRedrawOff::TsRedrawOff(TWinControl* Control, bool Active)
    : FWnd(HandleOf(Control)), FControl(Control), FLife(Control)
{
    Hold(Active);
}

TsRedrawOff::TsRedrawOff(const TObject* Owner, HWND Wnd, bool Active) : FWnd(Wnd), FLife(Owner) { Hold(Active); }

TsRedrawOff::~TsRedrawOff() { Restore(); }

bool TsRedrawOff::HeldElsewhere(HWND Wnd)
{
    for (TsRedrawOff* s = Holding; s; s = s->FNext)
        if (s->FWnd == Wnd)
            return true;
    return false;
}

void TsRedrawOff::Hold(bool Active)
{
    // Drawing switched on again sets WS_VISIBLE: a hidden window keeps out.
    if (!Active || !FWnd || !(::GetWindowLongW(FWnd, GWL_STYLE) & WS_VISIBLE) || HeldElsewhere(FWnd))
        return;
    FHeld = true;
    FNext = Holding;
    if (FNext)
        FNext->FPrev = this;
    Holding = this;
    ::SendMessageW(FWnd, WM_SETREDRAW, 0, 0);
}

void TsRedrawOff::Restore()
{
    if (!FHeld)
        return;
    FHeld = false;
    if (FPrev)
        FPrev->FNext = FNext;
    else
        Holding = FNext;
    if (FNext)
        FNext->FPrev = FPrev;
    FPrev = FNext = nullptr;
    // A freed control took its window with it; one made again draws anyway.
    if (FControl && (!FLife.Alive() || HandleOf(FControl) != FWnd))
        return;
    if (!::IsWindow(FWnd))
        return;
    ::SendMessageW(FWnd, WM_SETREDRAW, 1, 0);
    // A control its handler hid goes on hiding (the class library shows it
    // again with its Visible).
    if (FControl && FLife.Alive() && !FControl->Visible() && !FControl->ComponentState().Contains(csDesigning) &&
        (::GetWindowLongW(FWnd, GWL_STYLE) & WS_VISIBLE))
        ::ShowWindow(FWnd, SW_HIDE);
}
