// Keyboard and focus: tab order, focusing, key events and dialog keys.
#include "classlib/controls/Controls.h"

#include <algorithm>
#include <climits>

#include "classlib/controls/Forms.h"

// Shift and Ctrl are read from the key state at the time of the call, where a negative value means
// the key is down. Alt is read from bit 29 of the message's key data, which is set when Alt was
// held for that key.
TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState s;
    if (::GetKeyState(VK_SHIFT) < 0) s += ssShift;
    if (::GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
    if (KeyData & 0x20000000) s += ssAlt;
    return s;
}

// Only a real change does anything. The window's WS_TABSTOP style is kept in step only when a
// handle exists, but CM_TABSTOPCHANGED is sent either way.
void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value)
        return;
    FTabStop = Value;
    if (FHandle) {
        LONG style = ::GetWindowLongW(FHandle, GWL_STYLE);
        ::SetWindowLongW(FHandle, GWL_STYLE, Value ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

// The order is the control's index in its parent's FTabList. It is -1 when there is no parent or
// the control is not in that list.
int TWinControl::TabOrder() const
{
    if (!FParent)
        return -1;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    if (!FParent)
        return;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    // For example, if A is read with 2 and then B with 0, the second sort moves B ahead of A.
    // Controls with no stored number sort as INT_MAX, so they keep their relative order after all
    // numbered ones.
    if (ComponentState().Contains(csReading)) {
        // Siblings read later may come before this one: keep the stored
        // numbers and order the read controls by them.
        FStoredTabOrder = Value;
        std::stable_sort(list.begin(), list.end(), [](TWinControl* a, TWinControl* b) {
            auto key = [](TWinControl* c) { return c->FStoredTabOrder >= 0 ? c->FStoredTabOrder : INT_MAX; };
            return key(a) < key(b);
        });
        return;
    }
    // The index is clamped after the erase. For example, in a list of three, a value of 10 becomes
    // 2 (last) and -1 becomes 0 (first).
    list.erase(it);
    Value = std::clamp(Value, 0, int(list.size()));
    list.insert(list.begin() + Value, this);
}

// The list is built depth-first: each control is followed by all of its own tab-list descendants.
// It appends without clearing List.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List)
{
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

// The search walks the flattened tab list round in a circle, one step per try, so every entry is
// tried at most once.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    int n = int(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] == CurControl)
            start = i;
    // When CurControl is not in the list, the first step lands on the first entry going forward
    // ((n-1+1)%n = 0) or on the last going backward ((0-1+n)%n = n-1).
    if (start < 0)
        start = GoForward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[i];
        // CurControl is passed over except on the final step, when the walk has come back round to
        // it. So it is returned only if nothing else qualifies.
        if (c == CurControl && k < n - 1)
            continue;
        if (!c->CanFocus())
            continue;
        if (CheckTabStop && !c->FTabStop)
            continue;
        if (CheckParent && c->FParent != this)
            continue;
        return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // CheckParent is the opposite of CheckTabStop. Without tab-stop checking, only direct children
    // of this control are chosen.
    if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        c->SetFocus();
}

bool TWinControl::CanFocus()
{
    TCustomForm* form = GetParentForm(this);
    if (!form)
        return FVisible && FEnabled;
    // Every control from this one up to the form, excluding the form, must be visible and enabled.
    // Then the form itself is checked.
    for (TControl* c = this; c != form && c; c = c->FParent)
        if (!c->FVisible || !c->FEnabled)
            return false;
    return form->Visible() && form->Enabled();
}

bool TWinControl::Focused() { return FHandle && ::GetFocus() == FHandle; }

void TWinControl::SetFocus()
{
    // Focusing goes through the form when there is one, so the form can track which control holds
    // the focus.
    if (!CanFocus())
        throw EInvalidOperation(L"Cannot focus a disabled or invisible window");
    if (TCustomForm* form = GetParentForm(this))
        form->FocusControl(this);
    else
        ::SetFocus(Handle());
}

void TWinControl::WMSetFocus(TMessage& Message)
{
    // Default handling runs first. Then this control's input method is applied and the form
    // records it as the focused control.
    DefaultHandler(Message);
    SetIme();
    if (TCustomForm* form = GetParentForm(this))
        form->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TMessage& Message)
{
    // The input method is restored before the window's default handling of losing the focus.
    ResetIme();
    DefaultHandler(Message);
}

bool TWinControl::DoKeyDown(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    // A form with KeyPreview sees the key first. If it consumes the key, the control never sees
    // it. The form != this test keeps a form from previewing its own keys.
    if (form && form != this && form->KeyPreview() && form->DoKeyDown(Message))
        return true;
    WORD key = LOWORD(Message.WParam);
    TShiftState shift = KeyDataToShiftState(Message.LParam);
    KeyDown(key, shift);
    // The handler's key, possibly changed, is written back into the low word, keeping the high
    // bits, so default handling sees the new key. A key set to 0 counts as consumed and skips
    // DefaultHandler.
    Message.WParam = (Message.WParam & ~WPARAM(0xFFFF)) | key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyUp(Message))
        return true;
    WORD key = LOWORD(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = (Message.WParam & ~WPARAM(0xFFFF)) | key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message))
        return true;
    wchar_t ch = wchar_t(Message.WParam);
    KeyPress(ch);
    Message.WParam = WPARAM(ch);
    // As with keys, a handler that sets the character to 0 eats it.
    return ch == 0;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(wchar_t& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TMessage& Message)
{
    if (!DoKeyDown(Message))
        DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message)
{
    if (!DoKeyUp(Message))
        DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message)
{
    if (!DoKeyPress(Message))
        DefaultHandler(Message);
}

void TWinControl::CNKeyDown(TMessage& Message)
{
    // Result 1 means the key is handled here. It is reset to 0 at the end when nothing took it,
    // which leaves it to normal processing.
    Message.Result = 1;
    WORD key = LOWORD(Message.WParam);
    // Escape cancels a drag; F1 asks for help when the control or a parent
    // has a help context.
    if (key == VK_ESCAPE && CurrentDragObject()) {
        CancelDrag();
        return;
    }
    // F1 counts only with no Shift, Ctrl or Alt. When no help context is found, the key goes on
    // down the chain.
    if (key == VK_F1 && KeyDataToShiftState(Message.LParam).Empty() && AskHelp())
        return;
    if (IsMenuKey(Message))
        return;
    if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0)
        return;
    LRESULT mask = 0;
    switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    // A navigation key goes to the form as a dialog key only when the control refuses it twice:
    // once through CM_WANTSPECIALKEY and once through its WM_GETDLGCODE flags for that key kind. A
    // nonzero answer from the form means it used the key.
    if (mask && Perform(CM_WANTSPECIALKEY, key, Message.LParam) == 0 && !(Perform(WM_GETDLGCODE, 0, 0) & mask)) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0)
            return;
    }
    Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message)
{
    Message.Result = 1;
    // Characters go to the form as dialog characters unless the control's dialog code asks for all
    // characters.
    if (!(Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS)) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
            return;
    }
    Message.Result = 0;
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }
// These notifications are passed on to the child controls through Broadcast.
void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }
