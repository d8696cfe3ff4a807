// What the painting wrappers of simple controls share.
#include "skin/wrappers/kvSBUtils_Paint.h"

#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"

bool WrapperSkinned(const TkvMainWnd* Wnd, bool NeedSection)
{
    TsSkinManager* m = Wnd && Wnd->CommonData() ? Wnd->CommonData()->GetSkinManager() : nullptr;
    return m && m->Active() && (!NeedSection || m->IsValidSkinIndex(Wnd->CommonData()->SkinIndex));
}

void AssignWndFont(TCanvas* Canvas, HWND Wnd)
{
    auto font = reinterpret_cast<HFONT>(::SendMessageW(Wnd, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    LOGFONTW lf{};
    if (::GetObjectW(font, sizeof(lf), &lf) != sizeof(lf))
        return;
    // The shared handle of the same attributes, not the window's own: the
    // window may delete its font while the canvas still holds it, and every
    // wrapped window of one font shares one handle.
    TFont* f = Canvas->Font();
    const HFONT held = f->HandleAllocated() ? f->Handle() : nullptr;
    try {
        f->SetLogFont(lf);
    } catch (const EOutOfResources&) {
        // The canvas keeps the font it has.
    }
    // The text writers draw inside a saved state of the context and restore
    // it, its text colour too, behind the canvas's back; a font that stays
    // the same tells the canvas nothing, so its colour is put back here (as
    // selecting a new font put it back before fonts were shared).
    if (f->HandleAllocated() && f->Handle() == held)
        ::SetTextColor(Canvas->Handle(), COLORREF(ColorToRGB(f->Color())));
}

void AssignControlFont(TCanvas* Canvas, TsCommonData* SkinData, HWND Wnd)
{
    if (SkinData && SkinData->OwnerControl())
        Canvas->Font()->Assign(SkinData->OwnerControl()->Font());
    else
        AssignWndFont(Canvas, Wnd);
}

// ---------------------------------------------------------------------------
TkvTargetDC::TkvTargetDC(HWND Wnd, HDC Given, bool Frame) : FWnd(Wnd), FDC(Given), FOwn(!Given)
{
    if (FOwn)
        FDC = Frame ? ::GetWindowDC(Wnd) : ::GetDC(Wnd);
}

TkvTargetDC::~TkvTargetDC()
{
    if (FOwn && FDC)
        ::ReleaseDC(FWnd, FDC);
}

TkvPaintScope::TkvPaintScope(HWND Wnd, HDC Given) : FWnd(Wnd), FDC(Given)
{
    if (!Given && Wnd) {
        FDC = ::BeginPaint(Wnd, &FPS);
        FBegun = FDC != nullptr;
    }
}

TkvPaintScope::~TkvPaintScope()
{
    if (FBegun)
        ::EndPaint(FWnd, &FPS);
}

// ---------------------------------------------------------------------------
void ApplyDisabledBlend(TBitmap* Cache, const TCacheInfo& CI, const TPoint& Pos)
{
    if (!Cache || Cache->Empty())
        return;
    if (CI.Ready && CI.Bmp) {
        const int x = Pos.x + CI.X, y = Pos.y + CI.Y;
        // No key colour: every pixel is mixed.
        TsColor noKey;
        noKey.C = clFuchsia;
        noKey.A = 0xFF;
        BlendTransRectangle(Cache, 0, 0, CI.Bmp, TRect(x, y, x + Cache->Width() - 1, y + Cache->Height() - 1), 0.4,
                            noKey);
        return;
    }
    TsColor fill;
    fill.C = ColorToRGB(CI.FillColor);
    BlendTransBitmap(Cache, 0.4, fill, sFuchsia);
}

bool RecheckUpdating(TsCommonData* SkinData)
{
    SkinData->SetUpdating(SkinData->GetUpdating());
    return SkinData->IsUpdating();
}

// ---------------------------------------------------------------------------
bool QuietRoot(TkvMainWnd* Wnd, TMessage& Message)
{
    bool alive;
    {
        TsRedrawOff off(Wnd, Wnd->Handle());
        if (off.Alive())
            Wnd->TkvMainWnd::kvWndProc(Message);
        alive = off.Alive();
    }
    return alive && !Wnd->IsDestroyed();
}

void RepaintNow(TkvMainWnd* Wnd)
{
    if (Wnd->CommonData())
        Wnd->CommonData()->BGChanged = true;
    Wnd->PaintNow();
}

void RedrawWnd(HWND Wnd)
{
    ::RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool CursorInside(HWND Wnd)
{
    TRect r;
    ::GetWindowRect(Wnd, &r);
    const TPoint p = kvMousePos();
    return ::PtInRect(&r, p) != 0;
}

void TrackActiveControl(HWND Wnd)
{
    TsSkinManager* m = DefaultManager;
    if (!m || m->ComponentState().Contains(csDesigning) || !::IsWindowEnabled(Wnd))
        return;
    const bool inside = CursorInside(Wnd);
    if (inside && m->ActiveControl() != Wnd)
        m->SetActiveControl(Wnd);
    else if (!inside && m->ActiveControl() == Wnd)
        m->SetActiveControl(nullptr);
}

HBRUSH KeptBrush(GdiHandleRef& Brush, TColor& Kept, TColor Want)
{
    if (!Brush || Kept != Want) {
        const LOGBRUSH lb{BS_SOLID, COLORREF(ColorToRGB(Want)), 0};
        Brush = GdiHandleRef::Brush(lb);
        Kept = Want;
    }
    return static_cast<HBRUSH>(Brush.Get());
}
