// The combo family's list control (skin data, bound label, the skinned
// steps of its window procedure) and the items kept by the native window.
#include "skin/editors/sComboBoxes.h"

#include <algorithm>
#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

// Each visible child is printed with the viewport origin moved to its top-left corner in Parent's
// client coordinates, so the child draws from its own (0,0) and lands where it sits. For example,
// an edit part at screen (510,312) in a parent whose client area starts at (500,300) is printed
// with the origin moved by (10,12). SaveDC/RestoreDC undo the offset before the next child.
void PrintChildWindows(HWND Parent, HDC DC, LPARAM Flags)
{
    if (!Parent || !DC)
        return;
    for (HWND c = ::GetWindow(Parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // Hidden children, such as a closed drop-down list, are left out of the picture.
        if (!(::GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r;
        ::GetWindowRect(c, &r);
        ::MapWindowPoints(HWND_DESKTOP, Parent, reinterpret_cast<POINT*>(&r), 2);
        const int saved = ::SaveDC(DC);
        ::OffsetViewportOrgEx(DC, r.left, r.top, nullptr);
        ::SendMessageW(c, WM_PRINT, WPARAM(DC), Flags);
        ::RestoreDC(DC, saved);
    }
}

// ---------------------------------------------------------------------------
// TsCustomListControl

TsCustomListControl::TsCustomListControl(TComponent* AOwner) : TWinControl(AOwner)
{
    // The skin data is made with class-of-control code 1 (COC_TsCustomListControl).
    CreateComboSkinData(COC_TsCustomListControl);
}

TsCustomListControl::~TsCustomListControl()
{
    FreeSkinData();
}

void TsCustomListControl::AfterConstruction()
{
    TWinControl::AfterConstruction();
    FFrame.Loaded();
}

void TsCustomListControl::Loaded()
{
    TWinControl::Loaded();
    ComboLoaded();
}

void TsCustomListControl::Print(HDC DC, LPARAM Flags)
{
    // The skinned picture, as WM_PAINT draws it, then the children over it.
    FCommonData->SetUpdating(false);
    FCommonData->BGChanged = true;
    // SetUpdating(false) lets this paint run even during an update, and BGChanged makes the cache
    // rebuild. The paint goes to the DC passed in WParam.
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    if (Flags & PRF_CHILDREN)
        PrintChildWindows(Handle(), DC, Flags);
}

void TsCustomListControl::MoveSelection(TsCustomListControl* Destination)
{
    // The copy must come first: after DeleteSelected there would be no selection left to copy.
    CopySelection(Destination);
    DeleteSelected();
}

bool TsCustomListControl::FrameSkinned()
{
    // Skinned or not, the frame's way starts once skin data exists and the control is ready.
    return FCommonData && ControlIsReady(this);
}

bool TsCustomListControl::DoPaint(TsPaintRequest& Request)
{
    // Only a skinned print request that carries a DC is handled here. Any other request returns
    // false and goes the frame's ordinary way.
    if (!Request.Skinned || !FCommonData->Skinned() || !Request.Print() || !Request.DC())
        return false;
    Print(Request.DC(), Request.Message.LParam);
    return true;
}

bool TsCustomListControl::OwnSkinnedMessage(TMessage& Message)
{
    if (!FCommonData->Skinned())
        return false;
    switch (Message.Msg) {
    // Changes of place, size, scrolling, visibility or enabling only mark the background stale.
    // They return false, so the ancestor still handles them. WM_VSCROLL returns true and is
    // swallowed while skinned.
    case WM_MOVE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case WM_MOUSEWHEEL:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
        FCommonData->BGChanged = true;
        return false;
    case WM_VSCROLL:
        return true;
    default:
        return false;
    }
}

void TsCustomListControl::SkinnedAfter(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (!d || !d->Skinned() || !HandleAllocated())
        return;
    const bool designing = ComponentState().Contains(csDesigning);
    switch (Message.Msg) {
    case WM_KILLFOCUS:
        // The focus moving on to the combo's own edit part stays inside.
        if (auto next = reinterpret_cast<HWND>(Message.WParam); next && ::GetParent(next) == Handle())
            break;
        // A focus loss to any window outside the control falls through and is treated like
        // CM_EXIT.
        [[fallthrough]];
    case WM_SETFOCUS:
    case CM_ENTER:
    case CM_EXIT:
        // Only WM_SETFOCUS and CM_ENTER set the focused look. The mouse-above state is cleared
        // either way, so a focus change drops any hover glow.
        d->SetFocused(Message.Msg == WM_SETFOCUS || Message.Msg == CM_ENTER);
        d->SetMouseAbove(false);
        d->BGChanged = true;
        Repaint();
        ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        break;
    case WM_MOVE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_MOUSEWHEEL:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
        ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        break;
    case WM_SETFONT:
        d->BGChanged = true;
        ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        Repaint();
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // Hover is ignored while the control is focused, and at design time, so the focused look
        // wins.
        if (Focused() || designing)
            break;
        d->SetMouseAbove(Message.Msg == CM_MOUSEENTER);
        d->BGChanged = true;
        ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        Repaint();
        break;
    default:
        break;
    }
}

void TsCustomListControl::AfterMessage(TMessage& Message)
{
    // The repaints may run the application's paint handlers: the label
    // follows only a control that still lives.
    TLifeWatch alive(this);
    SkinnedAfter(Message);
    if (alive.Alive())
        TsComboFrameHost::AfterMessage(Message);
}

KV_BEGIN_PUBLISHED(TsCustomListControl, TWinControl)
    B.Object(L"BoundLabel", &C::BoundLabel);
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
// TsCustomComboBoxStrings

#pragma push_macro("GetObject")
#undef GetObject

HWND TsCustomComboBoxStrings::Wnd() const
{
    // Without a window handle, every member works on the saved list instead.
    return FComboBox->HandleAllocated() ? FComboBox->Handle() : nullptr;
}

void TsCustomComboBoxStrings::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        Error(L"List index out of bounds (%d)", Index);
}

int TsCustomComboBoxStrings::GetCount() const
{
    HWND wnd = Wnd();
    if (!wnd)
        return Saved()->Count();
    // CB_GETCOUNT answers CB_ERR (-1) on failure; std::max turns that into 0 items.
    return std::max(0, int(::SendMessageW(wnd, CB_GETCOUNT, 0, 0)));
}

UnicodeString TsCustomComboBoxStrings::Get(int Index) const
{
    HWND wnd = Wnd();
    if (!wnd)
        return Saved()->Strings(Index);
    // The length first: an item may be longer than any fixed buffer.
    const LRESULT len = ::SendMessageW(wnd, CB_GETLBTEXTLEN, WPARAM(Index), 0);
    if (len <= 0)
        return UnicodeString();
    // The buffer has room for len characters plus the terminator.
    UnicodeString s(std::size_t(len) + 1, L'\0');
    const LRESULT got = ::SendMessageW(wnd, CB_GETLBTEXT, WPARAM(Index), reinterpret_cast<LPARAM>(s.data()));
    // The string is cut to the number of characters copied, clamped to 0..len, so a CB_ERR answer
    // gives an empty string. For example, len 5 gives a buffer of 6; got is 5, so the size becomes
    // 5 and the terminator is dropped.
    s.resize(std::size_t(std::clamp<LRESULT>(got, 0, len)));
    return s;
}

TObject* TsCustomComboBoxStrings::GetObject(int Index) const
{
    HWND wnd = Wnd();
    if (!wnd)
        return Saved()->Objects(Index);
    // The index is checked, not the data: 0xFFFFFFFF is an object like any.
    CheckIndex(Index);
    return reinterpret_cast<TObject*>(::SendMessageW(wnd, CB_GETITEMDATA, WPARAM(Index), 0));
}

void TsCustomComboBoxStrings::PutObject(int Index, TObject* AObject)
{
    HWND wnd = Wnd();
    if (!wnd) {
        Saved()->SetObjects(Index, AObject);
        return;
    }
    CheckIndex(Index);
    ::SendMessageW(wnd, CB_SETITEMDATA, WPARAM(Index), reinterpret_cast<LPARAM>(AObject));
}

void TsCustomComboBoxStrings::SetUpdateState(bool Updating)
{
    HWND wnd = Wnd();
    if (!wnd)
        return;
    ::SendMessageW(wnd, WM_SETREDRAW, !Updating, 0);
    if (!Updating)
        FComboBox->Refresh();
}

void TsCustomComboBoxStrings::Clear()
{
    HWND wnd = Wnd();
    if (!wnd) {
        Saved()->Clear();
        return;
    }
    // The control's text stays.
    const UnicodeString text = FComboBox->Text();
    ::SendMessageW(wnd, CB_RESETCONTENT, 0, 0);
    FComboBox->SetText(text);
    // Update paints the restored text at once, without waiting for the next paint.
    FComboBox->Update();
}

void TsCustomComboBoxStrings::Delete(int Index)
{
    HWND wnd = Wnd();
    if (!wnd) {
        Saved()->Delete(Index);
        return;
    }
    ::SendMessageW(wnd, CB_DELETESTRING, WPARAM(Index), 0);
}

int TsCustomComboBoxStrings::IndexOf(const UnicodeString& S) const
{
    HWND wnd = Wnd();
    if (!wnd)
        return Saved()->IndexOf(S);
    // WParam -1 searches the whole list from its start. A negative answer (CB_ERR) is reported as
    // -1.
    const LRESULT i = ::SendMessageW(wnd, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(S.c_str()));
    return i < 0 ? -1 : int(i);
}

int TsComboBoxStrings::Add(const UnicodeString& S)
{
    HWND wnd = Wnd();
    if (!wnd)
        return Saved()->Add(S);
    // The answer is the index where the item landed, which in a sorted combo is its sorted place
    // rather than the end. A negative answer (CB_ERR or CB_ERRSPACE) raises an exception.
    const LRESULT i = ::SendMessageW(wnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
    if (i < 0)
        throw EOutOfResources(L"Unable to insert a line");
    return int(i);
}

void TsComboBoxStrings::Insert(int Index, const UnicodeString& S)
{
    HWND wnd = Wnd();
    if (!wnd) {
        Saved()->Insert(Index, S);
        return;
    }
    // CB_INSERTSTRING places the item at Index even in a sorted combo, and Index -1 appends it.
    if (::SendMessageW(wnd, CB_INSERTSTRING, WPARAM(Index), reinterpret_cast<LPARAM>(S.c_str())) < 0)
        throw EOutOfResources(L"Unable to insert a line");
}

#pragma pop_macro("GetObject")
