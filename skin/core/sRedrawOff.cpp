#include "skin/core/sRedrawOff.h"

namespace {
// The scopes holding a window now, newest first.
TsRedrawOff* Holding = nullptr;

HWND HandleOf(TWinControl* Control) { return Control && Control->HandleAllocated() ? Control->Handle() : nullptr; }

// Whether any window of this thread waits to be painted: one look at the
// queue, where asking each window is a look per window (under Wine each a
// round trip to the server).  The look takes the queue's note of a paint
// new since the last one, which the message loop's wait (WaitMessage) wakes
// on; a note taken while the paint still waits is given back as a posted
// message, so that the loop never sleeps with a paint waiting.
bool PaintWaits()
{
    const DWORD status = ::GetQueueStatus(QS_PAINT);
    const bool waits = (LOWORD(status) & QS_PAINT) != 0;
    if (waits && (HIWORD(status) & QS_PAINT))
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
    return waits;
}
} // namespace

BOOL CALLBACK TsRedrawOff::KeepPendingOf(HWND Wnd, LPARAM Scope)
{
    // Called by the system's child enumeration: nothing may unwind through
    // its frames.  Short of memory, the scope stops keeping and asks for
    // the whole of its window and children again at the end instead.
    auto* scope = reinterpret_cast<TsRedrawOff*>(Scope);
    try {
        if (scope->Keep(Wnd))
            return TRUE;
    } catch (...) {
    }
    scope->FKeptAll = false;
    scope->FPending.clear();
    return FALSE;
}

bool TsRedrawOff::Keep(HWND Wnd)
{
    // Most windows have nothing waiting: a region only for those that do.
    // GetUpdateRect looks at the client area; under Wine a window whose
    // frame alone waits answers too (with an empty rectangle), so it is
    // kept and its frame given back with the rest.
    if (!::GetUpdateRect(Wnd, nullptr, FALSE))
        return true;
    GdiObject<HRGN> rgn(::CreateRectRgn(0, 0, 0, 0));
    if (!rgn)
        return false;
    if (::GetUpdateRgn(Wnd, rgn.Get(), FALSE) != ERROR)
        FPending.push_back(TPending{Wnd, std::move(rgn)});
    return true;
}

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
    // Kept first: linked into the list only once nothing can throw.
    KeepPending();
    FHeld = true;
    FNext = Holding;
    if (FNext)
        FNext->FPrev = this;
    Holding = this;
    ::SendMessageW(FWnd, WM_SETREDRAW, 0, 0);
}

void TsRedrawOff::KeepPending()
{
    // Most scopes find nothing waiting anywhere (a focus change on a
    // settled form): nothing to keep, and no window to ask.
    if (!PaintWaits())
        return;
    if (KeepPendingOf(FWnd, LPARAM(this)))
        ::EnumChildWindows(FWnd, KeepPendingOf, LPARAM(this));
}

void TsRedrawOff::GiveBackPending()
{
    if (!FKeptAll) {
        // Not all was kept: the whole of every window asked for again, so
        // that nothing that waited is lost.
        FKeptAll = true;
        ::RedrawWindow(FWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    std::vector<TPending> pending = std::move(FPending);
    FPending.clear();
    for (TPending& p : pending) {
        // A child freed meanwhile has nothing to paint.
        if (!::IsWindow(p.Wnd))
            continue;
        // The frame was validated with the rest: what asked for the client
        // area (a show, a size) asked for it too.  A frame is a ring around
        // the client area in client coordinates; mirrored, the whole window.
        RECT w{}, c{};
        ::GetWindowRect(p.Wnd, &w);
        ::GetClientRect(p.Wnd, &c);
        POINT origin{0, 0};
        ::ClientToScreen(p.Wnd, &origin);
        ::OffsetRect(&w, -origin.x, -origin.y);
        HRGN rgn = p.Rgn.Get();
        if (::GetWindowLongW(p.Wnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) {
            rgn = nullptr;
        } else if (!::EqualRect(&w, &c)) {
            GdiObject<HRGN> ring(::CreateRectRgnIndirect(&w)), client(::CreateRectRgnIndirect(&c));
            if (ring && client && ::CombineRgn(ring.Get(), ring.Get(), client.Get(), RGN_DIFF) != ERROR)
                ::CombineRgn(rgn, rgn, ring.Get(), RGN_OR);
        }
        ::RedrawWindow(p.Wnd, nullptr, rgn, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_NOCHILDREN);
    }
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
    if (FControl && (!FLife.Alive() || HandleOf(FControl) != FWnd)) {
        FPending.clear();
        return;
    }
    if (!::IsWindow(FWnd)) {
        FPending.clear();
        return;
    }
    ::SendMessageW(FWnd, WM_SETREDRAW, 1, 0);
    // A control its handler hid goes on hiding (the class library shows it
    // again with its Visible).
    if (FControl && FLife.Alive() && !FControl->Visible() && !FControl->ComponentState().Contains(csDesigning) &&
        (::GetWindowLongW(FWnd, GWL_STYLE) & WS_VISIBLE))
        ::ShowWindow(FWnd, SW_HIDE);
    GiveBackPending();
}
