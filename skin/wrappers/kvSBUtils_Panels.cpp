// Panels, dialog panels, nested dialog panes and the tab-control frame.
#include "skin/wrappers/kvSBUtils_Panels.h"

#include <commctrl.h>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// Half the difference between the window's width and its client width: the
// width of its non-client frame.
int FrameWidth(HWND Wnd)
{
    // Half the width difference is taken as the frame on each side: a window 104 pixels wide with
    // a 100-pixel client gives (104 - 100) / 2 = 2. Only widths are compared, so the same value
    // serves as the top and left frame as well.
    TRect w, c;
    ::GetWindowRect(Wnd, &w);
    ::GetClientRect(Wnd, &c);
    return (w.Width() - c.Width()) / 2;
}

// A client-area context (an erase) used in window coordinates, like the
// contexts of the non-client and print paints.
class TWindowOrigin {
public:
    // The viewport origin moves by -Frame, so a point drawn in window coordinates at (Frame,
    // Frame) lands on client pixel (0, 0). With a 2-pixel frame, the cache's pixel (2, 2) fills
    // the client's corner.
    TWindowOrigin(HDC DC, int Frame) : FSaved(DC)
    {
        ::OffsetViewportOrgEx(DC, -Frame, -Frame, nullptr);
    }

private:
    // Members are initialised before the constructor body runs, so this holds the context's state
    // from before the origin shift.
    SavedDC FSaved;
};

bool IsCreateOrDestroy(const TMessage& Message)
{
    // For WM_PARENTNOTIFY the low word of WParam names the child event; only a child's creation or
    // destruction counts here.
    return Message.WParamLo == WM_CREATE || Message.WParamLo == WM_DESTROY;
}

} // namespace

// ---------------------------------------------------------------------------
// TkvPanelWnd

UnicodeString TkvPanelWnd::SectionFor(TCustomPanel* Panel)
{
    // A lowered outer bevel over a raised inner one gives the etched GROUPBOX, and so does the
    // reverse pairing. Any outer bevel other than lowered or raised falls to the border: with a
    // border the panel is PANEL_LOW, without one it is CHECKBOX.
    switch (Panel->BevelOuter()) {
    case bvLowered:
        return Panel->BevelInner() == bvRaised ? L"GROUPBOX" : L"PANEL_LOW";
    case bvRaised:
        return Panel->BevelInner() == bvLowered ? L"GROUPBOX" : L"PANEL";
    default:
        return Panel->BorderStyle() != bsNone ? L"PANEL_LOW" : L"CHECKBOX";
    }
}

void TkvPanelWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                         const UnicodeString& SkinSection, bool Repaint)
{
    auto* owner = ASkinData ? dynamic_cast<TCustomPanel*>(ASkinData->OwnerControl()) : nullptr;
    // The section is derived from the bevels only when the owner is a panel and the creator named
    // none. Otherwise the given name passes to the base unchanged, even when it is empty.
    const UnicodeString section = owner && SkinSection.empty() ? SectionFor(owner) : SkinSection;
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager, section, Repaint);
}

TCustomPanel* TkvPanelWnd::Panel() const
{
    return SkinData ? dynamic_cast<TCustomPanel*>(SkinData->OwnerControl()) : nullptr;
}

bool TkvPanelWnd::Serves() const
{
    TCustomPanel* p = Panel();
    // Only panels that accept child controls are served; for any other panel, DoPaint and
    // kvWndProc hand everything to the base wrapper.
    return p && p->ControlStyle().Contains(csAcceptsControls);
}

void TkvPanelWnd::WriteText(TRect R, TCanvas* Canvas)
{
    // Panel() is used without a null check, so callers must already have a panel.
    TCustomPanel* p = Panel();
    if (!p->ShowCaption())
        return;
    Canvas->Font()->Assign(p->Font());
    Canvas->Brush()->SetStyle(bsClear);
    const int th = Canvas->TextHeight(L"W");
    // The rectangle shrinks to one text line centred in R: with R 40 high and a text height of 16,
    // top moves down 12 and bottom sits 16 below it.
    R.top += (R.Height() - th) / 2;
    R.bottom = R.top + th;
    const UnicodeString caption = p->Caption();
    kvWriteTextEx(Canvas, caption.c_str(), p->Enabled(), R, DT_CENTER | DT_VCENTER, SkinData, false);
}

void TkvPanelWnd::PrepareCache()
{
    TCustomPanel* p = Panel();
    ::InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBmp();
    const TCacheInfo ci = GetParentCache(SkinData);
    // The panel's whole rectangle is painted over the parent's cached pixels at the panel's
    // position in its parent, so the section blends with what lies behind.
    PaintItem(SkinData, ci, false, 0, TRect(0, 0, p->Width(), p->Height()), TPoint(p->Left(), p->Top()), cache, false);
    const int bevels = (p->BevelInner() != bvNone ? 1 : 0) + (p->BevelOuter() != bvNone ? 1 : 0);
    TRect r = p->ClientRect();
    // Each present bevel adds BevelWidth, and the border adds BorderWidth: two bevels of width 1
    // with a border of 2 give an inset of 4 on every side.
    const int inset = p->BevelWidth() * bevels + p->BorderWidth();
    ::InflateRect(&r, -inset, -inset);
    WriteText(r, cache->Canvas());
    SkinData->BGChanged = false;
}

void TkvPanelWnd::KV_WMPaint(HDC Given)
{
    TCustomPanel* p = Panel();
    if (!p || p->IsDestroying())
        return;
    // Nothing is painted while the parent is still being created.
    if (p->Parent() && p->Parent()->ControlState().Contains(csCreating))
        return;
    TkvTargetDC dc(CtrlHandle, Given, true);
    SavedDC saved(dc);
    if (RecheckUpdating(SkinData))
        return;
    // This is read before HalfVisible is updated below. A paint that found the panel clipped
    // therefore makes the next paint rebuild the cache.
    const bool repaint = SkinData->HalfVisible || SkinData->BGChanged;
    const bool ifMoved = SkinData->RepaintIfMoved();
    if (ifMoved) {
        TRect clip;
        ::GetClipBox(dc, &clip);
        // The panel counts as half visible when the clip box differs from its size in either
        // dimension.
        SkinData->HalfVisible = clip.Width() != p->Width() || clip.Height() != p->Height();
    } else {
        SkinData->HalfVisible = false;
    }
    if (repaint)
        PrepareCache();
    const int b = FrameWidth(CtrlHandle);
    // The client area is copied from the cache, skipping a frame of b pixels. The graphic children
    // are then drawn over it at the same offset, and the children are told the parent has been
    // updated.
    CopyWinControlCache(p, SkinData, TRect(b, b, 0, 0), TRect(b, b, p->Width() - b, p->Height() - b), dc, true, b, b);
    PaintControls(dc, p, repaint && ifMoved, TPoint(b, b));
    SetParentUpdated(p);
}

void TkvPanelWnd::KV_WMNCPaint(HDC Given)
{
    InitCtrlData(this);
    TkvTargetDC dc(CtrlHandle, Given, true);
    // The frame is copied from a cache that is up to date.
    if (SkinData->BGChanged || !SkinData->CacheBmp() || SkinData->CacheBmp()->Empty())
        PrepareCache();
    const int b = FrameWidth(CtrlHandle);
    if (b > 0)
        BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, b);
}

void TkvPanelWnd::Command(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
    case SMC_SKIN_REFRESH: {
        // Child controls hear of the skin change only if this wrapper is still alive after the
        // base has handled the message.
        if (Survives([&] { TkvMainWnd::kvWndProc(Message); }))
            KorvexBroadCastCheck(SkinData->OwnerControl(), CtrlHandle, Message);
        return;
    }
    case SMC_SKIN_REMOVE:
        SkinData->SkinIndex = -1;
        // The message still falls through to the base wrapper after the skin index is cleared.
        GiveOpaqueBack(true);
        break;
    case SMC_PARENT_UPDATED:
        SkinData->SetUpdating(false);
        ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
        return;
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return;
    case SMC_PREPARE_CACHE:
        // This is swallowed, since the cache is rebuilt during the paint itself.
        return;
    case SMC_GET_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return;
    }
    TkvMainWnd::kvWndProc(Message);
}

bool TkvPanelWnd::SkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETTEXT:
        // A hidden window takes the new text through the normal message path; a visible one sets
        // it quietly and is then repainted from a fresh cache.
        if (!::IsWindowVisible(CtrlHandle))
            return false;
        if (QuietRoot(this, Message))
            RepaintNow(this);
        return true;
    case WM_UPDATEUISTATE:
        Message.Result = 1;
        return true;
    case WM_NCPAINT:
        KV_WMNCPaint(nullptr);
        Message.Result = 0;
        return true;
    case WM_PARENTNOTIFY:
        if (!IsCreateOrDestroy(Message))
            return false;
        {
            // A new child is added to the adapter only after the base has handled the notification
            // and the wrapper has survived.
            if (Survives([&] { TkvMainWnd::kvWndProc(Message); }) && Message.WParamLo == WM_CREATE)
                AddToAdapter(Panel());
        }
        return true;
    }
    return false;
}

bool TkvPanelWnd::DoPaint(TsPaintRequest& Request)
{
    if (!WrapperSkinned(this) || !Serves() || !SkinData->Skinned())
        return TkvMainWnd::DoPaint(Request);
    const HDC dc = Request.DC();
    if (Request.Paint()) {
        // Painted in the erase that BeginPaint asks for.
        ::InvalidateRect(CtrlHandle, nullptr, TRUE);
        TkvPaintScope paint(CtrlHandle, nullptr);
    } else if (Request.Erase()) {
        // The erase context is a client-area context, shifted here to window coordinates so that
        // KV_WMPaint can use the same offsets as the print and frame paints.
        TWindowOrigin origin(dc, FrameWidth(CtrlHandle));
        KV_WMPaint(dc);
        // A result of 1 tells the system that the background has been erased.
        Request.Message.Result = 1;
    } else if (Request.Print()) {
        KV_WMPaint(dc);
        KV_WMNCPaint(dc);
    } else {
        return TkvMainWnd::DoPaint(Request);
    }
    return true;
}

void TkvPanelWnd::kvWndProc(TMessage& Message)
{
    if (!WrapperSkinned(this) || !Serves()) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD) {
        Command(Message);
        return;
    }
    if (SkinData->Skinned() && SkinnedMessage(Message))
        return;
    if (Survives([&] { TkvMainWnd::kvWndProc(Message); }) && Message.Msg == WM_WINDOWPOSCHANGING)
        ::SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
}

// ---------------------------------------------------------------------------
// TkvDlgPanelWnd

void TkvDlgPanelWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                            const UnicodeString& SkinSection, bool Repaint)
{
    (void)SkinSection;
    // The class-library panel is found through its window handle. Only an exact TPanel counts as
    // plain; any subclass of TPanel gets GROUPBOX.
    Panel = dynamic_cast<TCustomPanel*>(FindControlByHandle(AHandle, Application));
    const bool plainPanel = Panel && typeid(*Panel) == typeid(TPanel);
    const UnicodeString section = plainPanel ? L"CHECKBOX" : L"GROUPBOX";
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager, section, Repaint);
    // The section is set again if the base Create ended up with a different one.
    if (SkinData->SkinSection() != section)
        SkinData->SetSkinSection(section);
    if (plainPanel)
        TakeGlobalColor();
}

TColor TkvDlgPanelWnd::GlobalColor() const
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    // Without a skin manager, the button-face colour stands in for the global colour.
    return m ? m->GetGlobalColor() : clBtnFace;
}

void TkvDlgPanelWnd::TakeGlobalColor()
{
    if (Panel && !Panel->IsDestroying() && Panel->Color() != GlobalColor())
        Panel->SetColor(GlobalColor());
}

void TkvDlgPanelWnd::SaveStdParams()
{
    if (Panel)
        StdColor = Panel->Color();
}

void TkvDlgPanelWnd::RestoreStdParams()
{
    // The panel's own colour comes back with the window.
    if (Panel && StdColor != clNone && !Panel->IsDestroying())
        Panel->SetColor(StdColor);
}

void TkvDlgPanelWnd::SetSkinParams()
{
    TkvMainWnd::SetSkinParams();
    TakeGlobalColor();
}

void TkvDlgPanelWnd::PrepareCache()
{
    InitCtrlData(this);
    ::InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBmp();
    if (cache->Width() != WndSize.cx || cache->Height() != WndSize.cy)
        cache->SetSize(WndSize.cx, WndSize.cy);
    // The cache covers the whole window and is painted over the parent's cached background at the
    // window's position.
    PaintItem(SkinData, GetParentCacheHwnd(CtrlHandle), false, 0, TRect(0, 0, WndSize.cx, WndSize.cy), WndPos, cache,
              false);
    SkinData->BGChanged = false;
}

void TkvDlgPanelWnd::KV_WMPaint(HDC Given)
{
    if (!SkinData->Skinned())
        return;
    TkvTargetDC dc(CtrlHandle, Given, true);
    SavedDC saved(dc);
    if (RecheckUpdating(SkinData))
        return;
    // The cache is rebuilt on every paint, whatever BGChanged says. The copy then skips the frame:
    // a window of 100×60 with b = 2 copies 96×56 starting at (2, 2).
    PrepareCache();
    const int b = FrameWidth(CtrlHandle);
    ::BitBlt(dc, b, b, WndSize.cx - 2 * b, WndSize.cy - 2 * b, SkinData->CacheBmp()->Canvas()->Handle(), b, b, SRCCOPY);
}

void TkvDlgPanelWnd::KV_WMNCPaint(HDC Given)
{
    InitCtrlData(this);
    // The copied band also covers the 6-pixel margin: with a 2-pixel frame, 8 pixels on each side
    // come from the cache.
    const int b = FrameWidth(CtrlHandle) + 6;
    TkvTargetDC dc(CtrlHandle, Given, true);
    SkinData->BGChanged = true;
    PrepareCache();
    BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, b);
}

void TkvDlgPanelWnd::EraseBkgnd(TMessage& Message)
{
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    InitCtrlData(this);
    {
        const int frame = FrameWidth(CtrlHandle);
        // The clip is set while the context still uses window coordinates. Clip regions are kept
        // in device terms, so the clip stays after the origin goes back, and the margin is
        // measured from the window's outer edge.
        TWindowOrigin origin(dc, frame);
        KV_WMPaint(dc);
        // The panel paints its own content inside the 6-pixel margin.
        ::IntersectClipRect(dc, 6, 6, WndSize.cx - 6, WndSize.cy - 6);
        ::OffsetViewportOrgEx(dc, frame, frame, nullptr);
        // The previous procedure gets WM_PAINT with the erase context in WParam, so the panel
        // draws its own content into that context, clipped inside the margin.
        if (!Survives([&] { CallPrevWndProc(CtrlHandle, WM_PAINT, Message.WParam, Message.LParam); }))
            return;
    }
    // The result is set only if the wrapper survived the panel's own paint.
    Message.Result = 1;
}

bool TkvDlgPanelWnd::DoPaint(TsPaintRequest& Request)
{
    if (!WrapperSkinned(this))
        return TkvMainWnd::DoPaint(Request);
    if (Request.Paint()) {
        // Painted in the erase.
        TakeGlobalColor();
        TkvPaintScope paint(CtrlHandle, nullptr);
    } else if (Request.Erase()) {
        EraseBkgnd(Request.Message);
    } else if (Request.Print()) {
        KV_WMPaint(Request.DC());
        KV_WMNCPaint(Request.DC());
    } else {
        return TkvMainWnd::DoPaint(Request);
    }
    return true;
}

void TkvDlgPanelWnd::kvWndProc(TMessage& Message)
{
    if (!WrapperSkinned(this)) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_SKIN_SET)
        KorvexBroadCastCheck(SkinData->OwnerControl(), CtrlHandle, Message);
    switch (Message.Msg) {
    case WM_SETTEXT:
        if (::IsWindowVisible(CtrlHandle))
            SkinData->BGChanged = true;
        break;
    case WM_NCPAINT:
        KV_WMNCPaint(nullptr);
        Message.Result = 1;
        return;
    case WM_UPDATEUISTATE:
        Message.Result = 1;
        return;
    case WM_PARENTNOTIFY:
        if (IsCreateOrDestroy(Message)) {
            if (!Survives([&] { TkvMainWnd::kvWndProc(Message); }))
                return;
            TakeGlobalColor();
            if (Message.WParamLo == WM_CREATE && Panel)
                AddToAdapter(Panel);
            return;
        }
        break;
    case WM_THEMECHANGED:
        // On a theme change the panel goes back to the button-face colour before the base handles
        // the message.
        if (Panel && Panel->Color() != clBtnFace)
            Panel->SetColor(clBtnFace);
        break;
    }
    TkvMainWnd::kvWndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvTransPanelWnd

void TkvTransPanelWnd::KV_WMPaint(HDC Given)
{
    ::GetWindowRect(CtrlHandle, &WndRect);
    // The size is read from the window rectangle here, not through InitCtrlData.
    WndSize = {WndRect.Width(), WndRect.Height()};
    TkvTargetDC dc(CtrlHandle, Given, true);
    SkinData->BGChanged = true;
    // The cache is built by whichever handler answers SMC_PREPARE_CACHE sent to this same window.
    // If the wrapper is gone, or no cache exists afterwards, nothing is drawn.
    if (!Survives([&] { SendAMessage(CtrlHandle, SMC_PREPARE_CACHE, 0); }) || !SkinData->CacheBmp())
        return;
    CopyHwndCache(CtrlHandle, SkinData, TRect(0, 0, 0, 0), TRect(0, 0, WndSize.cx, WndSize.cy), dc, false);
}

bool TkvTransPanelWnd::DoPaint(TsPaintRequest& Request)
{
    if (!WrapperSkinned(this))
        return TkvMainWnd::DoPaint(Request);
    if (Request.Erase()) {
        KV_WMPaint(nullptr); // the whole window, frame included
        Request.Message.Result = 1;
    } else if (Request.Print()) {
        KV_WMPaint(Request.DC());
    } else {
        return TkvMainWnd::DoPaint(Request);
    }
    return true;
}

void TkvTransPanelWnd::kvWndProc(TMessage& Message)
{
    // The frame is not painted separately; the erase already covers the whole window.
    if (WrapperSkinned(this) && Message.Msg == WM_NCPAINT)
        return;
    TkvMainWnd::kvWndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvTabWnd

TRect TkvTabWnd::DisplayRect() const
{
    TRect r;
    ::GetClientRect(CtrlHandle, &r);
    ::SendMessageW(CtrlHandle, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&r));
    r.top += 2;
    return r;
}

void TkvTabWnd::PrepareCache()
{
    InitCtrlData(this);
    ::InitCacheBmp(SkinData);
    SkinData->CacheBmp()->SetSize(WndSize.cx, WndSize.cy);
    // The bands copied into the frame show the section, not an empty bitmap.
    SkinData->BGChanged = true;
    ::PrepareCache(SkinData, CtrlHandle, DlgMode);
}

void TkvTabWnd::KV_WMPaint(HDC Given)
{
    // Nothing is drawn into the client here. The scope validates the update region, and the cache
    // is refreshed only for a visible window or a given context.
    TkvPaintScope paint(CtrlHandle, Given);
    if (::IsWindowVisible(CtrlHandle) || Given)
        PrepareCache();
}

void TkvTabWnd::KV_WMNCPaint(HDC Given)
{
    if (RecheckUpdating(SkinData))
        return;
    if (!SkinData->CacheBmp() || SkinData->CacheBmp()->Empty())
        PrepareCache();
    const TRect d = DisplayRect();
    TkvTargetDC dc(CtrlHandle, Given, true);
    HDC cache = SkinData->CacheBmp()->Canvas()->Handle();
    ::BitBlt(dc, 0, 0, WndSize.cx, d.top, cache, 0, 0, SRCCOPY);
    ::BitBlt(dc, 0, d.top, d.left, WndSize.cy - d.top, cache, 0, d.top, SRCCOPY);
}

bool TkvTabWnd::DoPaint(TsPaintRequest& Request)
{
    if (!WrapperSkinned(this) || Request.PrintClient())
        return TkvMainWnd::DoPaint(Request);
    // Erasing is swallowed, so the background is left untouched.
    if (Request.Erase())
        return true;
    KV_WMPaint(Request.DC());
    // A printed frame shows the bands its non-client paint copies.
    if (Request.Print() && Request.DC() && (Request.Message.LParam & PRF_NONCLIENT)) {
        InitCtrlData(this);
        KV_WMNCPaint(Request.DC());
    }
    return true;
}

void TkvTabWnd::kvWndProc(TMessage& Message)
{
    if (WrapperSkinned(this))
        switch (Message.Msg) {
        case WM_NCPAINT:
            // Outside dialog mode the frame is left to the base wrapper.
            if (!DlgMode)
                break;
            InitCtrlData(this);
            KV_WMNCPaint(nullptr);
            return;
        }
    TkvMainWnd::kvWndProc(Message);
}
