// Mouse: the control under the mouse, a graphic control's hold on the
// mouse, cursors, clicks and mouse events.
#include "classlib/controls/Controls.h"

#include <windowsx.h>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/ControlsPrivate.h"
#include "classlib/controls/Forms.h"

using namespace controls_detail;

namespace {
// A graphic control that holds the mouse between button down and up (the
// system's capture is on its parent's window).
TControl* CaptureControl = nullptr;
} // namespace

namespace controls_detail {
// Written in this file only by TrackMouseControl and WMMouseLeave, and each change is paired with
// the CM_MOUSELEAVE or CM_MOUSEENTER it sends.
TControl* MouseInControl = nullptr;

void ReleaseControlCapture(const TControl* Control)
{
    // Only a graphic control's hold is ended here. A window holding the system capture itself
    // leaves CaptureControl null and is untouched, and a null Control does nothing.
    if (Control && CaptureControl == Control) {
        CaptureControl = nullptr;
        ::ReleaseCapture();
    }
}
} // namespace controls_detail

// Null once WMMouseLeave has sent the last control its CM_MOUSELEAVE.
TControl* MouseControl() { return MouseInControl; }

// The control holding the mouse: the window with the capture, or the
// control without a window on it that holds it.
static TControl* CaptureHolder()
{
    // FindControl yields null when no window of ours has the capture, or no window at all.
    TWinControl* w = FindControl(::GetCapture());
    // CaptureControl counts only while its parent still has the system capture. If the capture has
    // moved elsewhere, the stale pointer is ignored and the window holding the capture is
    // reported.
    if (w && CaptureControl && CaptureControl->Parent() == w)
        return CaptureControl;
    return w;
}

bool TControl::MouseCapture() const
{
    return CaptureHolder() == this;
}

void TControl::SetMouseCapture(bool Value)
{
    // The early return makes SetMouseCapture(false) do nothing on a control that does not hold the
    // mouse, so it cannot take the hold away from another control.
    if (MouseCapture() == Value)
        return;
    if (!Value) {
        CaptureControl = nullptr;
        ::ReleaseCapture();
        return;
    }
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        // A window captures with its own handle. CaptureControl is cleared so that CaptureHolder
        // reports the window itself rather than a graphic sibling.
        CaptureControl = nullptr;
        ::SetCapture(w->Handle());
    } else if (FParent && FParent->HandleAllocated()) {
        // A graphic control without a parent window cannot hold the mouse, and the call then does
        // nothing.
        CaptureControl = this;
        ::SetCapture(FParent->FHandle);
    }
}

// ---------------------------------------------------------------------------
HCURSOR CursorHandle(TCursor Cursor)
{
    // crDefault, crArrow and any cursor not listed below, such as crDrag or crMultiDrag, keep the
    // arrow.
    const wchar_t* id = IDC_ARROW;
    switch (Cursor) {
    // A null handle, once passed on to SetCursor, hides the cursor.
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: case crHSplit: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: case crSQLWait: id = IDC_WAIT; break;
    case crNo: case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: break;
    }
    return ::LoadCursorW(nullptr, id);
}

// The key flags of mouse messages carry no Alt bit, so Alt is read from the keyboard state. For
// example, flags MK_LBUTTON|MK_SHIFT (0x0005) with Alt up give {ssShift, ssLeft}.
TShiftState KeysToShiftState(WORD Keys)
{
    TShiftState s;
    if (Keys & MK_SHIFT) s += ssShift;
    if (Keys & MK_CONTROL) s += ssCtrl;
    if (Keys & MK_LBUTTON) s += ssLeft;
    if (Keys & MK_RBUTTON) s += ssRight;
    if (Keys & MK_MBUTTON) s += ssMiddle;
    if (::GetKeyState(VK_MENU) < 0) s += ssAlt;
    return s;
}

// GetKeyState reports the keys as of the last message this thread took from its queue, so the
// result matches the message being handled. A negative value means the key is down.
TShiftState GetShiftState()
{
    TShiftState s;
    if (::GetKeyState(VK_SHIFT) < 0) s += ssShift;
    if (::GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
    if (::GetKeyState(VK_MENU) < 0) s += ssAlt;
    if (::GetKeyState(VK_LBUTTON) < 0) s += ssLeft;
    if (::GetKeyState(VK_RBUTTON) < 0) s += ssRight;
    if (::GetKeyState(VK_MBUTTON) < 0) s += ssMiddle;
    return s;
}

void TControl::WMMouseMove(TMessage& Message)
{
    // Default handling runs before OnMouseMove. GET_X_LPARAM keeps the sign, so a captured mouse
    // to the left of the control gives a negative X.
    DefaultHandler(Message);
    if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(WORD(Message.WParam)), GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
}

void TControl::WMButtonDown(TMessage& Message, TMouseButton Button)
{
    // The default handling may free the control (the focus it gives runs
    // OnEnter; a tab control asks OnChanging), and so may OnDblClick.
    TLifeWatch life(this);
    DefaultHandler(Message);
    if (!life.Alive())
        return;
    // A double-click message arrives here as its button's down, told apart only by Msg.
    bool dbl = Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK;
    if (Button == mbLeft) {
        // Held until the release: painters tell a press dragged off the
        // control from one made by the keyboard.
        FControlState += csLButtonDown;
        // A window control's capture is left to its own window. Only a graphic control with
        // csCaptureMouse takes its parent's capture, so the release reaches it even off its
        // bounds.
        if (!IsWinControl(this) && FControlStyle.Contains(csCaptureMouse) && FParent && FParent->HandleAllocated()) {
            CaptureControl = this;
            ::SetCapture(FParent->FHandle);
        }
        // A double click with csDoubleClicks runs DblClick instead of marking csClicked, so its
        // release makes no Click. Without that style, the second press counts as a new click.
        if (dbl && FControlStyle.Contains(csDoubleClicks)) {
            DblClick();
            if (!life.Alive())
                return;
        } else if (FControlStyle.Contains(csClickEvents))
            FControlState += csClicked;
    }
    if (!FControlStyle.Contains(csNoStdEvents)) {
        TShiftState shift = KeysToShiftState(WORD(Message.WParam));
        if (dbl)
            shift += ssDouble;
        // The scope spans only MouseDown, so a drag begun from OnMouseDown starts at this press's
        // point.
        TPressScope press(this, Message.LParam);
        MouseDown(Button, shift, GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    }
}

void TControl::WMButtonUp(TMessage& Message, TMouseButton Button)
{
    // A system button clicks (and may be freed by its OnClick) inside the
    // default handling; a graphic control inside Click.
    TLifeWatch life(this);
    DefaultHandler(Message);
    if (!life.Alive())
        return;
    int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
    if (Button == mbLeft) {
        // csLButtonDown and the graphic hold end on every left release, whether or not a click was
        // pending.
        FControlState -= csLButtonDown;
        ReleaseControlCapture(this);
        if (FControlState.Contains(csClicked)) {
            FControlState -= csClicked;
            // A press dragged off the control and released outside it cancels the click. For a
            // 75×25 control, a release at (80, 10) gives no Click. csClicked has already been
            // cleared either way.
            if (GetClientRect().Contains({x, y}))
                Click();
            if (!life.Alive())
                return;
        }
    }
    // MouseUp comes after Click and is skipped if Click freed the control.
    if (!FControlStyle.Contains(csNoStdEvents))
        MouseUp(Button, KeysToShiftState(WORD(Message.WParam)), x, y);
}

void TControl::CMMouseEnter(TMessage& Message)
{
    // Each ancestor is told with LParam set to the child it came from, and it passes the message
    // on up with itself. Only the control first entered (LParam 0) runs OnMouseEnter. For a button
    // on a panel on a form, the panel gets the button and the form gets the panel.
    if (FParent)
        FParent->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
    if (Message.LParam == 0 && OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message)
{
    if (FParent)
        FParent->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
    if (Message.LParam == 0 && OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::Click()
{
    // OnClick takes precedence: an action link executes only when no OnClick is assigned.
    if (OnClick)
        OnClick(this);
    else if (FActionLink)
        FActionLink->Execute();
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos)
{
    // Starts unhandled; the handler sets it true to keep the message from the default handler.
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TWinControl::WMMouseWheel(TMessage& Message)
{
    TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
    // The delta is a signed 16-bit value: a HIWORD of 0xFF88 gives -120, one notch toward the
    // user.
    int delta = short(HIWORD(Message.WParam));
    // The position of WM_MOUSEWHEEL is in screen coordinates, not client ones.
    TPoint pos{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    // CM_MOUSEWHEEL carries the shift state in place of the key flags.
    const WPARAM wheel = MAKEWPARAM(WORD(shift.Ord() & 0xFF), HIWORD(Message.WParam));
    // CM_MOUSEWHEEL gets the first chance and OnMouseWheel the second. Only if neither claims the
    // wheel does the system's default handling see it.
    if (Perform(CM_MOUSEWHEEL, wheel, Message.LParam) != 0 || DoMouseWheel(shift, delta, pos)) {
        Message.Result = 1;
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::TrackMouseControl(TControl* Target)
{
    if (MouseInControl != Target) {
        // The old control is left before the new one is entered.
        TControl* old = MouseInControl;
        // MouseInControl is null while the old control's CM_MOUSELEAVE runs, so that handler sees
        // no control under the mouse.
        MouseInControl = nullptr;
        if (old)
            old->Perform(CM_MOUSELEAVE, 0, 0);
        MouseInControl = Target;
        if (Target)
            Target->Perform(CM_MOUSEENTER, 0, 0);
    }
    // TME_LEAVE ends after one WM_MOUSELEAVE, so it is asked for again on each call, and WndProc
    // makes that call on every WM_MOUSEMOVE.
    if (FHandle && !FControlState.Contains(csDestroyingHandle)) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, FHandle, 0};
        ::TrackMouseEvent(&tme);
    }
}

void TWinControl::WMMouseLeave(TMessage& Message)
{
    TControl* c = MouseInControl;
    // Only the window itself or one of its graphic children is left here. A child window under the
    // mouse is left by its own WM_MOUSELEAVE.
    if (c && (c == this || (c->FParent == this && !IsWinControl(c)))) {
        MouseInControl = nullptr;
        c->Perform(CM_MOUSELEAVE, 0, 0);
    }
    DefaultHandler(Message);
}

TControl* TWinControl::MouseTarget(LPARAM Pos)
{
    // While a graphic child holds the mouse, it receives every mouse message of the parent, even
    // outside its bounds.
    if (CaptureControl && CaptureControl->FParent == this)
        return CaptureControl;
    // Otherwise the target is the topmost visible, enabled child at the point that accepts
    // CM_HITTEST. Null leaves the message to the window itself.
    return ControlAtPos({GET_X_LPARAM(Pos), GET_Y_LPARAM(Pos)}, false);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message)
{
    TControl* target = MouseTarget(Message.LParam);
    if (!target)
        return false;
    // Parent-client coordinates become the target's own. A press at (50, 30) on a child at Left
    // 40, Top 20 arrives as (10, 10); while the child holds the mouse, (30, 30) arrives as (-10,
    // 10).
    int x = GET_X_LPARAM(Message.LParam) - target->FLeft, y = GET_Y_LPARAM(Message.LParam) - target->FTop;
    Message.Result = target->Perform(Message.Msg, Message.WParam, MAKELPARAM(x, y));
    return true;
}

void TWinControl::WMSetCursor(TMessage& Message)
{
    // A screen-wide cursor other than crDefault wins over every control's own cursor.
    if (Screen && Screen->Cursor() != crDefault) {
        ::SetCursor(CursorHandle(Screen->Cursor()));
        Message.Result = 1;
        return;
    }
    // Only the client area of this very window is handled here. A question about a child window,
    // carrying that child's handle in WParam, goes to the default handler, so the parent does not
    // cover the child's cursor.
    if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
        TCursor cursor = FCursor;
        POINT p;
        ::GetCursorPos(&p);
        TPoint local = ScreenToClient(p);
        // A graphic child's cursor takes precedence over the window's cursor.
        if (TControl* c = ControlAtPos(local, false))
            if (c->FCursor != crDefault)
                cursor = c->FCursor;
        // With both at crDefault, the default handler picks the cursor.
        if (cursor != crDefault) {
            ::SetCursor(CursorHandle(cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}
