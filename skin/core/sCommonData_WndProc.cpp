// The first step of every skinned control's window procedure: it keeps the
// control's skin state in step with what happens to the window, and passes
// the command message to CommonMessage.
#include "classlib/controls/Menus.h"
#include "classlib/controls/Messages.h"
#include "classlib/controls/Themes.h"
#include "skin/base/sMessages.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

namespace {

TWinControl* WindowedOwner(TsCommonData* SkinData)
{
    return dynamic_cast<TWinControl*>(SkinData->OwnerControl());
}

void HideOwnGlow(TsCommonData* SkinData)
{
    if (SkinData->GlowID != -1)
        HideGlow(SkinData->GlowID);
    SkinData->GlowID = -1;
}

// Invalidates the window with its frame (the edit-like controls draw
// their skinned frame there); Now paints it at once.
void RedrawWithFrame(TWinControl* Owner, bool Now)
{
    if (Owner && Owner->HandleAllocated())
        RedrawWindow(Owner->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | (Now ? RDW_UPDATENOW : 0));
}

bool Designing(TsCommonData* SkinData)
{
    TComponent* c = SkinData->OwnerComponent();
    return c && c->ComponentState().Contains(csDesigning);
}

void RepaintIfMovedNow(TControl* Control)
{
    Control->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_REPAINT_IF_MOVED, 1), 0);
}

void OnMove(TsCommonData* SkinData)
{
    if (!SkinData->RepaintIfMoved())
        return;
    SkinData->BGChanged = true;
    if (SkinData->OwnerControl())
        RepaintIfMovedNow(SkinData->OwnerControl());
    HideOwnGlow(SkinData);
}

// Children of a gradient stand on another part of it after a resize. A
// child that the anchors carry along with the right or bottom edge repaints
// on its own WM_MOVE; every other one is told here: one left in place,
// also when it is anchored to an edge that did not move, and one the
// anchors only stretch (a panel's window repaints only what a resize adds).
// This runs before the ancestor realigns the children, so the anchors say
// where each one goes.
void OnSize(TsCommonData* SkinData)
{
    if (!SkinData->Skinned())
        return;
    SkinData->BGChanged = true;
    TWinControl* w = WindowedOwner(SkinData);
    if (w && SkinData->GetSkinManager()->gd[SkinData->SkinIndex].GradientPercent >= 1) {
        const TRect client = w->ClientRect();
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* child = w->Controls(i);
            if (child->IsDestroying())
                continue;
            const TRect now = child->BoundsRect();
            const TRect next = child->AnchoredBounds(client.Width(), client.Height());
            if (next.left == now.left && next.top == now.top)
                RepaintIfMovedNow(child);
        }
    }
    HideOwnGlow(SkinData);
}

void OnFocus(TsCommonData* SkinData, bool Focused)
{
    TWinControl* w = WindowedOwner(SkinData);
    if (!w || !w->CanFocus() || !w->TabStop())
        return;
    SkinData->BGChanged = true;
    SkinData->SetFocused(Focused);
    if (SkinData->Has(trRedrawsFrame) && (Focused || w->Visible()))
        RedrawWithFrame(w, false);
}

void OnEnabledChanged(TsCommonData* SkinData)
{
    SkinData->SetMouseAbove(false);
    SkinData->SetFocused(false);
    TControl* c = SkinData->OwnerControl();
    if (c && !c->Enabled())
        HideOwnGlow(SkinData);
}

bool OnUpdateUIState(TsCommonData* SkinData)
{
    if (SkinData->Skinned())
        return true;
    TWinControl* w = WindowedOwner(SkinData);
    if (w && w->HandleAllocated() && ThemesEnabled())
        SetWindowTheme(w->Handle(), nullptr, nullptr);
    return false;
}

void OnParentNotify(TsCommonData* SkinData, const TMessage& Message)
{
    TWinControl* w = WindowedOwner(SkinData);
    if (w && LOWORD(Message.WParam) == WM_CREATE)
        AddToAdapter(w);
}

void OnVisibleChanged(TsCommonData* SkinData, const TMessage& Message)
{
    if (!SkinData->CacheBmp())
        return;
    if (Message.WParam != 0) {
        SkinData->SetUpdating(false);
        SkinData->BGChanged = true;
    } else {
        SkinData->CacheBmp()->SetSize(0, 0);
    }
}

void OnMouseEnter(TsCommonData* SkinData, const TMessage& Message)
{
    if (Designing(SkinData))
        return;
    bool mouseSees = !SkinData->Has(trIgnoresMouseOver);
    TWinControl* w = WindowedOwner(SkinData);
    if (!w || !DefaultManager) {
        if (mouseSees)
            SkinData->SetMouseAbove(true);
        return;
    }
    LeaveOtherSpeedButtons(w, reinterpret_cast<TControl*>(Message.LParam));
    if (mouseSees)
        SkinData->SetMouseAbove(true);
    if (w->HandleAllocated())
        DefaultManager->SetActiveControl(w->Handle());
    if (!SkinData->Has(trNoCommonGlow))
        ShowGlowingIfNeeded(SkinData);
    if (SkinData->Has(trRedrawsFrame)) {
        SkinData->BGChanged = true;
        RedrawWithFrame(w, true);
    }
}

void OnMouseLeave(TsCommonData* SkinData)
{
    if (Designing(SkinData))
        return;
    if (!SkinData->Has(trIgnoresMouseOver))
        SkinData->SetMouseAbove(false);
    if (!SkinData->Has(trNoCommonGlow)) {
        ClearGlows();
        SkinData->GlowID = -1;
    }
    TControl* c = SkinData->OwnerControl();
    if (c && c->Visible() && SkinData->Has(trRedrawsFrame)) {
        SkinData->BGChanged = true;
        RedrawWithFrame(WindowedOwner(SkinData), true);
    }
}

} // namespace

void FollowStateUnskinned(const TMessage& Message, TsCommonData* SkinData)
{
    if (!SkinData || Designing(SkinData))
        return;
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        SkinData->SetFocused(Message.Msg == WM_SETFOCUS);
        break;
    case CM_MOUSEENTER: {
        TControl* c = SkinData->OwnerControl();
        if (c && c->Enabled() && !SkinData->Has(trIgnoresMouseOver))
            SkinData->SetMouseAbove(true);
        break;
    }
    case CM_MOUSELEAVE:
        SkinData->SetMouseAbove(false);
        break;
    case CM_ENABLEDCHANGED:
        SkinData->SetMouseAbove(false);
        SkinData->SetFocused(false);
        break;
    default:
        break;
    }
}

void TakePopupMenuOf(TsCommonData* SkinData)
{
    TControl* c = SkinData ? SkinData->OwnerControl() : nullptr;
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    if (c && c->PopupMenu() && m && m->SkinableMenus())
        m->SkinableMenus()->HookPopupMenu(c->PopupMenu(), m->Active());
}

// Only one speed button of a container is hot at a time: the others the
// mouse left without telling are told now.
void LeaveOtherSpeedButtons(TWinControl* Owner, TControl* Entered)
{
    for (int i = 0; i < Owner->ControlCount(); ++i) {
        TControl* child = Owner->Controls(i);
        if (child == Entered)
            continue;
        TsCommonData* sd = SkinDataOf(child);
        if (sd && sd->Has(trHotAlone) && sd->MouseAbove())
            child->Perform(CM_MOUSELEAVE, 0, 0);
    }
}

bool CommonWndProc(TMessage& Message, TsCommonData* SkinData)
{
    if (!SkinData)
        return false;
    if (Message.Msg == SM_KORVEXCMD)
        return CommonMessage(Message, SkinData);
    switch (Message.Msg) {
    case WM_MOVE:
        OnMove(SkinData);
        break;
    case WM_SIZE:
        OnSize(SkinData);
        break;
    case WM_SETFOCUS:
        OnFocus(SkinData, true);
        break;
    case WM_KILLFOCUS:
        OnFocus(SkinData, false);
        break;
    case WM_FONTCHANGE:
    case CM_ENABLEDCHANGED:
        OnEnabledChanged(SkinData);
        break;
    case WM_CONTEXTMENU:
        TakePopupMenuOf(SkinData);
        break;
    case WM_UPDATEUISTATE:
        return OnUpdateUIState(SkinData);
    case WM_PARENTNOTIFY:
        OnParentNotify(SkinData, Message);
        break;
    case CM_VISIBLECHANGED:
        OnVisibleChanged(SkinData, Message);
        break;
    case CM_MOUSEENTER:
        OnMouseEnter(SkinData, Message);
        break;
    case CM_MOUSELEAVE:
        OnMouseLeave(SkinData);
        break;
    default:
        break;
    }
    return false;
}
