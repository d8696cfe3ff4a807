// The skinned tab control.
#include "skin/controls/sTabControl.h"

#include <commctrl.h>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

// FCommonData is created along with the control and marked with this control's class code, so the
// skin data exists before any message reaches WndProc.
TsTabControl::TsTabControl(TComponent* AOwner) : TTabControl(AOwner), FCommonData(new TsCommonData(this, true))
{
    FCommonData->COC = COC_TsTabControl;
}

TsTabControl::~TsTabControl()
{
    // The skin data goes before the arrow-button wrapper is freed.
    FCommonData.reset();
    FreeUpDown();
}

void TsTabControl::AfterConstruction()
{
    // AfterConstruction and Loaded do the same two steps. While the control is being streamed,
    // CheckTabUpDown returns at once, so Loaded does that part again once loading ends.
    TTabControl::AfterConstruction();
    FFrame.Loaded();
    CheckTabUpDown();
}

void TsTabControl::Loaded()
{
    TTabControl::Loaded();
    FFrame.Loaded();
    CheckTabUpDown();
}

bool TsTabControl::Reading() const
{
    // Both flags count, so the whole streaming and loading phase reads as "reading".
    const TComponentState s = ComponentState();
    return s.Contains(csReading) || s.Contains(csLoading);
}

void TsTabControl::CheckTabUpDown()
{
    // Every caller may call this freely. It does nothing while streaming, while the window is
    // being created, before the handle exists, or when the control is not skinned.
    if (Reading() || ControlState().Contains(csCreating) || !HandleAllocated() || !FCommonData->Skinned())
        return;
    CheckUpDown();
}

// ---------------------------------------------------------------------------
// Geometry.

TkvTabLayout TsTabControl::Layout()
{
    // A fresh layout is built on every call: the painter's base layout, overwritten with the
    // control's current size, tab position, style and selected tab.
    TkvTabLayout l = TkvTabPainter::Layout();
    l.Size = TSize(Width(), Height());
    l.Position = TabPosition();
    l.Style = Style();
    l.Active = TabIndex();
    // A selected index past the last tab (for example TabIndex 5 with 3 tabs) becomes -1, so no
    // tab is drawn as selected. A negative TabIndex is kept as it is.
    if (l.Active >= l.Count())
        l.Active = -1;
    return l;
}

TRect TsTabControl::GetClRect()
{
    // Each geometry query below builds its own layout, so several lookups in a row rebuild it each
    // time.
    return Layout().Client;
}

TRect TsTabControl::PageRect()
{
    return Layout().PageRect();
}

TRect TsTabControl::TabsRect()
{
    return Layout().TabsRect();
}

int TsTabControl::TabRow(int TabIndex)
{
    return Layout().TabRow(TabIndex);
}

TRect TsTabControl::SkinTabRect(int Index, bool Active)
{
    return Layout().SkinTabRect(Index, Active);
}

int TsTabControl::GetTabUnderMouse(const TPoint& P)
{
    return Layout().TabAt(P);
}

// ---------------------------------------------------------------------------
// Painting.

void TsTabControl::AssignTabFont(TCanvas* Canvas)
{
    Canvas->Font()->Assign(Font());
}

TSize TsTabControl::IconSize()
{
    return Images() ? TSize(Images()->Width(), Images()->Height()) : TSize(0, 0);
}

bool TsTabControl::DrawTabImage(TCanvas* Canvas, int X, int Y, int Image, bool SideTab)
{
    if (!Images())
        return false;
    // The images of top and bottom tabs keep their colours; those of side
    // tabs are greyed with the control.
    Images()->Draw(Canvas, X, Y, Image, !SideTab || Enabled());
    // True tells the painter the image has been drawn.
    return true;
}

bool TsTabControl::OwnerDrawTab(TBitmap* Bmp, int Index, int, const TRect&)
{
    // Returning false lets the painter draw the tab's content itself.
    if (!OwnerDraw() || !OnDrawTab)
        return false;
    const bool active = Index == TabIndex();
    TRect r = SkinTabRect(Index, active);
    // The cache bitmap uses control coordinates. Any other bitmap holds only the tab, so the
    // rectangle is moved to its origin. For example, (40,2,100,24) becomes (0,0,60,22), and the
    // inset below gives (3,3,57,19).
    if (Bmp != FCommonData->CacheBmp())
        ::OffsetRect(&r, -r.left, -r.top);
    ::InflateRect(&r, -3, -3);
    // While OnDrawTab runs, the control's canvas draws on the bitmap's DC, so the handler paints
    // over the skinned tab background.
    TCanvasPaintScope scope(dynamic_cast<TControlCanvas*>(Canvas()), Bmp->Canvas()->Handle());
    OnDrawTab(this, Index, r, active);
    return true;
}

void TsTabControl::CopyCache(HDC DC)
{
    // The whole control area of the cache goes to DC.
    CopyWinControlCache(this, FCommonData.get(), TRect(0, 0, 0, 0), TRect(0, 0, Width(), Height()), DC, false, 0, 0);
}

void TsTabControl::AfterPaint(HDC DC, const TkvTabLayout&, bool)
{
    // Child controls are painted over the finished tabs, after the parent is marked as updated.
    SetParentUpdated(this);
    ::PaintControls(DC, this, true, TPoint(0, 0));
}

void TsTabControl::KV_WMPaint(HDC DC)
{
    PaintControl(DC);
}

void TsTabControl::RepaintTab(int i, int State, HDC TabDC)
{
    const TkvTabLayout l = Layout();
    // The index is checked against the fresh layout's tab count. A stale CurItem beyond the tabs
    // is ignored.
    if (i < 0 || i >= l.Count() || !HandleAllocated())
        return;
    // Outside a paint: the window's pending update region stays as it is.
    TkvTargetDC dc(Handle(), TabDC);
    // With a DC the tab is drawn into it. Otherwise the painter draws straight into the window.
    if (TabDC)
        DrawSkinTab(l, i, State, dc);
    else
        DrawTabInPlace(l, i, State, dc);
}

// ---------------------------------------------------------------------------
// The window procedure.

bool TsTabControl::SkinCommandBefore(TMessage& Message)
{
    // On a skin change the children get the command before this control handles it.
    if (Message.WParamHi == SMC_SKIN_SET)
        KorvexBroadCast(this, Message);
    return true;
}

bool TsTabControl::SkinCommandAfter(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_REMOVE:
        // The up-down wrapper is checked, then freed. The whole window, children and frame
        // included, is redrawn before children and the class library see the removal.
        CheckTabUpDown();
        FreeUpDown();
        if (HandleAllocated())
            ::RedrawWindow(Handle(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        return ForeignSkinCommand(Message);
    case SMC_SKIN_REFRESH:
        // Client and non-client parts are repainted and the arrows rechecked before the children
        // are refreshed.
        Repaint();
        Perform(WM_NCPAINT);
        CheckTabUpDown();
        KorvexBroadCast(this, Message);
        break;
    }
    return true;
}

bool TsTabControl::ForeignSkinCommand(TMessage& Message)
{
    // Commands other than removal go to the common handler. Removal is passed to the children and
    // then to the class library.
    if (Message.WParamHi != SMC_SKIN_REMOVE)
        return CommonWndProc(Message, FCommonData.get());
    KorvexBroadCast(this, Message);
    TTabControl::WndProc(Message);
    return true;
}

bool TsTabControl::OwnCommand(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_PARENT_UPDATED:
        // Unless the control is skinned and waiting for its parent, the command falls through to
        // the common handler below.
        if (!FCommonData->Skinned() || !FCommonData->IsUpdating())
            break;
        FCommonData->SetUpdating(false);
        if (HandleAllocated())
            ::InvalidateRect(Handle(), nullptr, TRUE);
        return true;
    case SMC_GET_UPDATING:
        // The answer is 1 while updating, 0 otherwise.
        Message.Result = FCommonData->IsUpdating() ? 1 : 0;
        return true;
    case SMC_GET_BG_INFO:
        if (!FCommonData->Skinned())
            break;
        // When skinned the common handler answers and the message counts as handled. When not
        // skinned its own result is returned below.
        CommonWndProc(Message, FCommonData.get());
        return true;
    }
    return CommonWndProc(Message, FCommonData.get());
}

void TsTabControl::FocusChanged(const TMessage& Message)
{
    // Only controls that take focus show a focus state.
    if (!TabStop())
        return;
    // WM_SETFOCUS and CM_ENTER set the focused state. The kill-focus and exit messages clear it.
    FCommonData->SetFocused(Message.Msg == WM_SETFOCUS || Message.Msg == CM_ENTER);
    FCommonData->SetMouseAbove(false);
    // BGChanged makes the next paint rebuild the cache. It is cleared only once the repaint has
    // really run (not updating), so a postponed paint still rebuilds.
    FCommonData->BGChanged = true;
    if (Reading() || ControlState().Contains(csCreating))
        return;
    Repaint();
    Perform(WM_NCPAINT);
    if (!FCommonData->IsUpdating())
        FCommonData->BGChanged = false;
}

void TsTabControl::MouseMove(TMessage& Message)
{
    // Any active control the manager holds is cleared when the mouse moves over the tabs.
    if (DefaultManager)
        DefaultManager->SetActiveControl(nullptr);
    // Button styles follow the tab under the mouse even without HotTrack, but repaints below
    // happen only with HotTrack.
    const bool hot = HotTrack() || Style() != tsTabs;
    // The coordinates are read as signed shorts, so positions left of or above the client area
    // stay negative.
    const TPoint p(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
    const TRect tabs = TabsRect();
    // Outside the tab strip, any hot tab is restored to normal before the class library sees the
    // move.
    if (!hot || !::PtInRect(&tabs, p)) {
        if (CurItem != -1) {
            RepaintTab(CurItem, 0, nullptr);
            CurItem = -1;
        }
        TTabControl::WndProc(Message);
        return;
    }
    // The tab under the mouse is found from the message alone: no other
    // message is handled meanwhile.
    const int c = GetTabUnderMouse(p);
    if (c == CurItem) {
        TTabControl::WndProc(Message);
        return;
    }
    // The old hot tab is unpainted before the class library handles the move.
    if (CurItem != -1 && HotTrack())
        RepaintTab(CurItem, 0, nullptr);
    TTabControl::WndProc(Message);
    // The class library's handling may destroy the control, so nothing touches it afterwards.
    if (IsDestroying())
        return;
    CurItem = c;
    if (c != -1 && HotTrack()) {
        // The selected tab is never drawn hot. CurItem is then -1, so leaving it causes no
        // repaint. Example: hovering tab 2 while tab 1 is selected paints tab 2 hot; moving on to
        // tab 1 restores tab 2 and leaves CurItem at -1.
        if (c == TabIndex())
            CurItem = -1;
        else
            RepaintTab(c, 1, nullptr);
    }
}

void TsTabControl::MouseLeft(TMessage& Message)
{
    TTabControl::WndProc(Message);
    // The selected tab is not repainted, since it was never drawn hot.
    if (CurItem != -1 && CurItem != TabIndex())
        RepaintTab(CurItem, 0, nullptr);
    CurItem = -1;
}

bool TsTabControl::DoPaint(TsPaintRequest& Request)
{
    // Unskinned requests go to the frame's default handling.
    if (!Request.Skinned)
        return false;
    if (Request.Paint()) {
        if (Request.DC()) {
            KV_WMPaint(Request.DC());
        } else {
            // The whole picture comes with the erase that BeginPaint sends.
            if (!IsDestroying() && Parent())
                ::InvalidateRect(Handle(), nullptr, TRUE);
            TkvPaintScope paint(Handle(), nullptr);
        }
        return true;
    }
    if (Request.Erase()) {
        if (!Visible())
            return false;
        // The erase is answered without painting while an animation runs.
        if (!InAnimationProcess)
            KV_WMPaint(Request.DC());
        Request.Message.Result = 0;
        return true;
    }
    if (Request.Print()) {
        KV_WMPaint(Request.DC());
        return true;
    }
    return false;
}

bool TsTabControl::SkinnedMessage(TMessage& Message)
{
    // Returns true when the message is fully handled here, false to let it go on to the class
    // library.
    const bool designing = ComponentState().Contains(csDesigning);
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENTER:
    case CM_EXIT:
        FocusChanged(Message);
        return false;
    case WM_WINDOWPOSCHANGING:
        FCommonData->BGChanged = true;
        return false;
    case WM_NCPAINT:
        // The class library never paints the non-client area.
        return true;
    case WM_MOUSEWHEEL:
    case CM_VISIBLECHANGED:
        if (!Reading()) {
            FCommonData->BGChanged = true;
            Repaint();
            if (!FCommonData->IsUpdating())
                FCommonData->BGChanged = false;
        }
        return false;
    case CM_MOUSEENTER:
        // A focused control does not show the mouse-over state.
        if (!FCommonData->Focused() && !designing)
            FCommonData->SetMouseAbove(true);
        return false;
    case WM_MOUSEMOVE:
        if (designing)
            return false;
        // MouseMove passes the message to the class library itself, so it is reported as handled.
        MouseMove(Message);
        return true;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
        // Without HotTrack no tab was drawn hot, so the leave message goes on untouched.
        if (designing || !HotTrack())
            return false;
        MouseLeft(Message);
        return true;
    }
    return false;
}

void TsTabControl::AfterInherited(TMessage& Message)
{
    // Runs after the class library has handled the message, and only while the window exists.
    if (!HandleAllocated() || IsDestroying())
        return;
    switch (Message.Msg) {
    case WM_MOVE:
        if (!Reading())
            Repaint();
        break;
    case WM_SIZE:
        CheckTabUpDown();
        // A frame redraw is requested only when the control shrank in either direction (for
        // example 200x100 to 180x100), comparing with the size saved before the class library
        // handled WM_SIZE.
        if (Width() < FSizeBefore.cx || Height() < FSizeBefore.cy)
            ::RedrawWindow(Handle(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_FRAME);
        break;
    case TCM_SETCURSEL:
        ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        break;
    case CN_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
        // In button styles a selection change rebuilds the background and redraws with erase.
        if (hdr && hdr->code == UINT(TCN_SELCHANGE) && Style() != tsTabs) {
            FCommonData->BGChanged = true;
            ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        }
        break;
    }
    }
}

// A command reaches here after CommonWndProc ran in OwnCommand or
// ForeignSkinCommand; every other message gets it first.
void TsTabControl::NotSkinnedMessage(TMessage& Message)
{
    if (Message.Msg != SM_KORVEXCMD)
        CommonWndProc(Message, FCommonData.get());
    TTabControl::WndProc(Message);
}

bool TsTabControl::OwnSkinnedMessage(TMessage& Message)
{
    // The common handler sees every message except commands, which OwnCommand or
    // ForeignSkinCommand already passed to it.
    if (Message.Msg != SM_KORVEXCMD)
        CommonWndProc(Message, FCommonData.get());
    if (SkinnedMessage(Message))
        return true;
    // SkinnedMessage never handles WM_SIZE, so the size is always saved here for the comparison in
    // AfterInherited.
    if (Message.Msg == WM_SIZE)
        FSizeBefore = TSize(Width(), Height());
    return false;
}

// Messages go through the frame, which calls the host methods above in turn.
void TsTabControl::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

KV_BEGIN_PUBLISHED(TsTabControl, TTabControl)
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED
