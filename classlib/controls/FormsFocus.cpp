// The form's active control, focus changes, activation and dialog keys.
#include "classlib/controls/Forms.h"
#include "classlib/rtl/ComponentRef.h"

namespace {
// Focuses the window and, when it took the focus, tells it CM_UIACTIVATE:
// the form's focus has settled there.
void FocusWindow(HWND Handle)
{
    ::SetFocus(Handle);
    if (::GetFocus() == Handle)
        ::SendMessageW(Handle, CM_UIACTIVATE, 0, 0);
}
} // namespace

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (FActiveControl == Control)
        return;
    if (Control && (Control == this || GetParentForm(Control) != this))
        throw EInvalidOperation(L"Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    if (!ComponentState().Contains(csLoading) && FActive && Control && Control->CanFocus())
        FocusWindow(Control->Handle());
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    if (FFocusedControl == Control)
        return true;
    // OnExit and OnEnter may free any of the controls involved, the target
    // and this form included: each is watched across the handlers, and a
    // freed target is never recorded as focused.
    TLifeWatch self(this), target(Control);
    auto targetGone = [&] { return !self.Alive() || (Control && !target.Alive()); };
    // CM_EXIT up from the old control to the first parent that holds the new
    // one (that parent holds the target: it goes only with it).
    std::vector<TComponentRef<TWinControl>> exits;
    TWinControl* common = FFocusedControl;
    for (; common && common != this && !common->ContainsControl(Control); common = common->Parent())
        exits.emplace_back(common);
    for (TWinControl* c : exits) {
        if (c)
            c->Perform(CM_EXIT, 0, 0);
        if (targetGone())
            return false;
    }
    FFocusedControl = Control;
    if (Control && Control != this)
        FActiveControl = Control;
    // CM_ENTER down from there to the new control.
    std::vector<TComponentRef<TWinControl>> chain;
    for (TWinControl* p = Control; p && p != common && p != this; p = p->Parent())
        chain.emplace_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (TWinControl* c = *it)
            c->Perform(CM_ENTER, 0, 0);
        if (targetGone())
            return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    return self.Alive();
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    FActiveControl = Control;
    HWND h = Control ? Control->Handle() : Handle();
    if (h)
        FocusWindow(h);
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    if (!Control)
        return;
    if (FActiveControl && Control->ContainsControl(FActiveControl))
        FActiveControl = nullptr;
    if (FFocusedControl && Control->ContainsControl(FFocusedControl)) {
        FFocusedControl = nullptr;
        if (!Removing && FHandle && ::IsWindowVisible(FHandle))
            ::SetFocus(FHandle);
    }
}

void TCustomForm::SetFocus()
{
    if (!FVisible || !FEnabled)
        throw EInvalidOperation(L"Cannot focus a disabled or invisible window");
    ::SetFocus(Handle());
}

void TCustomForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::CMActivate(TMessage&)
{
    FActive = true;
    if (Screen)
        Screen->FActiveForm = this;
    Activate();
}

void TCustomForm::CMDeactivate(TMessage&)
{
    FActive = false;
    Deactivate();
}

HWND TCustomForm::FocusTarget()
{
    // An MDI main form's active child, unless minimised (the system's MDI
    // client then keeps the focus itself).
    if (FFormStyle == fsMDIForm)
        if (TForm* child = ActiveMDIChild(); child && child->HandleAllocated() && !::IsIconic(child->Handle()))
            return child->Handle();
    if (!FActiveControl || FActiveControl == this || !FActiveControl->HandleAllocated() || !FActiveControl->CanFocus())
        return nullptr;
    const HWND h = FActiveControl->Handle();
    return FHandle && ::IsWindowVisible(h) && ::IsChild(FHandle, h) ? h : nullptr;
}

void TCustomForm::WMSetFocus(TMessage& Message)
{
    // The form's own window took the focus: the system gives it at an
    // activation and at a restore from minimised, whichever way they came.
    // The control the user left focused takes it back (an MDI main form's
    // active child, through the system's MDI handling), and the form is not
    // recorded as focused on the way.
    const HWND target = FocusTarget();
    if (!target) {
        TScrollingWinControl::WMSetFocus(Message);
        return;
    }
    DefaultHandler(Message);
    const HWND now = ::GetFocus();
    if (now == FHandle || (FClientHandle && now == FClientHandle))
        FocusWindow(target);
}

void TCustomForm::WMActivate(TMessage& Message)
{
    const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
    const bool shown = active && FHandle && !::IsIconic(FHandle);
    // The system's handling focuses the form's own window (not a minimised
    // one); a form with a control to give the focus to gives it itself once
    // it has heard it is active, so that the control does not lose it to the
    // form on the way.  The system activates a window it restores from
    // minimised again, active or not: the focus comes back then too.
    if (!shown || !FocusTarget())
        DefaultHandler(Message);
    const bool changed = active != FActive;
    if (changed)
        Perform(active ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
    if (!shown)
        return;
    if (const HWND target = FocusTarget()) {
        // Already within it (an MDI child's control, a combo box's edit): left there.
        const HWND now = ::GetFocus();
        if (now != target && ::IsChild(target, now))
            return;
        if (changed || now != target)
            FocusWindow(target);
    }
}

void TCustomForm::CMDialogKey(TMessage& Message)
{
    if (::GetKeyState(VK_MENU) >= 0) {
        switch (Message.WParamLo) {
        case VK_TAB:
            if (::GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, ::GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(FActiveControl,
                                                     Message.WParamLo == VK_RIGHT || Message.WParamLo == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    TWinControl::CMDialogKey(Message);
}
