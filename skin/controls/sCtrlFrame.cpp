// The frame every skinned control shares: window-procedure order, cache
// protocol, mouse, focus, fades and hints (contract in FRAME.md).
#include "skin/controls/sCtrlFrame.h"

#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sFade.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

// ---------------------------------------------------------------------------
// Hints.
void TsHintHold::Hold()
{
    // FHolding is set only when HoldBackHints returns true, so a second holder keeps false and its
    // Release does nothing.
    if (HoldBackHints())
        FHolding = true;
}

void TsHintHold::Release()
{
    if (!FHolding)
        return;
    FHolding = false;
    GiveBackHints();
}

void TsHintHold::ReleaseAny()
{
    // This clears the flag and gives the hints back even when this holder never took them.
    FHolding = false;
    GiveBackHints();
}

// ---------------------------------------------------------------------------
// Shared pieces.
TCacheInfo ControlBackground(TControl* Control, TsCommonData* SkinData, bool PleaseDraw)
{
    TkvBGInfo info;
    TWinControl* parent = Control->Parent();
    // Drawing is only requested when there is a cache bitmap to draw into.
    PleaseDraw = PleaseDraw && SkinData->CacheBmp();
    if (PleaseDraw) {
        // The control's whole area, at its place in the parent, drawn at
        // the cache's origin.
        info.PleaseDraw = true;
        info.DrawDC = SkinData->CacheBmp()->Canvas()->Handle();
        info.Offset = TPoint(Control->Left(), Control->Top());
        info.R = TRect(0, 0, Control->Width(), Control->Height());
    }
    // A control with no parent gets empty cache info, even when drawing was requested.
    if (!parent)
        return EmptyCI;
    const bool answered = GetBGInfo(&info, parent, PleaseDraw);
    // When the parent does not answer, or answers with a cache type but no bitmap, the parent
    // painted into the cache. For a control at (10,5) the info then points into its own cache at X
    // -10, Y -5.
    if (PleaseDraw && (!answered || (info.BgType == btCache && !info.Bmp))) {
        // The parent painted itself (or its picture) into the cache: the
        // cache is the background.
        TCacheInfo ci;
        ci.Bmp = SkinData->CacheBmp();
        ci.X = -Control->Left();
        ci.Y = -Control->Top();
        ci.Ready = true;
        return ci;
    }
    return BGInfoToCI(&info);
}

void PaintDisabledLook(TControl* Control, TsCommonData* SkinData, TsDisabledKind Kind)
{
    if (!SkinData->CacheBmp() || Kind.Empty())
        return;
    TCacheInfo ci = GetParentCache(SkinData);
    BmpDisabledKind(SkinData->CacheBmp(), Kind, Control->Parent(), ci, TPoint{Control->Left(), Control->Top()});
}

bool HalfVisibleChanged(TControl* Control, TsCommonData* SkinData)
{
    TWinControl* parent = Control->Parent();
    // A control that was half visible at the last check forces one rebuild, even if it is now
    // fully inside.
    bool rebuild = SkinData->HalfVisible;
    if (parent && parent->HandleAllocated() && GetBoolMsg(parent, SMC_GET_HALFVISIBLE))
        rebuild = true;
    if (parent) {
        const TRect pr = parent->ClientRect();
        const TRect b = Control->BoundsRect();
        // This is true when any edge leaves the parent's client rect. For example, with client
        // 0,0,100,50 and bounds 90,10,110,30, right 110 > 100 makes it half visible.
        SkinData->HalfVisible =
            !(b.left >= pr.left && b.top >= pr.top && b.right <= pr.right && b.bottom <= pr.bottom);
    }
    return rebuild;
}

// ---------------------------------------------------------------------------
// TsFrameHost

void TsFrameHost::SkinRefreshed()
{
    // No repaint is done while painting into kvPrintDC.
    if (!kvPrintDC)
        FrameControl()->Repaint();
}

bool TsFrameHost::SkinCommandAfter(TMessage& Message)
{
    // Every sub-command reports true, whether or not it is listed here.
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
        SkinSetAdapt();
        break;
    case SMC_SKIN_REMOVE:
        SkinRemovedAdapt();
        FrameControl()->Repaint();
        break;
    case SMC_SKIN_REFRESH:
        SkinRefreshed();
        break;
    }
    return true;
}

bool TsFrameHost::FrameSkinned()
{
    TsCommonData* d = FrameSkinData();
    return d && ControlIsReady(FrameControl()) && d->Skinned(true);
}

int TsFrameHost::PaintState()
{
    TsCommonData* d = FrameSkinData();
    // The default never answers 2 (pressed): only 1 while active, else 0.
    return d && ControlIsActive(d) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TsCtrlFrame
TsCtrlFrame::TsCtrlFrame(TsFrameHost& Host) : TsSkinFrame(Host), FCtrlHost(Host)
{
}

TsCtrlFrame::~TsCtrlFrame()
{
    StopFading(FadeTimer, nullptr);
}

void TsCtrlFrame::StopFade()
{
    StopFading(FadeTimer, Data());
}

void TsCtrlFrame::ChangePaint(bool Clicked, TkvAnimatEvent Event)
{
    TsCommonData* d = Data();
    if (!d)
        return;
    // The fade runs only where EventEnabled allows this event, given AnimatEvents and the
    // control's skin manager.
    DoChangePaint(FadeTimer, d, Clicked, EventEnabled(Event, AnimatEvents, d->GetSkinManager()), fdUp);
}

bool TsCtrlFrame::Ignored(TMessage& Message)
{
    // WM_KILLFOCUS is dropped only while the control is being destroyed and the host asks for it.
    return Message.Msg == WM_KILLFOCUS && Ctrl()->IsDestroying() && FCtrlHost.IgnoresKillFocusWhileDestroying();
}

bool TsCtrlFrame::SkinCommandBefore(TMessage& Message)
{
    // Skin removal during destruction is refused outright, before the base class sees it.
    if (Message.WParamHi == SMC_SKIN_REMOVE && Ctrl()->IsDestroying())
        return false;
    if (!TsSkinFrame::SkinCommandBefore(Message))
        return false;
    // The fade is stopped only once the base class has accepted the skin command.
    StopFade();
    return true;
}

bool TsCtrlFrame::Command(TMessage& Message)
{
    // Without skin data every sub-command is left unfinished (false).
    if (!Data())
        return false;
    switch (Message.WParamHi) {
    case SMC_STOP_FADING:
        StopFade();
        return true;
    case SMC_PREPARE_CACHE:
        FCtrlHost.PrepareCache();
        // Returning false lets the message go on after the cache is prepared, as it does after
        // FadeFrameArrived.
        return false;
    case SMC_FADE_FRAME:
        FCtrlHost.FadeFrameArrived();
        return false;
    }
    return TsSkinFrame::Command(Message);
}

void TsCtrlFrame::MoveRepaint()
{
    TsCommonData* d = Data();
    TsSkinManager* m = d->GetSkinManager();
    // This assumes Data() is set. It returns quietly when there is no manager or the skin index is
    // invalid.
    if (!m || !m->IsValidSkinIndex(d->SkinIndex))
        return;
    const TsGeneralData& g = m->gd[d->SkinIndex];
    // Only a transparent section, or a hot-transparent one while active, shows a different
    // background after a move, so only then is the cache rebuilt.
    if (g.Transparency > 0 || (g.HotTransparency > 0 && ControlIsActive(d))) {
        d->BGChanged = true;
        Ctrl()->Repaint();
    }
}

void TsCtrlFrame::MouseEnterLeave(TMessage& Message)
{
    TsCommonData* d = Data();
    if (!Ctrl()->Enabled() || Designing())
        return;
    if (Message.Msg == CM_MOUSEENTER) {
        // A repeated enter, or one while the mouse is forbidden, changes nothing.
        if (d->MouseAbove() || MouseForbidden)
            return;
        d->SetMouseAbove(true);
        // BGChanged is cleared so the state change repaints without fetching the background again.
        d->BGChanged = false;
        ChangePaint(false, aeMouseEnter);
    } else {
        d->SetMouseAbove(false);
        d->BGChanged = false;
        ChangePaint(false, aeMouseLeave);
    }
}

bool TsCtrlFrame::InheritedRedrawOff(TMessage& Message)
{
    // Alive reports whether the control survived the ancestor's handling.
    TsRedrawOff off(WinCtrl());
    FHost.InheritedWndProc(Message);
    return off.Alive();
}

void TsCtrlFrame::FocusGained(TMessage& Message)
{
    if (!InheritedRedrawOff(Message) || !Data())
        return;
    // A running fade is told to change; otherwise the control is just invalidated.
    if (FadeTimer)
        FadeTimer->Change();
    else
        Data()->Invalidate();
}

void TsCtrlFrame::FocusLost(TMessage& Message)
{
    // The fade stops before the ancestor handles the focus loss, even if the control is freed in
    // it.
    StopFade();
    if (!InheritedRedrawOff(Message))
        return;
    if (TsCommonData* d = Data()) {
        d->SetFocused(false);
        d->Invalidate();
    }
}

bool TsCtrlFrame::CommonEntries(TMessage& Message)
{
    TsCommonData* d = Data();
    TControl* c = Ctrl();
    if (Message.Msg == SM_KORVEXCMD) {
        if (Message.WParamHi == SMC_PARENT_UPDATED) {
            // The updating flag is cleared and the control repainted only when the flag was set.
            // The message is finished either way.
            if (d->GetUpdating()) {
                d->SetUpdating(false);
                c->Repaint();
            }
            return true;
        }
        if (Message.WParamHi == SMC_SET_URGENT) {
            // In urgent mode the cache is rebuilt before CommonWndProc handles the message.
            if (d->UrgentPainting)
                FCtrlHost.PrepareCache();
            CommonWndProc(Message, d);
            return true;
        }
        return false;
    }
    switch (Message.Msg) {
    // WM_ENABLE is swallowed; CM_ENABLEDCHANGED repaints in AfterSteps.
    case WM_ENABLE:
        return true;
    case WM_MOVE:
        MoveRepaint();
        // Returning false lets the rest of the window procedure also see moves and mouse enter and
        // leave.
        return false;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        MouseEnterLeave(Message);
        return false;
    case WM_SETFOCUS:
    case CM_ENTER:
    case WM_KILLFOCUS:
    case CM_EXIT:
        // Focus messages fall through untouched in the designer, or while the control is hidden,
        // disabled or being destroyed.
        if (Designing() || !c->Visible() || !c->Enabled() || c->IsDestroying())
            return false;
        // When CommonWndProc does not run first, it may still finish the message before the
        // frame's own focus handling.
        if (!FHost.CommonWndProcFirst() && CommonWndProc(Message, d))
            return true;
        if (Message.Msg == WM_SETFOCUS || Message.Msg == CM_ENTER)
            FocusGained(Message);
        else
            FocusLost(Message);
        return true;
    }
    return false;
}

void TsCtrlFrame::DefaultPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned) {
        TsSkinFrame::DefaultPaint(Request);
        return;
    }
    // The cache paints the whole window: nothing to erase.
    if (Request.Erase()) {
        Request.Message.Result = 1;
        return;
    }
    PaintHandler(Request.DC());
    // In the designer the ancestor still handles WM_PAINT after the copy.
    if (Request.Paint() && Designing())
        FHost.InheritedWndProc(Request.Message);
}

void TsCtrlFrame::AfterSteps(TMessage& Message)
{
    TsCommonData* d = Data();
    TControl* c = Ctrl();
    // The designer counts as shown, so hidden controls still repaint there.
    const bool shown = c->Visible() || Designing();
    switch (Message.Msg) {
    case WM_SETFONT:
    case CM_ENABLEDCHANGED:
        if (c->IsDestroying() || !shown)
            break;
        d->SetUpdating(false);
        d->Invalidate();
        break;
    case CM_VISIBLECHANGED:
        if (c->IsDestroying())
            break;
        // A visibility change may change what lies behind the control, so the background is
        // fetched again.
        d->BGChanged = true;
        d->SetUpdating(false);
        if (shown)
            c->Repaint();
        break;
    }
}

TCacheInfo TsCtrlFrame::BeginCache(bool PleaseDraw)
{
    TsCommonData* d = Data();
    // The cache bitmap is created first, so an unskinned parent can draw into it.
    InitCacheBmp(d);
    return ControlBackground(Ctrl(), d, PleaseDraw);
}

void TsCtrlFrame::EndCache()
{
    TsCommonData* d = Data();
    TWinControl* c = WinCtrl();
    // The disabled look applies when either the control or its action is disabled.
    if (!c->Enabled() || FCtrlHost.ActionDisabled())
        PaintDisabledLook(c, d, DisabledKind);
    if (OnPaint)
        OnPaint(c, d->CacheBmp());
    // BGChanged is cleared last, after OnPaint has drawn over the cache.
    d->BGChanged = false;
}

void TsCtrlFrame::PaintHandler(HDC DC)
{
    TsCommonData* d = Data();
    TWinControl* c = WinCtrl();
    // During an animation, only painting into kvPrintDC goes on.
    if (InAnimationProcess && (!DC || DC != kvPrintDC))
        return;
    HWND wnd = c->Handle();
    PAINTSTRUCT ps{};
    // The BeginPaint/EndPaint bracket, which validates the update region, is skipped during an
    // animation.
    const bool bracket = !InAnimationProcess;
    if (bracket)
        ::BeginPaint(wnd, &ps);
    HDC dc = DC;
    const bool own = !dc;
    if (own)
        dc = ::GetDC(wnd);
    // The value GetUpdating computes is stored, so that IsUpdating reads a current flag.
    d->SetUpdating(d->GetUpdating());
    // While updating, or while a fade timer runs, the cache is neither rebuilt nor copied.
    if (!d->IsUpdating() && !(FadeTimer && FadeTimer->Enabled())) {
        // HalfVisibleChanged comes first in the expression, so HalfVisible is recomputed even when
        // BGChanged is already true.
        d->BGChanged = HalfVisibleChanged(c, d) || d->BGChanged;
        // In urgent mode the cache was already prepared in CommonEntries.
        if (d->BGChanged && !d->UrgentPainting)
            FCtrlHost.PrepareCache();
        UpdateCorners(d, FCtrlHost.PaintState());
        // A copy changes nothing of the context's state: nothing to save.
        if (d->CacheBmp())
            ::BitBlt(dc, 0, 0, c->Width(), c->Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    // Only a DC taken here is released; a caller's DC stays with the caller.
    if (own)
        ::ReleaseDC(wnd, dc);
    if (bracket)
        ::EndPaint(wnd, &ps);
}
