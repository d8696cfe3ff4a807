// List boxes and combo boxes: their items (in the window, or saved while
// there is none), selection, drop-down state and owner drawing.
#include "classlib/controls/StdCtrls.h"
#include "classlib/controls/SubclassWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/controls/Forms.h"

#include "classlib/graphics/GdiHandles.h"
#include "classlib/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// TListControlStrings

TListControlStrings::TListControlStrings(TWinControl* Owner, const TMessages& Msgs)
    : FOwner(Owner), FMsgs(Msgs), FSaved(new TStringList())
{
}

TListControlStrings::~TListControlStrings() { delete FSaved; }

// Returns null while the owner has no window, and never creates one, so every method below picks
// between sending messages to the window and using the FSaved list.
HWND TListControlStrings::Wnd() const { return FOwner->HandleAllocated() ? FOwner->Handle() : nullptr; }

// Only the window paths call this check, and the count it compares against comes from the window.
// The saved-list paths index FSaved directly.
void TListControlStrings::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        Error(L"List index out of bounds (%d)", Index);
}

// Without a window the text comes from FSaved. With a window it takes two messages: one for the
// item's length, then one to copy the text into a buffer of that size.
UnicodeString TListControlStrings::Get(int Index) const
{
    HWND wnd = Wnd();
    if (!wnd)
        return FSaved->Strings(Index);
    CheckIndex(Index);
    LRESULT len = SendMessageW(wnd, FMsgs.GetTextLen, Index, 0);
    // An empty item and an error reply (a negative length) both give an empty string.
    if (len <= 0)
        return UnicodeString();
    // One extra character leaves room for the terminator the control writes. For the item "abc",
    // the length is 3, the buffer holds 4 characters, and 3 are kept.
    UnicodeString s(size_t(len) + 1, L'\0');
    LRESULT got = SendMessageW(wnd, FMsgs.GetText, Index, reinterpret_cast<LPARAM>(s.data()));
    // The reply is clamped to 0..len so that an error or a shorter copy never leaves stray zero
    // characters in the result.
    s.resize(size_t(std::clamp<LRESULT>(got, 0, len)));
    return s;
}

int TListControlStrings::GetCount() const
{
    HWND wnd = Wnd();
    return wnd ? int(SendMessageW(wnd, FMsgs.GetCount, 0, 0)) : FSaved->Count();
}

#pragma push_macro("GetObject")
#undef GetObject
// The item's data field holds the object pointer as a plain pointer-sized value, so nothing here
// owns or frees the object. The Windows headers' GetObject macro is undefined around this
// definition so that the member keeps its name.
TObject* TListControlStrings::GetObject(int Index) const
{
    HWND wnd = Wnd();
    if (!wnd)
        return FSaved->Objects(Index);
    CheckIndex(Index);
    return reinterpret_cast<TObject*>(SendMessageW(wnd, FMsgs.GetItemData, Index, 0));
}

#pragma pop_macro("GetObject")

// Stores the pointer in FSaved, or in the item's data field when the window exists. Either way the
// pointer goes with the item when the items move between the list and the window.
void TListControlStrings::PutObject(int Index, TObject* AObject)
{
    HWND wnd = Wnd();
    if (!wnd) {
        FSaved->SetObjects(Index, AObject);
        return;
    }
    CheckIndex(Index);
    SendMessageW(wnd, FMsgs.SetItemData, Index, reinterpret_cast<LPARAM>(AObject));
}

// Without a window and with sorting on, the new string goes after the last entry that compares
// less than or equal to it, ignoring case, so equal strings keep the order they were added in. For
// example, adding "banana" to ["apple", "Cherry"] stops at 1 and gives ["apple", "banana",
// "Cherry"]. With a window, the control places the string itself, and its sort style decides
// where.
int TListControlStrings::Add(const UnicodeString& S)
{
    HWND wnd = Wnd();
    if (!wnd) {
        if (!FSorted)
            return FSaved->Add(S);
        int i = 0;
        while (i < FSaved->Count() && AnsiCompareText(FSaved->Strings(i), S) <= 0)
            ++i;
        FSaved->Insert(i, S);
        return i;
    }
    LRESULT i = SendMessageW(wnd, FMsgs.AddString, 0, reinterpret_cast<LPARAM>(S.c_str()));
    // A negative reply is the control's error or out-of-space value.
    if (i < 0)
        throw EOutOfResources(L"Unable to insert a line");
    return int(i);
}

// The saved path inserts at Index even when FSorted is set, and this path checks no bounds here.
void TListControlStrings::Insert(int Index, const UnicodeString& S)
{
    HWND wnd = Wnd();
    if (!wnd) {
        FSaved->Insert(Index, S);
        return;
    }
    if (SendMessageW(wnd, FMsgs.InsertString, Index, reinterpret_cast<LPARAM>(S.c_str())) < 0)
        throw EOutOfResources(L"Unable to insert a line");
}

void TListControlStrings::Delete(int Index)
{
    HWND wnd = Wnd();
    if (!wnd) {
        FSaved->Delete(Index);
        return;
    }
    CheckIndex(Index);
    SendMessageW(wnd, FMsgs.DeleteString, Index, 0);
}

// With a window, only the window's items are removed. FSaved is already empty then, because
// WindowCreated cleared it.
void TListControlStrings::Clear()
{
    if (HWND wnd = Wnd())
        SendMessageW(wnd, FMsgs.ResetContent, 0, 0);
    else
        FSaved->Clear();
}

// Starting at -1 makes the control search the whole list from the first item. Its error reply is
// mapped to -1 to match the saved-list path.
int TListControlStrings::IndexOf(const UnicodeString& S) const
{
    HWND wnd = Wnd();
    if (!wnd)
        return FSaved->IndexOf(S);
    LRESULT i = SendMessageW(wnd, FMsgs.FindStringExact, WPARAM(-1), reinterpret_cast<LPARAM>(S.c_str()));
    return i < 0 ? -1 : int(i);
}

// Only the saved list is sorted here. A window gets its order from the sort style it is created
// with, which is why the controls recreate their window after this call. Turning sorting off
// leaves the current order unchanged.
void TListControlStrings::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    if (Value && !Wnd())
        FSaved->CustomSort([](TStringList* L, int A, int B) { return AnsiCompareText(L->Strings(A), L->Strings(B)); });
}

// While Updating, redrawing is switched off. When it ends, drawing is switched on again and the
// whole client area is invalidated with erase, so all changes made in between are painted at once.
// Without a window nothing happens.
void TListControlStrings::SetUpdateState(bool Updating)
{
    if (HWND wnd = Wnd()) {
        SendMessageW(wnd, WM_SETREDRAW, !Updating, 0);
        if (!Updating)
            InvalidateRect(wnd, nullptr, TRUE);
    }
}

// Each saved item is added with the add message rather than inserted, so a window created with the
// sort style orders the items itself. The data goes to the position that add returned, which for a
// sorted window can differ from i. An item the control refuses is skipped, together with its data.
void TListControlStrings::WindowCreated(HWND Wnd)
{
    for (int i = 0; i < FSaved->Count(); ++i) {
        LRESULT at = SendMessageW(Wnd, FMsgs.AddString, 0, reinterpret_cast<LPARAM>(FSaved->Strings(i).c_str()));
        if (at >= 0)
            SendMessageW(Wnd, FMsgs.SetItemData, at, reinterpret_cast<LPARAM>(FSaved->Objects(i)));
    }
    // After the copy, the window is the only store, so the saved list must be emptied or the items
    // would appear twice after the next destroy.
    FSaved->Clear();
}

// Runs while the window still exists, so Get(i) below reads through the window path. The saved
// list is cleared first, so repeated calls do not duplicate items.
void TListControlStrings::WindowDestroying()
{
    HWND wnd = Wnd();
    if (!wnd)
        return;
    FSaved->Clear();
    int n = int(SendMessageW(wnd, FMsgs.GetCount, 0, 0));
    for (int i = 0; i < n; ++i)
        FSaved->AddObject(Get(i), reinterpret_cast<TObject*>(SendMessageW(wnd, FMsgs.GetItemData, i, 0)));
}

namespace {

// The slots are filled in the order GetCount, GetTextLen, GetText, AddString, InsertString,
// DeleteString, ResetContent, GetItemData, SetItemData, FindStringExact, then the error value. The
// order must match the fields of TMessages.
const TListControlStrings::TMessages ListBoxMessages = {
    LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
    LB_GETITEMDATA, LB_SETITEMDATA, LB_FINDSTRINGEXACT, UINT(LB_ERR)};

// Same slots as the list box table, using the combo box messages that act on its list's items.
const TListControlStrings::TMessages ComboBoxMessages = {
    CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
    CB_GETITEMDATA, CB_SETITEMDATA, CB_FINDSTRINGEXACT, UINT(CB_ERR)};

// Owner drawing of one item, shared by list and combo boxes: the canvas is
// lent the item's DC with the control's font and brush, highlighted for a
// selected item; the focus rectangle comes last.
template <class DrawFn>
void DrawOwnerItem(TControlCanvas* Canvas, TWinControl* Control, const DRAWITEMSTRUCT& Dis, DrawFn Draw)
{
    // Only the low word of itemState is turned into the flag set.
    TOwnerDrawState state = TOwnerDrawState::FromOrd(Dis.itemState & 0xFFFF);
    TCanvasPaintScope scope(Canvas, Dis.hDC);
    Canvas->Font()->Assign(Control->Font());
    Canvas->Brush()->Assign(Control->Brush());
    // itemID is unsigned: when there is no item to draw, the system sends -1, which becomes -1
    // here. Such a call only fills the background and may draw the focus rectangle.
    int index = int(Dis.itemID);
    if (index >= 0 && state.Contains(odSelected)) {
        Canvas->Brush()->SetColor(clHighlight);
        Canvas->Font()->SetColor(clHighlightText);
    }
    TRect r = Dis.rcItem;
    if (index >= 0)
        Draw(index, r, state);
    else
        Canvas->FillRect(r);
    // DrawFocusRect inverts pixels, so it must come after the item is drawn, or the drawing would
    // cover it.
    if (state.Contains(odFocused))
        ::DrawFocusRect(Dis.hDC, &Dis.rcItem);
}

} // namespace

// ---------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(new TListControlStrings(this, ListBoxMessages)), FCanvas(new TControlCanvas())
{
    // Single clicks and double clicks both reach the control, and csOpaque marks that it paints
    // its whole area.
    FControlStyle = {csSetCaption, csDoubleClicks, csOpaque};
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    // The brush gets the window colour too, because owner drawing and background fills use the
    // brush, not FColor.
    FBrush->SetColor(FColor);
    FCanvas->SetControl(this);
}

// Both objects are owned here. FItems may still hold saved items, together with their object
// pointers, which are not freed.
TCustomListBox::~TCustomListBox()
{
    delete FItems;
    delete FCanvas;
}

void TCustomListBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"LISTBOX");
    // Indexed by FStyle, so TListBoxStyle must keep the order lbStandard, lbOwnerDrawFixed,
    // lbOwnerDrawVariable.
    static const DWORD styles[] = {0, LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE};
    // LBS_HASSTRINGS keeps the strings in the control even for owner drawing, so Items can read
    // text back. LBS_NOTIFY makes the control send the selection-change notification that
    // CNCommand turns into Click.
    Params.Style |= WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY | styles[FStyle];
    if (FItems->Sorted())
        Params.Style |= LBS_SORT;
    if (FMultiSelect)
        Params.Style |= LBS_EXTENDEDSEL;
    if (!FIntegralHeight)
        Params.Style |= LBS_NOINTEGRALHEIGHT;
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Order matters: the item height is set before the items arrive, and the saved index is applied
// only after the items exist, because selecting an index in an empty list would fail.
void TCustomListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    if (FStyle != lbStandard)
        SendMessageW(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
    FItems->WindowCreated(FHandle);
    if (FSavedIndex >= 0)
        SetItemIndex(FSavedIndex);
}

void TCustomListBox::DestroyWnd()
{
    // Read before the items are saved, because with a window ItemIndex asks the window.
    FSavedIndex = ItemIndex();
    FItems->WindowDestroying();
    TWinControl::DestroyWnd();
}

// With multiple selection this is the focused item (the caret), not a selected one. In single mode
// -1 means nothing is selected.
int TCustomListBox::ItemIndex()
{
    if (!HandleAllocated())
        return FSavedIndex;
    return int(SendMessageW(FHandle, FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int Value)
{
    if (!HandleAllocated()) {
        FSavedIndex = Value;
        return;
    }
    if (FMultiSelect)
        SendMessageW(FHandle, LB_SETCARETINDEX, Value, FALSE);
    else
        SendMessageW(FHandle, LB_SETCURSEL, Value, 0);
}

// FItems is told first, then the window is recreated. DestroyWnd saves the items and CreateWnd
// adds them back into a window created with or without LBS_SORT.
void TCustomListBox::SetSorted(bool Value)
{
    if (Sorted() == Value)
        return;
    FItems->SetSorted(Value);
    RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    RecreateWnd();
}

// For the standard style the window's own height is reported. For owner-draw styles the stored
// value is the one the window was given.
int TCustomListBox::ItemHeight()
{
    if (HandleAllocated() && FStyle == lbStandard)
        return int(SendMessageW(FHandle, LB_GETITEMHEIGHT, 0, 0));
    return FItemHeight;
}

void TCustomListBox::SetItemHeight(int Value)
{
    // Zero or a negative height is ignored, so FItemHeight always stays positive.
    if (FItemHeight == Value || Value <= 0)
        return;
    FItemHeight = Value;
    RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (FMultiSelect == Value)
        return;
    FMultiSelect = Value;
    RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value)
{
    if (FIntegralHeight == Value)
        return;
    FIntegralHeight = Value;
    RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

bool TCustomListBox::Selected(int Index)
{
    // The control replies with its error value for an index outside the list, which is turned into
    // an exception.
    LRESULT r = SendMessageW(Handle(), LB_GETSEL, Index, 0);
    if (r < 0)
        throw EListError(L"List index out of bounds (" + IntToStr(Index) + L")");
    return r != 0;
}

void TCustomListBox::SetSelected(int Index, bool Value)
{
    // In multiple-select mode the flag goes in wParam and the index in lParam. In single mode,
    // clearing selects index -1, which clears the whole selection even if Index was not the
    // selected item.
    if (FMultiSelect)
        SendMessageW(Handle(), LB_SETSEL, Value, Index);
    else
        SendMessageW(Handle(), LB_SETCURSEL, Value ? Index : -1, 0);
}

int TCustomListBox::SelCount()
{
    // -1 means the count is not available in single-select mode.
    return FMultiSelect ? int(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0)) : -1;
}

int TCustomListBox::TopIndex() { return int(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)); }

void TCustomListBox::SetTopIndex(int Value)
{
    if (TopIndex() != Value)
        SendMessageW(Handle(), LB_SETTOPINDEX, Value, 0);
}

// The reply packs the nearest item's index in its low word and an "outside any item" flag in its
// high word. With 5 items and a point below the last one, the result is 5 (an insert position), or
// -1 when Existing is set.
int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing)
{
    LRESULT r = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(Pos.x, Pos.y));
    int index = LOWORD(r);
    bool outside = HIWORD(r) != 0;
    if (Existing && (outside || index >= Count()))
        return -1;
    return outside ? Count() : index;
}

TRect TCustomListBox::ItemRect(int Index)
{
    TRect r;
    // A bad index gives an empty rectangle instead of an exception.
    if (SendMessageW(Handle(), LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        return TRect();
    return r;
}

void TCustomListBox::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); break;
    case CN_DRAWITEM: CNDrawItem(Message); break;
    case CN_MEASUREITEM: CNMeasureItem(Message); break;
    default: TWinControl::WndProc(Message);
    }
}

// Only selection changes are handled; other list box notifications are ignored.
void TCustomListBox::CNCommand(TMessage& Message)
{
    if (HIWORD(Message.WParam) == LBN_SELCHANGE)
        Click();
}

void TCustomListBox::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    DrawOwnerItem(FCanvas, this, *dis,
                  [this](int Index, const TRect& R, TOwnerDrawState State) { DrawItem(Index, R, State); });
    // TRUE tells the system the item was drawn.
    Message.Result = TRUE;
}

void TCustomListBox::CNMeasureItem(TMessage& Message)
{
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    // A fixed-height list is measured with FItemHeight. A variable-height list lets MeasureItem
    // change the height per item, and a negative result is clamped to 0 before it goes into the
    // unsigned field.
    int height = FItemHeight;
    if (FStyle == lbOwnerDrawVariable)
        MeasureItem(int(mis->itemID), height);
    mis->itemHeight = UINT(std::max(height, 0));
    Message.Result = TRUE;
}

// An OnDrawItem handler replaces the default drawing entirely. The default fills with the brush
// DrawOwnerItem prepared and writes the text 2 pixels in from the left.
void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    FCanvas->TextOut(Rect.left + 2, Rect.top, FItems->Strings(Index));
}

void TCustomListBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FEditInstance(new TSubclassedWindow(Bind(this, &TCustomComboBox::EditWndProc))),
      FListInstance(new TSubclassedWindow(Bind(this, &TCustomComboBox::ListWndProc))),
      FItems(new TListControlStrings(this, ComboBoxMessages)), FCanvas(new TControlCanvas())
{
    // csFixedHeight: the combo box sets its own height, and the bounds given at creation also
    // cover the dropped list, as CreateParams shows.
    FControlStyle = {csSetCaption, csDoubleClicks, csFixedHeight};
    FWidth = 145;
    FHeight = 21;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
    FCanvas->SetControl(this);
}

TCustomComboBox::~TCustomComboBox()
{
    // The children's previous procedures go back before the methods go.
    delete FEditInstance;
    delete FListInstance;
    delete FItems;
    delete FCanvas;
}

void TCustomComboBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"COMBOBOX");
    // Indexed by FStyle in the order csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
    // csOwnerDrawVariable. Both owner-draw styles are drop-down lists and have no edit part.
    static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                   CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    Params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | styles[FStyle];
    if (FItems->Sorted())
        Params.Style |= CBS_SORT;
    if (FCharCase == ecUpperCase)
        Params.Style |= CBS_UPPERCASE;
    else if (FCharCase == ecLowerCase)
        Params.Style |= CBS_LOWERCASE;
    // The window's height at creation is the height of the dropped list too.
    if (FStyle != csSimple)
        Params.Height = FHeight + FItemHeight * FDropDownCount + 2;
}

void TCustomComboBox::CreateWnd()
{
    TWinControl::CreateWnd();
    // A limit of 0 lets the edit part take text up to the system's maximum, since SetMaxLength
    // turns negatives into 0.
    SendMessageW(FHandle, CB_LIMITTEXT, FMaxLength, 0);
    if (IsOwnerDraw()) {
        // Index -1 sets the height of the selection field and 0 sets the list items, so both parts
        // use FItemHeight.
        SendMessageW(FHandle, CB_SETITEMHEIGHT, WPARAM(-1), FItemHeight);
        SendMessageW(FHandle, CB_SETITEMHEIGHT, 0, FItemHeight);
    }
    FItems->WindowCreated(FHandle);
    // The edit and list parts exist only once the window is created, so they are subclassed here,
    // after the items are added.
    SubclassParts();
    if (!FTextHint.empty())
        SendMessageW(FHandle, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(FTextHint.c_str()));
    if (FSavedIndex >= 0) {
        // The selected item is what the field shows.
        SendMessageW(FHandle, CB_SETCURSEL, FSavedIndex, 0);
    } else if ((FStyle == csDropDown || FStyle == csSimple) && !FText.empty()) {
        // The system's combo box leaves out the text it is created with:
        // the edit part is given the text kept while there was no window.
        SendMessageW(FHandle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(FText.c_str()));
    }
    UpdateBounds();
}

void TCustomComboBox::DestroyWnd()
{
    // Order matters: the index and the items are read while the window is alive, and the
    // subclassed parts are released before TWinControl destroys the window and its children.
    FSavedIndex = ItemIndex();
    FItems->WindowDestroying();
    ReleaseParts();
    TWinControl::DestroyWnd();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    RecreateWnd();
}

int TCustomComboBox::ItemIndex()
{
    // Without a window this returns FSavedIndex, which SetItemIndex and Clear keep up to date.
    return HandleAllocated() ? int(SendMessageW(FHandle, CB_GETCURSEL, 0, 0)) : FSavedIndex;
}

void TCustomComboBox::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    FCharCase = Value;
    RecreateWnd();
}

void TCustomComboBox::SetTextHint(const UnicodeString& Value)
{
    FTextHint = Value;
    if (HandleAllocated())
        SendMessageW(FHandle, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(FTextHint.c_str()));
}

bool TCustomComboBox::Focused()
{
    // Focus can sit in the edit part, a child window, so comparing with FHandle alone would report
    // false while the user types.
    if (!HandleAllocated())
        return false;
    HWND focus = ::GetFocus();
    return focus && (focus == FHandle || IsOwnPart(focus));
}

void TCustomComboBox::SetItemIndex(int Value)
{
    if (HandleAllocated())
        SendMessageW(FHandle, CB_SETCURSEL, Value, 0);
    else
        FSavedIndex = Value;
}

int TCustomComboBox::ItemHeight()
{
    if (HandleAllocated() && !IsOwnerDraw())
        return int(SendMessageW(FHandle, CB_GETITEMHEIGHT, 0, 0));
    return FItemHeight;
}

void TCustomComboBox::SetItemHeight(int Value)
{
    if (FItemHeight == Value || Value <= 0)
        return;
    FItemHeight = Value;
    RecreateWnd();
}

void TCustomComboBox::SetSorted(bool Value)
{
    if (Sorted() == Value)
        return;
    FItems->SetSorted(Value);
    RecreateWnd();
}

void TCustomComboBox::SetMaxLength(int Value)
{
    // A negative length becomes 0, the same value CreateWnd sends.
    FMaxLength = std::max(Value, 0);
    if (HandleAllocated())
        SendMessageW(FHandle, CB_LIMITTEXT, FMaxLength, 0);
}

bool TCustomComboBox::DroppedDown()
{
    // Reports false without a window instead of creating one.
    return HandleAllocated() && SendMessageW(FHandle, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool Value) { SendMessageW(Handle(), CB_SHOWDROPDOWN, Value, 0); }

HWND TCustomComboBox::EditHandle()
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    // Both handles are looked up each time, so they stay current after the window is recreated.
    // Both are null without a window.
    return HandleAllocated() && GetComboBoxInfo(FHandle, &info) ? info.hwndItem : nullptr;
}

HWND TCustomComboBox::ListHandle()
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    return HandleAllocated() && GetComboBoxInfo(FHandle, &info) ? info.hwndList : nullptr;
}

void TCustomComboBox::Clear()
{
    // The saved index is reset too, so a window created later shows no selection.
    SetText(UnicodeString());
    FItems->Clear();
    FSavedIndex = -1;
}

void TCustomComboBox::AdjustDropDown()
{
    if (!HandleAllocated() || FStyle == csSimple)
        return;
    // The list shows at least one row and at most FDropDownCount rows. With 3 items, DropDownCount
    // 8, item height 16 and FHeight 21, n is 3 and the window becomes 48 + 21 + 2 = 71 pixels
    // high. With no items, n is 1.
    const int n = std::clamp(FItems->Count(), 1, std::max(FDropDownCount, 1));
    // While the flag is set, WndProc hands the size messages from this resize straight to
    // DefaultHandler, so the dropped-list height never reaches TWinControl's handling of the
    // control's bounds.
    FDroppingDown = true;
    ::SetWindowPos(FHandle, nullptr, 0, 0, FWidth, n * ItemHeight() + FHeight + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    FDroppingDown = false;
}

void TCustomComboBox::WndProc(TMessage& Message)
{
    // Only the size messages caused by AdjustDropDown skip the normal handling; all other messages
    // go through the switch.
    if (FDroppingDown && (Message.Msg == WM_SIZE || Message.Msg == WM_WINDOWPOSCHANGED)) {
        DefaultHandler(Message);
        return;
    }
    switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); break;
    case CN_DRAWITEM: CNDrawItem(Message); break;
    case CN_MEASUREITEM: CNMeasureItem(Message); break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // The edit part and the list ask the combo box (their parent or
        // owner) for their colours; the disabled edit part asks with
        // WM_CTLCOLORSTATIC and keeps the system's look.
        if (IsOwnPart(reinterpret_cast<HWND>(Message.LParam)))
            CtlColorPart(Message);
        else
            TWinControl::WndProc(Message);
        break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        TWinControl::WndProc(Message);
        // The edit part paints itself: it is told too.
        if (FHandle)
            ::RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        break;
    default: TWinControl::WndProc(Message);
    }
}

void TCustomComboBox::SubclassParts()
{
    // Releasing first means a second call does not subclass a part on top of itself.
    ReleaseParts();
    if (HWND edit = EditHandle())
        FEditInstance->Subclass(edit, L"TCustomComboBox.Edit");
    if (HWND list = ListHandle())
        FListInstance->Subclass(list, L"TCustomComboBox.List");
}

void TCustomComboBox::ReleaseParts()
{
    FEditInstance->Release();
    FListInstance->Release();
}

void TCustomComboBox::EditWndProc(TMessage& Message)
{
    // The part's handle is passed so that ComboWndProc can tell the edit part from the list.
    ComboWndProc(Message, FEditInstance->Handle(), *FEditInstance);
}

void TCustomComboBox::ListWndProc(TMessage& Message)
{
    ComboWndProc(Message, FListInstance->Handle(), *FListInstance);
}

// Runs for messages sent to the edit part and the list. A message that is consumed here never
// reaches the part's previous procedure.
void TCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // A click into the edit part focuses it without the combo box: the
        // form learns its focused control here.
        if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this))
            return;
        break;
    case WM_KILLFOCUS:
        // While the control is moving focus (csFocusing), the part does not see that it lost
        // focus.
        if (FControlState.Contains(csFocusing))
            return;
        break;
    default: break;
    }
    // Only the edit part's key messages are turned into key events. When a Do* call reports the
    // key as handled, the edit part never sees it.
    if (ComboWnd == EditHandle()) {
        switch (Message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (DoKeyDown(Message))
                return;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (DoKeyUp(Message))
                return;
            break;
        case WM_CHAR:
            if (DoKeyPress(Message))
                return;
            break;
        default: break;
        }
    }
    ComboProc.CallPrevious(Message);
}

bool TCustomComboBox::IsOwnPart(HWND Wnd)
{
    // The parts are looked up on every call, so handles from a destroyed window never match.
    if (!Wnd || !FHandle)
        return false;
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(FHandle, &info))
        return false;
    return Wnd == info.hwndItem || Wnd == info.hwndList;
}

void TCustomComboBox::CtlColorPart(TMessage& Message)
{
    // The field and the list take the control's Font colour and Color; the
    // brush is the control's own and outlives the paint that asked for it.
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    ::SetTextColor(dc, ColorToRGB(Font()->Color()));
    ::SetBkColor(dc, ColorToRGB(FBrush->Color()));
    // The returned brush paints the part's background, and it outlives the paint, as the comment
    // above says.
    Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
}

void TCustomComboBox::CNCommand(TMessage& Message)
{
    switch (HIWORD(Message.WParam)) {
    case CBN_SELCHANGE: {
        // The edit part shows the new item only after this notification;
        // handlers read the new text already.
        int i = ItemIndex();
        // The editable styles get the new item's text at once, so Click, Select and their handlers
        // read the text that is about to show.
        if (i >= 0 && (FStyle == csDropDown || FStyle == csSimple))
            SetText(FItems->Strings(i));
        if (FAutoCloseUp && DroppedDown())
            SetDroppedDown(false);
        Click();
        // Select falls back to Change when there is no OnSelect handler, so a selection also
        // reaches OnChange.
        Select();
        break;
    }
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN:
        // The user's handler runs first, so items it adds are counted when the list is sized.
        DropDown();
        AdjustDropDown();
        break;
    case CBN_CLOSEUP: CloseUp(); break;
    default: break;
    }
}

void TCustomComboBox::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    DrawOwnerItem(FCanvas, this, *dis,
                  [this](int Index, const TRect& R, TOwnerDrawState State) { DrawItem(Index, R, State); });
    Message.Result = TRUE;
}

void TCustomComboBox::CNMeasureItem(TMessage& Message)
{
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    int height = FItemHeight;
    // For a variable-height combo box, the selection field is measured with itemID -1, and it
    // always keeps FItemHeight.
    if (FStyle == csOwnerDrawVariable && int(mis->itemID) >= 0)
        MeasureItem(int(mis->itemID), height);
    mis->itemHeight = UINT(std::max(height, 0));
    Message.Result = TRUE;
}

void TCustomComboBox::Change()
{
    // Changed runs before the user's handler.
    Changed();
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::Select()
{
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    FCanvas->TextOut(Rect.left + 2, Rect.top, FItems->Strings(Index));
}

void TCustomComboBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

// GetTickCount wraps about every 49.7 days. The unsigned subtraction in AutoCompleteList still
// gives the right elapsed time across the wrap.
DWORD TCustomComboBox::TypeAheadClock() { return ::GetTickCount(); }

// The control searches the whole list for the first item that starts with S, ignoring case. An
// empty string is refused, because an empty prefix would match the first item.
int TCustomComboBox::FindPrefix(const UnicodeString& S)
{
    if (S.empty() || !HandleAllocated())
        return -1;
    LRESULT i = SendMessageW(FHandle, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(S.c_str()));
    return i < 0 ? -1 : int(i);
}

// Selecting the item that is already selected raises no Click or Select.
void TCustomComboBox::SelectFound(int Index)
{
    if (Index == ItemIndex())
        return;
    SendMessageW(FHandle, CB_SETCURSEL, Index, 0);
    Click();
    Select();
}

void TCustomComboBox::KeyPress(wchar_t& Key)
{
    // The base runs first, so a key-press handler can change the key or set it to 0, which stops
    // completion.
    TWinControl::KeyPress(Key);
    if (!FAutoComplete || Key == 0 || !HandleAllocated())
        return;
    // Escape, Enter and Tab keep their normal meaning and are never used for completion.
    if (Key == VK_ESCAPE || Key == VK_RETURN || Key == VK_TAB)
        return;
    if (FStyle == csDropDown || FStyle == csSimple)
        AutoCompleteEdit(Key);
    else
        AutoCompleteList(Key);
}

void TCustomComboBox::AutoCompleteEdit(wchar_t& Key)
{
    // Backspace and other control characters are left to the edit part, so deleting text does not
    // complete it again.
    if (Key == VK_BACK || Key < L' ')
        return;
    // Only typing at the end completes: the text before the selection and
    // the key, when the selection reaches the end.
    DWORD start = 0, end = 0;
    SendMessageW(FHandle, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const UnicodeString text = Text();
    // The selection's end is before the end of the text, so the user is editing in the middle and
    // nothing is completed.
    if (end < text.size())
        return;
    // The start of the selection is clamped to the text length before it is used.
    const UnicodeString typed = text.substr(0, std::min<size_t>(start, text.size())) + Key;
    const int i = FindPrefix(typed);
    if (i < 0)
        return;
    if (FAutoDropDown && !DroppedDown())
        SetDroppedDown(true);
    SelectFound(i);
    SetText(FItems->Strings(i));
    // Example: with items "Apple" and "Apricot", text "Ap" and the caret at 2, the key 'r' gives
    // "Apr", which finds "Apricot". The text becomes "Apricot" with characters 3 to the end
    // selected, so further typing replaces the completed part.
    SendMessageW(FHandle, CB_SETEDITSEL, 0, MAKELPARAM(typed.size(), -1));
    // The key is consumed because the completed text already contains it.
    Key = 0;
}

void TCustomComboBox::AutoCompleteList(wchar_t& Key)
{
    const DWORD now = TypeAheadClock();
    // Keys typed within the delay extend the filter; a longer pause starts a new search. With a
    // delay of 500, 'b' at 1000 and 'a' at 1300 search for "ba", while a key at 2000 starts over.
    if (now - FLastKeyTime > DWORD(std::max(FAutoCompleteDelay, 0)))
        FFilter.clear();
    FLastKeyTime = now;
    // Backspace only shortens the filter; it never changes the selection.
    if (Key == VK_BACK) {
        if (!FFilter.empty())
            FFilter.pop_back();
        Key = 0;
        return;
    }
    if (Key < L' ')
        return;
    if (FAutoDropDown && !DroppedDown())
        SetDroppedDown(true);
    const int i = FindPrefix(FFilter + Key);
    // The filter grows only when the extended prefix matches an item, so a key with no match is
    // dropped and the earlier prefix stays in effect.
    if (i >= 0) {
        FFilter += Key;
        SelectFound(i);
    }
    // The key is always consumed, so the list's own one-letter search does not run as well.
    Key = 0;
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TCustomListBox, TWinControl)
    B.Enum(L"BorderStyle", &C::BorderStyle, &C::SetBorderStyle, bsSingle, {L"bsNone", L"bsSingle"}, L"TBorderStyle");
    B.Bool(L"IntegralHeight", &C::IntegralHeight, &C::SetIntegralHeight, false);
    // Read through ItemHeight(), which for a standard-style list with a window reports the
    // window's height rather than FItemHeight.
    B.Int(L"ItemHeight", &C::ItemHeight, &C::SetItemHeight, 16);
    B.Object(L"Items", &C::Items, &C::SetItems);
    B.Bool(L"MultiSelect", &C::MultiSelect, &C::SetMultiSelect, false);
    B.Bool(L"Sorted", &C::Sorted, &C::SetSorted, false);
    B.Enum(L"Style", &C::Style, &C::SetStyle, lbStandard, {L"lbStandard", L"lbOwnerDrawFixed", L"lbOwnerDrawVariable"},
           L"TListBoxStyle");
    B.Event(L"OnDrawItem", &C::OnDrawItem);
    B.Event(L"OnMeasureItem", &C::OnMeasureItem);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TListBox, TCustomListBox)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TCustomComboBox, TWinControl)
    B.Enum(L"Style", &C::Style, &C::SetStyle, csDropDown,
           {L"csDropDown", L"csSimple", L"csDropDownList", L"csOwnerDrawFixed", L"csOwnerDrawVariable"},
           L"TComboBoxStyle");
    B.Int(L"DropDownCount", &C::DropDownCount, &C::SetDropDownCount, 8);
    B.Int(L"ItemHeight", &C::ItemHeight, &C::SetItemHeight, 16);
    // Read through ItemIndex(), which returns FSavedIndex while there is no window, so a stored
    // index can be set before the window exists.
    B.Int(L"ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
    B.Object(L"Items", &C::Items, &C::SetItems);
    B.Int(L"MaxLength", &C::MaxLength, &C::SetMaxLength, 0);
    B.Bool(L"Sorted", &C::Sorted, &C::SetSorted, false);
    // The text is read and written through Text and SetText. For the editable styles, CreateWnd
    // gives the stored text to the edit part when no item is selected.
    B.Str(L"Text", &C::Text, &C::SetText);
    B.Enum(L"CharCase", &C::CharCase, &C::SetCharCase, ecNormal, {L"ecNormal", L"ecUpperCase", L"ecLowerCase"},
           L"TEditCharCase");
    B.Bool(L"AutoComplete", &C::AutoComplete, &C::SetAutoComplete, true);
    // The value is in milliseconds, compared against the tick count in AutoCompleteList. Negative
    // values act as 0.
    B.Int(L"AutoCompleteDelay", &C::AutoCompleteDelay, &C::SetAutoCompleteDelay, 500);
    B.Bool(L"AutoDropDown", &C::AutoDropDown, &C::SetAutoDropDown, false);
    B.Bool(L"AutoCloseUp", &C::AutoCloseUp, &C::SetAutoCloseUp, false);
    B.Str(L"TextHint", &C::TextHint, &C::SetTextHint);
    B.Event(L"OnChange", &C::OnChange);
    B.Event(L"OnSelect", &C::OnSelect);
    B.Event(L"OnDropDown", &C::OnDropDown);
    B.Event(L"OnCloseUp", &C::OnCloseUp);
    B.Event(L"OnDrawItem", &C::OnDrawItem);
    B.Event(L"OnMeasureItem", &C::OnMeasureItem);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TComboBox, TCustomComboBox)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED
