// TsCommonCombo: the native combo under the family, its children, the
// dropped list, the notifications and the skinned drop-down button.
#include "skin/editors/sComboBoxes.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/controls/SubclassWindow.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/wrappers/kvSBUtils_Combo.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

namespace {

// Walks up from the control through its parents; true when any of them has a popup menu.
// ComboWndProc uses this to decide whether a right-button release in a child is passed on.
bool PopupMenuInChain(TControl* Control)
{
    for (TControl* c = Control; c; c = c->Parent())
        if (c->PopupMenu())
            return true;
    return false;
}

} // namespace

TsCommonCombo::TsCommonCombo(TComponent* AOwner) : TsCustomListControl(AOwner)
{
    FWidth = 145;
    FHeight = 22;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
    FControlStyle = {csCaptureMouse, csSetCaption, csOpaque, csDoubleClicks, csFixedHeight, csReflector};
    // A frame is added only when new-style controls are off.
    if (!NewStyleControls)
        FControlStyle += csFramed;
    FCanvas = new TControlCanvas();
    FCanvas->SetControl(this);
    // The subclass procedures for the edit and list children exist before any window;
    // SubclassChildren attaches them.
    FEditInstance = new TSubclassedWindow(Bind(this, &TsCommonCombo::EditWndProc));
    FListInstance = new TSubclassedWindow(Bind(this, &TsCommonCombo::ListWndProc));
}

TsCommonCombo::~TsCommonCombo()
{
    // The list's scroll wrapper is released before its window goes.
    ReleaseListWrapper();
    // The window goes while the items and the canvas are still here.
    if (HandleAllocated())
        DestroyWindowHandle();
    // std::exchange nulls each member before the delete, so anything reached afterwards sees null
    // rather than a freed object.
    delete std::exchange(FEditInstance, nullptr);
    delete std::exchange(FListInstance, nullptr);
    delete std::exchange(FItems, nullptr);
    delete std::exchange(FSaveItems, nullptr);
    delete std::exchange(FCanvas, nullptr);
}

void TsCommonCombo::Loaded()
{
    TsCustomListControl::Loaded();
    // During loading the index is kept in FItemIndex; it is applied once loading ends, and reset
    // to -1 first so it is never applied twice.
    if (FItemIndex != -1)
        SetItemIndex(std::exchange(FItemIndex, -1));
}

TCanvas* TsCommonCombo::Canvas() const { return FCanvas; }

// ---------------------------------------------------------------------------
// Items and selection.

TStringList* TsCommonCombo::SavedItems(bool Create)
{
    // The saved list is created only on request; otherwise the result may be null.
    if (!FSaveItems && Create)
        FSaveItems = new TStringList();
    return FSaveItems;
}

void TsCommonCombo::RestoreSavedItems()
{
    if (!FSaveItems)
        return;
    // Taken first: with a window the items no longer read from the saved
    // list.  It goes however the adding ends (an item the window refuses
    // raises).
    std::unique_ptr<TStringList> saved(std::exchange(FSaveItems, nullptr));
    for (int i = 0; i < saved->Count(); ++i)
        FItems->AddObject(saved->Strings(i), saved->Objects(i));
    // The saved index is capped to the last item: with 5 items restored and FSaveIndex 7, item 4
    // is selected. With no items, -1 is sent, which leaves nothing selected.
    if (FSaveIndex != -1) {
        const int n = GetItemCount();
        ::SendMessageW(Handle(), CB_SETCURSEL, WPARAM(std::min(FSaveIndex, n - 1)), 0);
    }
}

int TsCommonCombo::GetItemIndex()
{
    // The index comes from three places: FItemIndex while loading, FSaveIndex without a window,
    // and the window itself, which gives -1 when nothing is selected.
    if (ComponentState().Contains(csLoading))
        return FItemIndex;
    if (!HandleAllocated())
        return FSaveIndex;
    return int(::SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TsCommonCombo::SetItemIndex(int Value)
{
    if (ComponentState().Contains(csLoading)) {
        FItemIndex = Value;
        return;
    }
    if (!HandleAllocated()) {
        FSaveIndex = Value;
        return;
    }
    // No message and no repaint when the index is unchanged.
    if (GetItemIndex() == Value)
        return;
    ::SendMessageW(Handle(), CB_SETCURSEL, WPARAM(Value), 0);
    TsSkinManager* m = FCommonData->GetSkinManager();
    // Repaints only under a valid skin, since the skinned field is drawn from the cache.
    if (m && m->IsValidSkinIndex(FCommonData->SkinIndex))
        Repaint();
}

void TsCommonCombo::AddItem(const UnicodeString& Item, TObject* AObject) { FItems->AddObject(Item, AObject); }

void TsCommonCombo::Clear()
{
    SetText(UnicodeString());
    FItems->Clear();
    // Resets the saved index so a later window does not select an item that no longer exists.
    FSaveIndex = -1;
}

void TsCommonCombo::CopySelection(TsCustomListControl* Destination)
{
    const int i = GetItemIndex();
    // Copies both the text and the object to the destination.
    if (i != -1 && Destination)
        Destination->AddItem(FItems->Strings(i), FItems->Objects(i));
}

void TsCommonCombo::DeleteSelected()
{
    const int i = GetItemIndex();
    if (i != -1)
        FItems->Delete(i);
}

// Start 0 and end -1 select all of the edit part's text.
void TsCommonCombo::SelectAll() { ::SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); }

void TsCommonCombo::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TsCommonCombo::SetItemHeight(int Value)
{
    // Zero, negative or unchanged heights are ignored; the window is recreated after the new
    // height is sent.
    if (Value <= 0 || Value == FItemHeight)
        return;
    FItemHeight = Value;
    if (!HandleAllocated())
        return;
    ::SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, Value);
    RecreateWnd();
}

void TsCommonCombo::SetMaxLength(int Value)
{
    // Negative values become 0; CB_LIMITTEXT with 0 uses the system's largest limit.
    FMaxLength = std::max(Value, 0);
    if (HandleAllocated())
        ::SendMessageW(Handle(), CB_LIMITTEXT, WPARAM(FMaxLength), 0);
}

void TsCommonCombo::SetShowButton(bool Value)
{
    if (FShowButton == Value)
        return;
    FShowButton = Value;
    FCommonData->Invalidate();
}

void TsCommonCombo::SetNothingToList(bool Value)
{
    if (FNothingToList == Value)
        return;
    FNothingToList = Value;
    // The window's enabled state follows ListEnabled rather than Enabled alone.
    if (HandleAllocated())
        ::EnableWindow(Handle(), ListEnabled());
    FCommonData->Invalidate();
}

bool TsCommonCombo::DroppedDown()
{
    return HandleAllocated() && ::SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TsCommonCombo::SetDroppedDown(bool Value)
{
    ::SendMessageW(Handle(), CB_SHOWDROPDOWN, Value, 0);
    // The whole client area is invalidated so the button's dropped or raised state is repainted.
    TRect r = ClientRect();
    ::InvalidateRect(Handle(), &r, TRUE);
}

int TsCommonCombo::SelStart()
{
    DWORD start = 0, end = 0;
    ::SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return int(start);
}

int TsCommonCombo::SelLength()
{
    DWORD start = 0, end = 0;
    ::SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return int(end) - int(start);
}

void TsCommonCombo::SetSelStart(int Value)
{
    ::SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(Value, Value));
}

void TsCommonCombo::SetSelLength(int Value)
{
    // Keeps the start and moves the end: start 3 with Value 4 selects 3 to 7.
    const int start = SelStart();
    ::SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start + Value));
}

bool TsCommonCombo::Focused()
{
    if (!HandleAllocated())
        return false;
    HWND focus = ::GetFocus();
    // The focus may be on the combo itself or on one of its edit or list children.
    return focus && (focus == Handle() || focus == FEditHandle || focus == FListHandle);
}

TRect TsCommonCombo::ButtonRect()
{
    // With SM_CXVSCROLL 17 the button is 18 wide; for Width 145 its left edge is 145 - 18 - 2 =
    // 125, giving 125..143. Right-to-left layout puts it at 2..20. Top and bottom are inset by 2.
    const int w = FShowButton ? ::GetSystemMetrics(SM_CXVSCROLL) + 1 : 0;
    const int left = UseRightToLeftAlignment() ? 2 : Width() - w - 2;
    return TRect(left, 2, left + w, Height() - 2);
}

// ---------------------------------------------------------------------------
// The window and its children.

void TsCommonCombo::CreateParams(TCreateParams& Params)
{
    TsCustomListControl::CreateParams(Params);
    CreateSubClass(Params, L"COMBOBOX");
    // Created disabled when there is nothing to list, so the window never starts enabled for an
    // empty list.
    if (FNothingToList)
        Params.Style |= WS_DISABLED;
}

void TsCommonCombo::CreateWnd()
{
    TsCustomListControl::CreateWnd();
    ::SendMessageW(Handle(), CB_LIMITTEXT, WPARAM(FMaxLength), 0);
    // The children's handles are forgotten here and set again only by SubclassChildren.
    FEditHandle = nullptr;
    FListHandle = nullptr;
    // The system sizes a combo box to its field: the bounds follow it.
    UpdateBounds();
    // A combo made under a skin shows the section's colours from the start,
    // as one the skin reaches later does after the skin's refresh.
    ApplySectionColours();
}

void TsCommonCombo::SubclassChildren(HWND Edit, HWND List)
{
    // Each handle is stored only when its subclassing succeeds.
    if (List && FListInstance->Subclass(List, L"TsCommonCombo.List"))
        FListHandle = List;
    if (Edit && FEditInstance->Subclass(Edit, L"TsCommonCombo.Edit"))
        FEditHandle = Edit;
}

void TsCommonCombo::DestroyWnd()
{
    ReleaseListWrapper();
    TsCustomListControl::DestroyWnd();
}

void TsCommonCombo::DestroyWindowHandle()
{
    ReleaseListWrapper();
    TsCustomListControl::DestroyWindowHandle();
    // The subclasses are undone and every child handle forgotten, so nothing refers to the
    // destroyed windows.
    FEditInstance->Release();
    FListInstance->Release();
    FEditHandle = nullptr;
    FListHandle = nullptr;
    FDropHandle = nullptr;
}

void TsCommonCombo::ReleaseListWrapper()
{
    if (ListSW)
        UninitializeKVScroll(lboxhandle, true, false, ListSW);
    // Cleared even when there is no wrapper, so WrapListOnce can wrap the list of the next window.
    lboxhandle = nullptr;
}

void TsCommonCombo::WrapListOnce(HWND List)
{
    // At most one wrapper per window: a stored lboxhandle means the list is already wrapped.
    if (lboxhandle || !List)
        return;
    lboxhandle = List;
    ListSW = TkvComboListWnd::CreateEx(List, nullptr, FCommonData->GetSkinManager(), L"EDIT", true, List == FListHandle);
}

void TsCommonCombo::AdjustDropDown()
{
    if (!FDropHandle)
        return;
    // Rows are the item count capped at DropDownCount, at least 1. With 30 items, DropDownCount
    // 14, item height 16 and Height 22, the list gets 14 * 16 + 22 + 2 = 248 pixels.
    const int n = std::max(std::min(GetItemCount(), FDropDownCount), 1);
    // The size given is the dropped list's; the control keeps its bounds.
    FDroppingDown = true;
    ::SetWindowPos(FDropHandle, nullptr, 0, 0, Width(), n * GetItemHt() + Height() + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_HIDEWINDOW);
    FDroppingDown = false;
    ::SetWindowPos(FDropHandle, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
}

// ---------------------------------------------------------------------------
// Child window procedures.

void TsCommonCombo::EditWndProc(TMessage& Message)
{
    if (Message.Msg == WM_SYSCOMMAND) {
        // System commands go straight to the control's own window procedure.
        WndProc(Message);
        return;
    }
    // The form sees the edit part's keys before the edit part does.
    if (Message.Msg >= WM_KEYDOWN && Message.Msg <= WM_UNICHAR)
        if (TCustomForm* form = GetParentForm(this); form && form->WantChildKey(this, Message))
            return;
    TLifeWatch alive(this);
    GuardedComboWndProc(Message, FEditHandle, *FEditInstance);
    // Stops if the control was freed or the edit part's handle was dropped while the message ran.
    if (!alive.Alive() || !FEditHandle)
        return;
    switch (Message.Msg) {
    case WM_SETFONT:
        // New-style controls get zero left and right margins in the edit part.
        if (NewStyleControls)
            ::SendMessageW(FEditHandle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // An automatic drag from the edit part: the edit lets the mouse go
        // where it was pressed, then the drag starts once the mouse moves.
        if (DragMode() == dmAutomatic && !ComponentState().Contains(csDesigning)) {
            ::SendMessageW(FEditHandle, WM_LBUTTONUP, 0, Message.LParam);
            if (alive.Alive())
                BeginDrag(false);
        }
        break;
    default:
        break;
    }
}

// The list child gets the same handling as the edit part, with its own handle and subclass.
void TsCommonCombo::ListWndProc(TMessage& Message) { GuardedComboWndProc(Message, FListHandle, *FListInstance); }

void TsCommonCombo::GuardedComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc)
{
    try {
        // An exception must not leave through the system's window procedure; the application
        // reports it instead.
        ComboWndProc(Message, ComboWnd, ComboProc);
    } catch (...) {
        if (Application)
            Application->HandleException(this);
    }
}

void TsCommonCombo::ComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc)
{
    // The key events may free the control, and ComboProc (its child's
    // subclass) with it.
    TLifeWatch alive(this);
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // When the form refuses to make this the focused control, the focus message is dropped.
        if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this))
            return;
        break;
    case WM_KILLFOCUS:
        // A kill-focus that arrives while the control is itself moving the focus is swallowed.
        if (FControlState.Contains(csFocusing))
            return;
        break;
    case WM_NCHITTEST:
        if (ComponentState().Contains(csDesigning)) {
            // At design time the child lets mouse hits through to the combo underneath.
            Message.Result = HTTRANSPARENT;
            return;
        }
        break;
    case WM_GETDLGCODE:
        if (DroppedDown()) {
            // While the list is dropped, every key, including Enter and Escape, stays with the
            // combo.
            Message.Result = DLGC_WANTALLKEYS;
            return;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Key-down events are raised only for keys that come through the edit part, never through
        // the list.
        if (ComboWnd != FListHandle && (DoKeyDown(Message) || !alive.Alive()))
            return;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(Message) || !alive.Alive())
            return;
        break;
    case WM_CHAR:
        if (DoKeyPress(Message) || !alive.Alive())
            return;
        // Enter and Escape close a dropped list, and the character goes no further.
        if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && DroppedDown()) {
            SetDroppedDown(false);
            return;
        }
        break;
    case WM_MOUSEMOVE:
        if (Application)
            Application->HintMouseMessage(this, Message);
        break;
    case WM_RBUTTONUP:
        if (PopupMenuInChain(this)) {
            // The child's coordinates are mapped into the combo's client space before the message
            // goes through the control's WindowProc.
            POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
            ::MapWindowPoints(ComboWnd, Handle(), &p, 1);
            Message.LParam = MAKELPARAM(p.x, p.y);
            WindowProc(Message);
            return;
        }
        break;
    case CN_KEYDOWN:
    case CN_CHAR:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
        // Notification messages go through the control's WindowProc instead of the child's.
        WindowProc(Message);
        return;
    default:
        break;
    }
    ComboProc.CallPrevious(Message);
    // The double click is raised after the child's own procedure has handled the message.
    if (alive.Alive() && Message.Msg == WM_LBUTTONDBLCLK && FControlStyle.Contains(csDoubleClicks))
        DblClick();
}

// ---------------------------------------------------------------------------
// The window procedure.

bool TsCommonCombo::SkinnedAndReady()
{
    return FCommonData && ControlIsReady(this) && FCommonData->Skinned();
}

void TsCommonCombo::CtlColor(TMessage& Message)
{
    // Only a list with more items than DropDownCount, which has to scroll, gets the skinned scroll
    // wrapper; LParam is the list box's window.
    if (Message.Msg == WM_CTLCOLORLISTBOX && !lboxhandle && SkinnedAndReady() && GetItemCount() > FDropDownCount)
        WrapListOnce(reinterpret_cast<HWND>(Message.LParam));
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    ::SetTextColor(dc, ColorToRGB(Font()->Color()));
    ::SetBkColor(dc, ColorToRGB(FBrush->Color()));
    // The brush handle is returned to the system; the brush object stays its owner.
    Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
}

void TsCommonCombo::AutomaticDragPress(TMessage& Message) { WMButtonDown(Message, mbLeft); }

bool TsCommonCombo::ComboBeforeFrame(TMessage& Message)
{
    if (ComponentState().Contains(csDesigning))
        return false;
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // With DragMode dmAutomatic a press is still a press of the combo
        // (it drops the list down): the class's own press handling decides
        // whether it starts a drag.
        if (DragMode() != dmAutomatic || Dragging())
            return false;
        // The press goes to the class's own mouse handling, with the button marked as down.
        if (!IsControlMouseMsg(Message)) {
            FControlState += csLButtonDown;
            AutomaticDragPress(Message);
        }
        return true;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        // Sizing the dropped list: the control's bounds stay.
        if (!FDroppingDown)
            return false;
        // Only the default handler runs, so the control's bounds do not follow the dropped list's
        // size.
        DefaultHandler(Message);
        return true;
    case WM_CHAR: {
        TLifeWatch alive(this);
        if (DoKeyPress(Message) || !alive.Alive())
            return true;
        if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && DroppedDown()) {
            SetDroppedDown(false);
            return true;
        }
        return false;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Every control-colour message from a child gets the font colour and the control's brush.
        CtlColor(Message);
        return true;
    default:
        return false;
    }
}

void TsCommonCombo::AfterMessage(TMessage& Message)
{
    TLifeWatch alive(this);
    TsCustomListControl::AfterMessage(Message);
    // When the list closes up, the wrapper's background is marked stale so it is repainted the
    // next time.
    if (alive.Alive() && Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == CBN_CLOSEUP && ListSW &&
        ListSW->CommonData())
        ListSW->CommonData()->BGChanged = true;
}

void TsCommonCombo::MessageHandlers(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CREATE:
        DefaultHandler(Message);
        // Once the window exists, the text kept before creation is given to it.
        if (FHandle && !FText.empty())
            ::SetWindowTextW(FHandle, FText.c_str());
        return;
    case WM_CHAR: // the key events ran in WndProc
    case WM_DRAWITEM:
    case WM_DELETEITEM:
        DefaultHandler(Message);
        return;
    case WM_GETDLGCODE:
        TsCustomListControl::MessageHandlers(Message);
        // Adds want-all-keys while dropped, on top of what the base class answers.
        if (DroppedDown())
            Message.Result |= DLGC_WANTALLKEYS;
        return;
    case CM_CANCELMODE:
        // LParam is the control sending the cancel; any other control closes this list.
        if (reinterpret_cast<TControl*>(Message.LParam) != this && HandleAllocated())
            ::SendMessageW(Handle(), CB_SHOWDROPDOWN, 0, 0);
        return;
    case CM_CTL3DCHANGED:
        if (NewStyleControls)
            RecreateWnd();
        break;
    case CM_ENABLEDCHANGED:
        TsCustomListControl::MessageHandlers(Message);
        // The window stays disabled while there is nothing to list.
        if (HandleAllocated())
            ::EnableWindow(Handle(), ListEnabled());
        return;
    case CN_COMMAND:
        CNCommand(Message);
        return;
    case CN_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
        // The default is FItemHeight; MeasureItem may change it only for real items, and an itemID
        // that reads as negative keeps the default.
        int height = FItemHeight;
        if (int(mis->itemID) >= 0)
            MeasureItem(int(mis->itemID), height);
        // A negative height from the handler becomes 0.
        mis->itemHeight = UINT(std::max(height, 0));
        Message.Result = TRUE;
        return;
    }
    default:
        break;
    }
    TsCustomListControl::MessageHandlers(Message);
}

void TsCommonCombo::SelChange()
{
    const int i = GetItemIndex();
    // The text follows the selected item before any event runs.
    if (i >= 0)
        SetText(FItems->Strings(i));
    TLifeWatch alive(this);
    // The click's failure is the application's to show; the selection
    // still goes on.
    try {
        Click();
    } catch (...) {
        if (Application)
            Application->HandleException(this);
    }
    // Select runs only if the click handler did not free the control.
    if (alive.Alive())
        Select();
}

void TsCommonCombo::CNCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    switch (HIWORD(Message.WParam)) {
    case CBN_SELCHANGE:
        SelChange();
        break;
    case CBN_DBLCLK:
        DblClick();
        break;
    case CBN_SETFOCUS:
        // The edit part or the list has the focus, not the combo's own
        // window: the input method follows the combo here.
        FIsFocused = true;
        d->SetFocused(true);
        FFocusChanged = true;
        SetIme();
        break;
    case CBN_KILLFOCUS:
        FIsFocused = false;
        d->SetFocused(false);
        FFocusChanged = true;
        ResetIme();
        break;
    case CBN_EDITCHANGE:
        Change();
        break;
    case CBN_DROPDOWN: {
        // Cleared so that only a focus change during OnDropDown counts.
        FFocusChanged = false;
        TLifeWatch alive(this);
        DropDown();
        if (!alive.Alive())
            return;
        AdjustDropDown();
        // The focus moved while OnDropDown ran: the list, which the system
        // shows only after this notification, is closed once it is up.
        if (FFocusChanged) {
            ::PostMessageW(Handle(), WM_CANCELMODE, 0, 0);
            if (!Focused())
                ::PostMessageW(Handle(), CB_SHOWDROPDOWN, 0, 0);
        }
        break;
    }
    case CBN_CLOSEUP:
        // The skin's cache is marked for redrawing, then repainted at once.
        d->BGChanged = true;
        Repaint();
        CloseUp();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Events and painting.

void TsCommonCombo::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

void TsCommonCombo::Change()
{
    // No change events while loading.
    if (ComponentState().Contains(csLoading))
        return;
    Changed();
    UpdateMargins();
    TsSkinManager* m = FCommonData->GetSkinManager();
    if (HandleAllocated() && m && m->IsValidSkinIndex(FCommonData->SkinIndex)) {
        // Only the inner part, 3 pixels in from each side, is invalidated, and the background is
        // not erased.
        RECT r{3, 3, Width() - 3, Height() - 3};
        ::InvalidateRect(Handle(), &r, FALSE);
    }
    if (OnChange)
        OnChange(this);
}

void TsCommonCombo::Select()
{
    // Without an OnSelect handler, a selection raises the change events instead.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TsCommonCombo::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TsCommonCombo::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TsCommonCombo::PaintButton()
{
    TsCommonData* d = FCommonData.get();
    // Button state: 2 while dropped, 1 when the control is active, 0 otherwise.
    const int state = DroppedDown() ? 2 : ControlIsActive(d) ? 1 : 0;
    PaintComboButton(d->CacheBmp(), ButtonRect(), state, Height(), d->GetSkinManager());
}

KV_BEGIN_PUBLISHED(TsCommonCombo, TsCustomListControl)
    B.Object(L"SkinData", &C::SkinData);
    B.Int(L"DropDownCount", &C::DropDownCount, &C::SetDropDownCount, 14);
    B.Int(L"ItemHeight", &C::ItemHeight, &C::SetItemHeight, 16);
    B.Int(L"ItemIndex", &C::ItemIndex, &C::SetItemIndexValue, -1);
    B.Object(L"Items", &C::Items, &C::SetItems);
    B.Int(L"MaxLength", &C::MaxLength, &C::SetMaxLength, 0);
    B.Event(L"OnChange", &C::OnChange);
    B.Event(L"OnSelect", &C::OnSelect);
    B.Event(L"OnDropDown", &C::OnDropDown);
    B.Event(L"OnCloseUp", &C::OnCloseUp);
    B.Event(L"OnMeasureItem", &C::OnMeasureItem);
KV_END_PUBLISHED
