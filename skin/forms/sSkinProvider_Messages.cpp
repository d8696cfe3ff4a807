// The window messages of a skinned form: the dispatch of the skinned state
// and its short handlers (painting, clicks and system commands have topic
// files of their own).
#include "skin/forms/sSkinProvider.h"

#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sMDIForm.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/forms/sWheelTarget.h"

namespace {

// Keeps the wheel forwarding from running inside itself, whichever form's it is.
bool InWheel = false;

// A form without a handle counts as neither minimised nor maximised, here and in Zoomed below.
bool Iconic(TCustomForm* Form)
{
    return Form->HandleAllocated() && ::IsIconic(Form->Handle());
}

bool Zoomed(TCustomForm* Form)
{
    return Form->HandleAllocated() && ::IsZoomed(Form->Handle());
}

TsSkinableMenus* MenusOf(TsSkinManager* Manager)
{
    // Null when there is no manager, or when its skinable menus object is not a TsSkinableMenus;
    // callers test for null before hooking or initialising items.
    return Manager ? dynamic_cast<TsSkinableMenus*>(Manager->SkinableMenus()) : nullptr;
}

// A windowed control held in a message's parameter, when it is one.
TWinControl* WinControlOf(WPARAM WParam)
{
    // Null when the object held in the parameter is not a windowed control.
    return dynamic_cast<TWinControl*>(reinterpret_cast<TObject*>(WParam));
}

} // namespace

// A case that returns has handed the message on itself, or has deliberately kept it from the old
// procedure. A case that breaks does its own work first and then reaches the OldWndProc call at
// the end. For example, WM_MOVE kills the animations and is then handled as usual, while WM_SIZE
// is left wholly to WMSize.
void TsSkinProvider::SkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CREATE: WMCreate(Message); return;
    case WM_MOVE: KillAnimations(); break;
    case WM_SIZE: WMSize(Message); return;
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_SETREDRAW: WMSetRedraw(Message); return;
    case WM_SETTEXT: WMSetText(Message); return;
    // The old procedure takes the new system colours first; only then is the menu rebuilt.
    case WM_SYSCOLORCHANGE: OldWndProc(Message); UpdateMenu(); return;
    case WM_SHOWWINDOW: WMShowWindow(Message); return;
    // The background and the cached title background are dropped before the old procedure handles
    // the setting change.
    case WM_SETTINGCHANGE: BackgroundChanged(); CaptionBar().TitleBG.reset(); break;
    case WM_CHILDACTIVATE: WMChildActivate(Message); return;
    case WM_GETMINMAXINFO: KV_WMGetMinMaxInfo(Message); return;
    case WM_MEASUREITEM: WMMeasureItem(Message); return;
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(Message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); return;
    case WM_NOTIFY:
        OldWndProc(Message);
        // LParam is checked before its header is read. A tab selection change makes the adapter
        // add all items again, but only when an adapter exists.
        if (Message.LParam && reinterpret_cast<NMHDR*>(Message.LParam)->code == UINT(TCN_SELCHANGE) && Adapter)
            AddAllItems(nullptr);
        return;
    case WM_CONTEXTMENU:
        // The popup menu is hooked for skinning before the message reaches the old procedure. When
        // there is no popup menu or no skinable menus, the message simply passes on.
        if (Form->PopupMenu() && MenusOf(Manager()))
            MenusOf(Manager())->HookPopupMenu(Form->PopupMenu(), true);
        break;
    case WM_SETICON: OldWndProc(Message); UpdateSkinCaption(this); return;
    case WM_NCCREATE:
        OldWndProc(Message);
        if (Form->FormStyle() != fsMDIChild)
            PrepareForm();
        return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    case WM_NCACTIVATE: WMNCActivate(Message); return;
    // These messages are answered with 0 here and never reach the old procedure.
    case WM_UAHINITMENU: case WM_ENTERIDLE: case CM_INVALIDATE: case CM_CONTROLLISTCHANGING: case KV_OWN_REGION_MSG: Message.Result = 0; return;
    // Dropped without reaching the old procedure and without setting a result.
    case CM_RECREATEWND: return;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); return;
    case WM_NCLBUTTONUP: WMNCLButtonUp(Message, BorderWindowCode(Message)); return;
    // A client-area release goes to the same handler as a non-client one; only the way its hit
    // code is found differs.
    case WM_LBUTTONUP: WMNCLButtonUp(Message, ReleaseHitCode(Message)); return;
    case WM_NCLBUTTONDBLCLK: WMNCLButtonDblClk(Message); return;
    case WM_NCRBUTTONDOWN:
        // A right press on the caption or the system-menu box is swallowed. The menu is dropped at
        // the release instead, in WMNCRButtonUp.
        if (Message.WParam == HTCAPTION || Message.WParam == HTSYSMENU)
            return;
        break;
    case WM_NCRBUTTONUP: WMNCRButtonUp(Message); return;
    case WM_SYSCOMMAND: WMSysCommand(Message); return;
    case WM_INITMENUPOPUP: WMInitMenuPopup(Message); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_PARENTNOTIFY: WMParentNotify(Message); return;
    case WM_ENTERMENULOOP: WMEnterMenuLoop(Message); return;
    case WM_EXITMENULOOP: WMExitMenuLoop(Message); return;
    // The border window follows each step of the sizing, not only its end.
    case WM_SIZING: OldWndProc(Message); if (BorderForm) UpdateExBordersPos(false, 255); return;
    case WM_MDIDESTROY: case WM_MDIACTIVATE: WMMDIActivate(Message); return;
    case WM_EXITSIZEMOVE: WMExitSizeMove(Message); return;
    case WM_MOUSELEAVE: case WM_NCMOUSELEAVE: case CM_MOUSELEAVE: WMMouseLeave(Message); return;
    case WM_POPUPSYSTEMMENU: DropSysMenu(kvMousePos().x, kvMousePos().y); return;
    case CM_ACTIVATE: OldWndProc(Message); if (BorderForm) UpdateExBordersPos(false, 255); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_ENABLEDCHANGED:
        OldWndProc(Message);
        // The non-client repaint is sent rather than posted, so the new enabled state shows at
        // once.
        if (FDrawNonClientArea) {
            BackgroundChanged();
            ::SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
        }
        return;
    case CM_COLORCHANGED:
        // Only a custom colour makes the background change, and not while the form is being
        // created.
        if (FCommonData->CustomColor() && !Form->ControlState().Contains(csCreating))
            BackgroundChanged();
        break;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MENUCHANGED: CMMenuChanged(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_CONTROLLISTCHANGE: CMControlListChange(Message); return;
    case CM_FLOAT: CMFloat(Message); return;
    // The old procedure runs first, so that Message.Result tells KV_CMMouseWheel whether a control
    // already took the turn.
    case CM_MOUSEWHEEL: OldWndProc(Message); KV_CMMouseWheel(Message); return;
    default: break;
    }
    OldWndProc(Message);
}

void TsSkinProvider::WMCreate(TMessage& Message)
{
    // For an MDI child whose main form has no skin provider yet, the main form is added to the
    // supported forms before the child's own creation goes on. NoteMDICreation runs before
    // OldWndProc, so the active child it reads is still the previous one.
    CaptionBar().TitleBG.reset();
    const bool mdiChild = Form->FormStyle() == fsMDIChild;
    if (mdiChild && !MDISkinProvider && Application->MainForm() && Application->MainForm()->HandleAllocated())
        AddSupportedForm(Application->MainForm()->Handle(), nullptr);
    NoteMDICreation();
    OldWndProc(Message);
    if (!mdiChild)
        PrepareForm();
}

void TsSkinProvider::NoteMDICreation()
{
    // MDICreating is true only for an MDI child created while a different child is both active and
    // maximised. With a normal-sized active child, or with no child at all, it is false.
    TsSkinProvider* main = MDISkinProvider;
    TForm* active = main && main->Form && Form->FormStyle() == fsMDIChild ? main->Form->ActiveMDIChild() : nullptr;
    MDICreating = active && active != Form && active->HandleAllocated() && ::IsZoomed(active->Handle());
}

// The MDI client maximises a child it activates in place of a maximised
// one itself; a maximised child's SC_MAXIMIZE would go on to the main form
// and maximise that.
void TsSkinProvider::ComeUpMaximised()
{
    // A no-op for any form that is not an MDI child, and for a child that is already maximised.
    if (Form->FormStyle() == fsMDIChild && !Zoomed(Form))
        ::SendMessageW(Form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void TsSkinProvider::WMSetRedraw(TMessage& Message)
{
    // A WParam of 1 (redraw on) lowers LockCount but never below zero; any other value raises it.
    // For example, two offs followed by one on leave LockCount at 1, and an extra on at 0 leaves
    // it at 0.
    if (Message.WParam == 1)
        LockCount = std::max(LockCount - 1, 0);
    else
        ++LockCount;
    OldWndProc(Message);
}

void TsSkinProvider::WMShowWindow(TMessage& Message)
{
    const bool mdiChild = Form->FormStyle() == fsMDIChild;
    if (!mdiChild) {
        const LONG ex = ::GetWindowLongW(Form->Handle(), GWL_EXSTYLE);
        // The frame and all children are redrawn when the form is being shown under Aero, but not
        // during an animation or for a layered window.
        if (Message.WParam == 1 && AeroIsEnabled() && !InAnimationProcess && !(ex & WS_EX_LAYERED))
            ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
        // When LParam is 1, ShowAction records the state the form is in, checking minimised before
        // maximised and falling back to restore.
        if (Message.LParam == 1)
            ShowAction = Iconic(Form) ? saMinimize : Zoomed(Form) ? saMaximize : saRestore;
    }
    OldWndProc(Message);
    // Once the old procedure has shown a maximised MDI child, the main form's menu line is
    // repainted.
    if (mdiChild && Zoomed(Form) && MDISkinProvider)
        MDISkinProvider->RepaintMenu();
    // MDI children are made with a parent: the hook takes none of them.
    if (Form->FormStyle() == fsMDIForm)
        SkinMDIChildren();
    // A parented form drops its no-cache flag and rebuilds its background, so that it paints from
    // the cache again.
    if (Form->Parent() && !mdiChild) {
        FCommonData->CtrlSkinState &= ~CSS_NOCACHE;
        BackgroundChanged();
    }
}

void TsSkinProvider::SkinMDIChildren()
{
    for (int i = 0; i < Form->MDIChildCount(); ++i) {
        TForm* child = Form->MDIChildren(i);
        // A child that already answers as skinned is skipped, so calling this repeatedly adds no
        // child twice.
        if (child && child->HandleAllocated() && !GetBoolMsg(child->Handle(), SMC_IS_SKINNED))
            AddSupportedForm(child->Handle(), nullptr);
    }
}

void TsSkinProvider::WMMeasureItem(TMessage& Message)
{
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    TsSkinableMenus* menus = MenusOf(Manager());
    // For the form's own menu, and not for an MDI child, the item is found by its command id and
    // initialised as a skinned item before the old procedure measures it.
    if (Form->FormStyle() != fsMDIChild && Form->Menu() && menus && mis && mis->CtlType == ODT_MENU)
        if (TMenuItem* item = Form->Menu()->FindItem(mis->itemID, fkCommand))
            menus->InitItem(item, true);
    OldWndProc(Message);
}

void TsSkinProvider::WMWindowPosChanging(TMessage& Message)
{
    // While the region is changing, the message is dropped entirely: no snapping, and no old
    // procedure.
    if (RgnChanging)
        return;
    auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    if (pos && FScreenSnap && !Zoomed(Form))
        SnapPosition(*pos);
    OldWndProc(Message);
}

void TsSkinProvider::WMWindowPosChanged(TMessage& Message)
{
    OldWndProc(Message);
    // True when the form is maximised with a border window and the skin's caption is less than the
    // system caption plus 4. For example, a system caption of 23 and a skin caption of 25 gives 25
    // < 27, so the flag is true.
    FSysExHeight = Zoomed(Form) && BorderForm && CaptionHeight(true) < CaptionHeight(false) + 4;
    FactsChanged();
    const auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    // The border windows are moved only for a change that is drawn and that leaves the frame
    // unchanged.
    if (BorderForm && wp && !(wp->flags & (SWP_NOREDRAW | SWP_FRAMECHANGED)))
        UpdateExBordersPos(false, 255);
}

void TsSkinProvider::WMNCHitTest(TMessage& Message)
{
    // With no caption, or when the skin does not draw the non-client area, the answer is the
    // system's alone.
    if (CaptionHeight(true) == 0 || !FDrawNonClientArea) {
        OldWndProc(Message);
        return;
    }
    const int own = HTProcess(Message);
    Message.Result = own;
    switch (own) {
    case HTNOWHERE: case HTCLIENT: case HTCAPTION: case HTMENU:
        OldWndProc(Message);
        // The system's caption boxes lie where its own metrics put them,
        // not under the skin's buttons: a box it answers would act on a
        // button the skin draws elsewhere, or disabled.
        if (IsCaptionButtonCode(int(Message.Result)))
            Message.Result = own;
        SetHotHT(0, true);
        break;
    default:
        // Message.Result still holds the skin's own code here. In border resize mode, the first
        // sizing code seen while no drag direction is set becomes the drag direction.
        if (FResizeMode == rmBorder && Drag.Direction == 0 && Message.Result >= HTLEFT && Message.Result <= HTBOTTOMRIGHT)
            Drag.Direction = int(Message.Result);
        break;
    }
}

void TsSkinProvider::WMNCPaint(TMessage& Message)
{
    // While an update runs, or while a menu change is owed, or while the menu items have no handle
    // yet, nothing is painted and the old procedure does not see the message.
    if ((FCommonData->CtrlSkinState & (CSS_INUPDATE | CSS_MENUOWED)) ||
        (Form->Menu() && !Form->Menu()->Items()->HandleAllocated()))
        return;
    if (!FDrawNonClientArea || (InAnimationProcess && Form->FormStyle() == fsMDIChild)) {
        OldWndProc(Message);
        return;
    }
    if (Iconic(Form))
        BackgroundChanged();
    // In any of these states the method returns without painting and without passing the message
    // on.
    if (fAnimating || !Form->Showing() || ComponentState().Contains(csLoading) ||
        Form->ControlState().Contains(csDestroyingHandle) || !SystemMenu())
        return;
    if (!Adapter)
        AdapterCreate();
    // The extended borders are set up before the first paint that finds no cache bitmap.
    if (!FCommonData->CacheBmp())
        InitExBorders(Manager()->ExtendedBorders());
    KV_WMNCPaint(Message);
    Message.Result = 0;
}

void TsSkinProvider::WMNCRButtonUp(TMessage& Message)
{
    if (!HaveBorder(this)) {
        OldWndProc(Message);
        return;
    }
    // With a border window, a WParam of -1 means the code is taken from BorderWindowCode;
    // otherwise the skin's own hit test decides. Any code other than the caption or the
    // system-menu box is swallowed here.
    const int code = BorderForm && int(Message.WParam) == -1 ? BorderWindowCode(Message) : HTProcess(Message);
    if (code == HTCAPTION || code == HTSYSMENU) {
        SetHotHT(0, true);
        DropSysMenu(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    }
}

void TsSkinProvider::WMInitMenuPopup(TMessage& Message)
{
    // A non-zero high word of LParam marks the window menu, where the size item is greyed. Any
    // other popup clears kvCanHookMenu.
    if (HIWORD(Message.LParam))
        ::EnableMenuItem(reinterpret_cast<HMENU>(Message.WParam), SC_SIZE, MF_GRAYED);
    else
        kvCanHookMenu = false;
    OldWndProc(Message);
}

void TsSkinProvider::WMMouseMove(TMessage& Message)
{
    // The method goes on only when PassOnAlive answers true and the form is not being destroyed.
    // Outside design time, the default manager's active control is cleared on every move.
    if (!PassOnAlive(Message) || Form->IsDestroying())
        return;
    if (!ComponentState().Contains(csDesigning) && DefaultManager)
        DefaultManager->SetActiveControl(nullptr);
    if (FResizeMode == rmBorder && (Drag.InProcess || Drag.Capture)) {
        // The client coordinates in LParam are turned into screen coordinates before the outline
        // is tracked.
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        ::ClientToScreen(Form->Handle(), &p);
        TrackOutline(TPoint(p.x, p.y));
    }
}

void TsSkinProvider::WMParentNotify(TMessage& Message)
{
    const WORD event = LOWORD(Message.WParam);
    // Only a child's creation or destruction, after loading has finished, is acted on; every other
    // event is simply passed on.
    if (ComponentState().Contains(csLoading) || Form->ComponentState().Contains(csLoading) ||
        (event != WM_CREATE && event != WM_DESTROY)) {
        OldWndProc(Message);
        return;
    }
    OldWndProc(Message);
    if (event == WM_CREATE && Adapter)
        AddAllItems(nullptr);
    TMessage m{SM_KORVEXCMD, MakeKorvexWParam(SMC_CTRL_STATE), 1, 0};
    // A window made finds its skin state; the others' states do not hang on
    // it, and telling every control of the form at every window made would
    // cost a form being shown the square of its controls.
    if (event != WM_CREATE)
        KorvexBroadCast(Form, m);
    else if (TWinControl* made = FindControl(reinterpret_cast<HWND>(Message.LParam));
             made && !made->IsDestroying())
        KorvexSendTo(made, m);
}

void TsSkinProvider::WMMDIActivate(TMessage& Message)
{
    if (!PassOnAlive(Message))
        return;
    // When a child that is not maximised is activated, the main form's menu line is marked changed
    // and repainted. WM_MDIDESTROY takes this path too.
    if (Form->FormStyle() == fsMDIChild && !Zoomed(Form) && MDISkinProvider &&
        !MDISkinProvider->IsDestroying()) {
        // Another child's menu may merge into the main form's menu line.
        MenusInitialized = false;
        MDISkinProvider->MenuChanged = true;
        MDISkinProvider->BackgroundChanged();
        MDISkinProvider->LinesChanged();
        if (MDISkinProvider->Form && MDISkinProvider->Form->HandleAllocated())
            ::SendMessageW(MDISkinProvider->Form->Handle(), WM_NCPAINT, 0, 0);
    }
    // Set on every activation that PassOnAlive lets through, whether or not the child is
    // maximised.
    MaxChildProvider = this;
}

void TsSkinProvider::WMChildActivate(TMessage& Message)
{
    if (!PassOnAlive(Message))
        return;
    UpdateMenu();
    if (!MDISkinProvider || !MDISkinProvider->Form)
        return;
    // The MDI icon item is updated only when the main form's support object is a TsMDIForm and its
    // active child has a handle and is maximised.
    auto* support = dynamic_cast<TsMDIForm*>(MDISkinProvider->MDIForm.get());
    TForm* active = MDISkinProvider->Form->ActiveMDIChild();
    if (support && active && active->HandleAllocated() && ::IsZoomed(active->Handle()))
        support->UpdateMDIIconItem();
}

void TsSkinProvider::WMExitSizeMove(TMessage& Message)
{
    OldWndProc(Message);
    if (!BorderForm)
        return;
    // After a move or size with a border window, every supported form that has a handle is told to
    // repaint at once.
    if (kvSupportedList)
        for (TkvProvider* entry : *kvSupportedList)
            if (entry && entry->sp && entry->sp->Form && entry->sp->Form->HandleAllocated())
                SendAMessage(entry->sp->Form->Handle(), SMC_REPAINT_NOW);
    // A modal form also moves its border windows here.
    if (Form->FormState().Contains(fsModal))
        UpdateExBordersPos(false, 255);
}

void TsSkinProvider::WMMouseLeave(TMessage& Message)
{
    SetHotHT(0, true);
    // The hot caption button is cleared and the default manager's active control dropped before
    // the old procedure sees the leave.
    if (DefaultManager && DefaultManager->ActiveControl())
        DefaultManager->SetActiveControl(nullptr);
    OldWndProc(Message);
}

void TsSkinProvider::CMVisibleChanged(TMessage& Message)
{
    OldWndProc(Message);
    // WParam is 1 when the form becomes visible, and the border windows follow that.
    if (BorderForm)
        UpdateExBordersPos(Message.WParam == 1, 255);
    if (Message.WParam == 0) {
        // A hidden form gives up its cache bitmap by resizing it to 0 by 0, unless it is being
        // destroyed.
        if (FCommonData->CacheBmp() && !Form->IsDestroying())
            FCommonData->CacheBmp()->SetSize(0, 0);
        KillAnimations();
    } else if (Form->Parent()) {
        SetParentUpdated(Form);
    }
}

void TsSkinProvider::CMMouseEnter(TMessage& Message)
{
    OldWndProc(Message);
    // LParam is taken as the control the mouse entered; the other speed buttons on the form are
    // left.
    LeaveOtherSpeedButtons(Form, reinterpret_cast<TControl*>(Message.LParam));
}

// The system lays the menu bar out with the frame: a line painted before
// that, its entries without places, is made again now.
void TsSkinProvider::WMNCCalcSize(TMessage& Message)
{
    // The flag is cleared first, so each owed line is rebuilt only once. Without an owed line the
    // message stops here.
    if (!PassOnAlive(Message) || !MenuLineOwed)
        return;
    MenuLineOwed = false;
    MenuChanged = true;
    LinesChanged();
    BackgroundChanged();
    ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TsSkinProvider::CMMenuChanged(TMessage& Message)
{
    // While the form is being created, is hidden or is animating, the change is only passed on and
    // no menu line is rebuilt.
    if (Form->FormState().Contains(fsCreating) || !Form->Visible() || FInAnimation) {
        OldWndProc(Message);
        return;
    }
    if (FCommonData->CtrlSkinState & CSS_INUPDATE) {
        // Replayed by SMC_END_UPDATE.
        FCommonData->CtrlSkinState |= CSS_MENUOWED;
        return;
    }
    // The lines are counted again before MenuChanged is set and the background rebuilt; the old
    // procedure runs last.
    LinesChanged();
    MenuChanged = true;
    BackgroundChanged();
    OldWndProc(Message);
}

void TsSkinProvider::CMControlListChange(TMessage& Message)
{
    OldWndProc(Message);
    // Only a control that joins the form is handed on; one that leaves it
    // is on its way out and must not be wrapped again.
    TWinControl* control = Message.LParam == 1 ? WinControlOf(Message.WParam) : nullptr;
    if (!control)
        return;
    // The joining control is added to the adapter. The skin state message then goes through
    // KorvexBroadCast on the control and straight to the control itself.
    AddNewItem(control);
    TMessage m{SM_KORVEXCMD, MakeKorvexWParam(SMC_CTRL_STATE), 1, 0};
    KorvexBroadCast(control, m);
    control->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_CTRL_STATE), 1);
}

void TsSkinProvider::CMFloat(TMessage& Message)
{
    OldWndProc(Message);
    // The scroll wrapper is freed and the form is sent a skin refresh that carries the current
    // manager.
    FreeScrollWrapper();
    SendAMessage(Form->Handle(), SMC_SKIN_REFRESH, reinterpret_cast<LPARAM>(Manager()));
}

namespace {

// The innermost control that takes leftover wheel turns (the skinned scroll
// box) under a screen point, searched through the windowed, enabled
// controls that lie there.
TsWheelTarget* WheelTargetAtPoint(TWinControl* Control, const TPoint& ScreenPoint)
{
    // The search descends one windowed control at a time, and each TsWheelTarget met replaces the
    // one before. For example, form → panel (a target) → edit (not a target) returns the panel.
    // The search stops at a control without a handle, or where no windowed child lies at the
    // point; with no target met it returns null.
    TsWheelTarget* found = nullptr;
    while (Control && Control->HandleAllocated()) {
        auto* w = dynamic_cast<TWinControl*>(Control->ControlAtPos(Control->ScreenToClient(ScreenPoint), false, true));
        if (!w)
            break;
        if (auto* target = dynamic_cast<TsWheelTarget*>(w))
            found = target;
        Control = w;
    }
    return found;
}

} // namespace

TsWheelTarget* ScrollBoxAtPoint(TWinControl* Control, const TPoint& ScreenPoint)
{
    // Exposes the search outside this file.
    return WheelTargetAtPoint(Control, ScreenPoint);
}

void TsSkinProvider::KV_CMMouseWheel(TMessage& Message)
{
    // A turn no control took goes to the skinned scroll box under the
    // cursor, when that box asks for wheel turns.
    if (InWheel || Message.Result != 0 || !Form)
        return;
    // InWheel stays set while the target handles the turn, so a turn it forwards back to a form is
    // not forwarded a second time.
    TFlagScope guard(InWheel, true);
    const auto& wheel = reinterpret_cast<const TCMMouseWheel&>(Message);
    const TPoint pos(wheel.XPos, wheel.YPos);
    TsWheelTarget* target = WheelTargetAtPoint(Form, pos);
    // Message.Result becomes 1 only when the target reports that it used the turn; a target that
    // does not take leftover turns leaves the result at 0.
    if (target && target->TakesLeftoverWheel())
        Message.Result =
            target->LeftoverWheel(TShiftState::FromOrd(wheel.ShiftState), wheel.WheelDelta, pos) ? 1 : 0;
}
