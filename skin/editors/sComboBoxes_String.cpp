// TsCommonComboBox: the string combo of the family.
#include "skin/editors/sComboBoxes.h"

#include <windowsx.h>

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "classlib/controls/SubclassWindow.h"
#include "skin/base/sInputSource.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// The pause after which the list styles' typed prefix starts anew.
constexpr DWORD TypeAheadPause = 499;

// Returns R shrunk by D pixels on every side; a negative D grows it instead. SkinPaint uses it
// with 3 to keep the field's item away from the frame.
TRect Inset(TRect R, int D)
{
    ::InflateRect(&R, -D, -D);
    return R;
}

// Both outputs start at 0, so a caller sees an empty selection if the message writes nothing. The
// positions are character offsets in the edit part, and start < end means text is selected.
void EditSel(HWND Combo, DWORD& Start, DWORD& End)
{
    Start = End = 0;
    ::SendMessageW(Combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
}

} // namespace

// FItems is tied to this control. DestroyWnd copies its contents aside before the handle goes, and
// CreateWnd puts them back.
TsCommonComboBox::TsCommonComboBox(TComponent* AOwner) : TsCommonCombo(AOwner)
{
    FItems = new TsComboBoxStrings(this);
}

TsCommonComboBox::~TsCommonComboBox() = default;

// ---------------------------------------------------------------------------
// Properties.

void TsCommonComboBox::SetStyle(TComboBoxStyle Value)
{
    // Style, Sorted and CharCase become CBS_ window styles, which are read only in CreateParams,
    // so each change recreates the window. DestroyWnd and CreateWnd carry the items and the
    // selected index across.
    if (FStyle == Value)
        return;
    FStyle = Value;
    RecreateWnd();
}

void TsCommonComboBox::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    RecreateWnd();
}

void TsCommonComboBox::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    FCharCase = Value;
    RecreateWnd();
}

// The start is clamped into the text, and a negative start or length counts as 0. For example,
// text "abc" with SelStart 5 gives start 3 and an empty result, not an exception from substr.
UnicodeString TsCommonComboBox::SelText()
{
    if (!HasEdit())
        return UnicodeString();
    const UnicodeString text = Text();
    const std::size_t start = std::min<std::size_t>(std::size_t(std::max(SelStart(), 0)), text.size());
    return text.substr(start, std::size_t(std::max(SelLength(), 0)));
}

void TsCommonComboBox::SetSelText(const UnicodeString& Value)
{
    // Only the edit part takes a replacement; the list styles, or an edit part not yet subclassed
    // (FEditHandle unset), ignore the call.
    if (HasEdit() && FEditHandle)
        ::SendMessageW(FEditHandle, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

int TsCommonComboBox::GetItemHt()
{
    // Owner-drawn styles keep their own FItemHeight; otherwise the window's list height is asked
    // for, and FItemHeight stands in until a handle exists.
    if (IsOwnerDraw() || !HandleAllocated())
        return FItemHeight;
    return int(::SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0));
}

void TsCommonComboBox::MeasureItem(int Index, int& Height)
{
    // Without a handler, Height stays as the caller passed it.
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

// ---------------------------------------------------------------------------
// The window.

void TsCommonComboBox::CreateParams(TCreateParams& Params)
{
    TsCommonCombo::CreateParams(Params);
    // Indexed by FStyle in the order TComboBoxStyle is published below: csDropDown, csSimple,
    // csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable. Both owner-draw styles are drop-down
    // lists without an edit part.
    static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                   CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    // CBS_HASSTRINGS keeps the strings in the window even for owner-drawn styles, so
    // FItems->Strings and CB_FINDSTRING work alike for every style.
    Params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | styles[FStyle];
    if (FSorted)
        Params.Style |= CBS_SORT;
    if (FCharCase == ecUpperCase)
        Params.Style |= CBS_UPPERCASE;
    else if (FCharCase == ecLowerCase)
        Params.Style |= CBS_LOWERCASE;
}

void TsCommonComboBox::CreateWnd()
{
    TsCommonCombo::CreateWnd();
    // FDropHandle is the combo's own window for every style.
    FDropHandle = Handle();
    // Items saved by DestroyWnd return before the children are subclassed.
    RestoreSavedItems();
    if (!HasEdit())
        return;
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetComboBoxInfo(Handle(), &info))
        return;
    // hwndItem equals the combo itself when there is no separate edit window, so only a real edit
    // part is subclassed. The list is subclassed only for csSimple, where it stays inside the
    // control.
    SubclassChildren(info.hwndItem != Handle() ? info.hwndItem : nullptr,
                     FStyle == csSimple ? info.hwndList : nullptr);
    if (NewStyleControls && FEditHandle)
        ::SendMessageW(FEditHandle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

void TsCommonComboBox::DestroyWnd()
{
    // Only a live window with items is saved. An empty combo leaves any earlier FSaveItems and
    // FSaveIndex as they were.
    if (HandleAllocated() && FItems->Count() > 0) {
        FSaveIndex = GetItemIndex();
        // Copied aside: while the window is made anew the items read from here.
        auto* copy = new TStringList();
        copy->Assign(FItems);
        // The earlier copy is freed before it is replaced, so repeated recreations hold a single
        // copy.
        delete FSaveItems;
        FSaveItems = copy;
    }
    TsCommonCombo::DestroyWnd();
}

// ---------------------------------------------------------------------------
// The window procedure.

void TsCommonComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc)
{
    // The edit part takes the keys and the clipboard itself: read-only
    // refuses them there too.
    if (ReadOnlyRefuses(Message))
        return;
    TsCommonCombo::ComboWndProc(Message, ComboWnd, ComboProc);
}

bool TsCommonComboBox::ComboBeforeFrame(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_CTLCOLORMSGBOX:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORDLG:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC:
        // The older look's edit part stands on its parent's colour.
        if (!NewStyleControls && HasEdit() && Parent()) {
            // The reflected colour message's result is the brush the part is painted with.
            // Returning true keeps the frame and the base handler from answering it again.
            Message.Result = reinterpret_cast<LRESULT>(Parent()->Brush()->Handle());
            return true;
        }
        break;
    default:
        break;
    }
    return TsCommonCombo::ComboBeforeFrame(Message);
}

void TsCommonComboBox::AutomaticDragPress(TMessage& Message)
{
    // A drop-down list is dragged from its field; its button still drops
    // the list down.
    if (FStyle == csDropDownList && GET_X_LPARAM(Message.LParam) < Width() - ::GetSystemMetrics(SM_CXHSCROLL)) {
        // The field ends where the button starts, one SM_CXHSCROLL width from the right edge. For
        // example, with width 120 and a metric of 17, a press at x < 103 focuses and drags, and
        // anything further right goes to the base handler. SetFocus runs OnExit and OnEnter, which
        // may free the control, hence the watch.
        TLifeWatch alive(this);
        if (CanFocus())
            SetFocus();
        if (alive.Alive())
            BeginDrag(false);
        return;
    }
    TLifeWatch alive(this);
    // The base handler may take the capture for a drag; afterwards the capture is dropped unless
    // this control became the form's active one.
    TsCommonCombo::AutomaticDragPress(Message);
    if (alive.Alive())
        ReleaseCaptureUnlessActive();
}

void TsCommonComboBox::MessageHandlers(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_PARENTCOLORCHANGED:
        // The base handler runs first, so the new colour is in place before the repaint.
        TsCommonCombo::MessageHandlers(Message);
        // The older look's edit part shows the parent's colour.
        if (!NewStyleControls && HasEdit())
            Invalidate();
        return;
    case WM_PAINT:
        WMPaint(Message);
        return;
    case WM_ERASEBKGND:
        WMEraseBkgnd(Message);
        return;
    case WM_LBUTTONDOWN:
        // Left presses go through MouseDown so the capture can be released after them.
        MouseDown(Message);
        return;
    case CN_DRAWITEM:
        // Reflected WM_DRAWITEM, sent for the owner-drawn styles.
        CNDrawItem(Message);
        return;
    default:
        break;
    }
    TsCommonCombo::MessageHandlers(Message);
}

void TsCommonComboBox::MouseDown(TMessage& Message)
{
    // A read-only combo's press went no further than the frame.
    TLifeWatch alive(this);
    // Calls the base MessageHandlers directly rather than this class's switch, which would route
    // WM_LBUTTONDOWN back here.
    TsCommonCombo::MessageHandlers(Message);
    if (alive.Alive())
        ReleaseCaptureUnlessActive();
}

void TsCommonComboBox::ReleaseCaptureUnlessActive()
{
    // A press the form did not follow with the focus leaves no capture.
    TCustomForm* form = GetParentForm(this);
    // Only a capture still held by this window is released, and only when the form has some other
    // active control.
    if (form && form->ActiveControl() != this && ::GetCapture() == Handle())
        ::ReleaseCapture();
}

// ---------------------------------------------------------------------------
// Painting.

void TsCommonComboBox::WMEraseBkgnd(TMessage& Message)
{
    // The background counts as erased in both paths. When skinned, WMPaint copies a cache covering
    // the whole control, so nothing is filled here.
    Message.Result = 1;
    if (SkinnedAndReadyForPaint())
        return;
    TRect r = ClientRect();
    FillDC(reinterpret_cast<HDC>(Message.WParam), r, Color());
}

void TsCommonComboBox::PaintBevel()
{
    HWND wnd = Handle();
    // The whole window's context: the bevel lies outside the client area.
    TsWindowDC dc(wnd);
    if (!dc.DC())
        return;
    // The client area in the window's coordinates.
    TRect w, c;
    ::GetWindowRect(wnd, &w);
    ::GetClientRect(wnd, &c);
    ::MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&c), 2);
    ::OffsetRect(&c, -w.left, -w.top);
    // The system's sunken field edge gives way to the bevel: framed over
    // in the control's colour (the field's text stays).
    {
        // Two one-pixel frames, the second inset by one, paint over the outer two pixel rings of
        // the client area in the control's colour.
        GdiObject<HBRUSH> brush(::CreateSolidBrush(ColorToRGB(Color())));
        TRect f = c;
        ::FrameRect(dc.DC(), &f, brush.Get());
        ::InflateRect(&f, -1, -1);
        ::FrameRect(dc.DC(), &f, brush.Get());
    }
    // The bevel around the client area, on the edges named, beside any
    // scroll bar of the window.
    const LONG style = ::GetWindowLongW(wnd, GWL_STYLE);
    // The bevel is widened by any scroll bar's size so it goes round the bar too. For example,
    // with WS_VSCROLL and a metric of 17, the right edge moves 17 pixels out.
    TRect r = BevelBounds(c);
    if (style & WS_VSCROLL)
        r.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    // BF_ADJUST shrinks r to the inside of the drawn edges, so the arrow cell below sits within
    // the bevel; a control without Ctl3D gets a one-colour edge.
    DrawBevel(dc.DC(), r, BF_ADJUST | (Ctl3D() ? 0 : BF_MONO));
    // A flat arrow cell at the right of the field, dropped down or not.
    TRect cell(r.right - ::GetSystemMetrics(SM_CXHTHUMB) - 1, r.top, r.right, r.bottom);
    ::DrawFrameControl(dc.DC(), &cell, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
}

bool TsCommonComboBox::SkinnedAndReadyForPaint()
{
    // No skin data, a control not yet ready or an unskinned one all fall back to the standard
    // painting in WMPaint.
    return FCommonData && ControlIsReady(this) && FCommonData->Skinned(true);
}

void TsCommonComboBox::WMPaint(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (!SkinnedAndReadyForPaint()) {
        // The windowed control's own painting, named: its WndProc would
        // dispatch WM_PAINT back here (this handler overrides its WMPaint).
        TWinControl::WMPaint(Message);
        if (BevelKind() != bkNone && HandleAllocated()) {
            PaintBevel();
            ::SendMessageW(Handle(), WM_NCPAINT, 1, 0);
        }
        return;
    }
    const TsGeneralData& g = d->GetSkinManager()->gd[std::size_t(d->SkinIndex)];
    // Unless the application set a colour, Color follows the section's HotColor; it is compared
    // first so an equal colour is not set again.
    if (!d->CustomColor() && Color() != g.HotColor)
        SetColor(g.HotColor);
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    PAINTSTRUCT ps{};
    // A DC passed in WParam is painted into as is; only a null WParam opens and closes BeginPaint
    // and EndPaint on the window.
    const bool own = !dc;
    if (own)
        dc = ::BeginPaint(Handle(), &ps);
    // SaveDC and RestoreDC undo whatever SkinPaint selects into the DC.
    const int saved = ::SaveDC(dc);
    d->SetUpdating(d->GetUpdating());
    // While the skin data is updating, nothing is painted here.
    if (!d->IsUpdating())
        SkinPaint(dc);
    ::RestoreDC(dc, saved);
    if (own)
        ::EndPaint(Handle(), &ps);
}

void TsCommonComboBox::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    InitCacheBmp(d);
    TBitmap* cache = d->CacheBmp();
    const TCacheInfo ci = GetParentCache(d);
    const TRect all(0, 0, Width(), Height());
    // The section's background for the whole control is drawn into the cache over the parent's
    // picture at the control's position, in state 1 when active and 0 otherwise.
    PaintItem(d, ci, false, ControlIsActive(d) ? 1 : 0, all, TPoint{Left(), Top()}, cache, false);
    UpdateCorners(d, 0);
    if (FShowButton)
        PaintButton();
    d->BGChanged = false;
    // A disabled control's finished picture is blended or greyed as FDisabledKind says.
    if (!ListEnabled())
        BmpDisabledKind(cache, FDisabledKind, Parent(), ci, TPoint{Left(), Top()});
}

void TsCommonComboBox::SkinPaint(HDC DC)
{
    TsCommonData* d = FCommonData.get();
    // The cache is rebuilt on each paint and copied whole, then the selected item is drawn into
    // the field inset by 3. odFocused makes the field highlighted in DrawSkinItem.
    PrepareCache();
    ::BitBlt(DC, 0, 0, Width(), Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
    TOwnerDrawState state{odComboBoxEdit};
    if (d->Focused())
        state += odFocused;
    TCanvasPaintScope scope(FCanvas, DC);
    DrawSkinItem(GetItemIndex(), Inset(ClientRect(), 3), state);
}

void TsCommonComboBox::DrawSkinItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // The edit part shows its own text.
    if (Index < 0 || Index >= FItems->Count() || (State.Contains(odComboBoxEdit) && HasEdit()))
        return;
    TCanvas* c = FCanvas;
    c->Font()->Assign(Font());
    TRect r = Rect;
    if (State.Contains(odComboBoxEdit)) {
        // The field: the button keeps its place.
        const TRect b = ButtonRect();
        // With the button shown, the field's text stops one pixel left of it.
        if (FShowButton)
            r.right = std::min(r.right, b.left - 1);
    }
    // The field is highlighted when focused; a list row is highlighted when selected.
    const bool hilite = State.Contains(odComboBoxEdit) ? State.Contains(odFocused) : State.Contains(odSelected);
    c->Brush()->SetStyle(bsSolid);
    if (hilite) {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
        c->FillRect(r);
    } else if (State.Contains(odComboBoxEdit)) {
        // An unhighlighted field leaves the skinned background from the cache showing under the
        // text.
        c->Brush()->SetStyle(bsClear);
    } else {
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    TRect t = r;
    t.left += 2;
    kvDrawText(c->Handle(), FItems->Strings(Index), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // A focus rectangle only goes round a highlighted, focused item.
    if (hilite && State.Contains(odFocused))
        FocusRect(c, r);
}

void TsCommonComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // A handler draws the whole item itself; the default fills the rectangle and writes the text 2
    // pixels in.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    FCanvas->TextOut(Rect.left + 2, Rect.top, FItems->Strings(Index));
}

void TsCommonComboBox::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    // The message counts as handled even when the struct or its DC is missing.
    Message.Result = TRUE;
    if (!dis || !dis->hDC)
        return;
    // Only the low word of itemState is converted into the owner-draw state.
    const TOwnerDrawState state = TOwnerDrawState::FromOrd(dis->itemState & 0xFFFF);
    const int index = int(dis->itemID);
    TCanvasPaintScope scope(FCanvas, dis->hDC);
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->Assign(Brush());
    const TRect r = dis->rcItem;
    // When skinned, SkinPaint draws the field, so only list rows with a real index are drawn here.
    if (SkinnedAndReadyForPaint()) {
        // The field is the skinned picture's (SkinPaint).
        if (!state.Contains(odComboBoxEdit) && index >= 0)
            DrawSkinItem(index, r, state);
        return;
    }
    // The colours go on FCanvas before DrawItem, so an OnDrawItem handler finds them already set.
    if (index >= 0 && state.Contains(odSelected)) {
        FCanvas->Brush()->SetColor(clHighlight);
        FCanvas->Font()->SetColor(clHighlightText);
    } else {
        FCanvas->Brush()->SetColor(Color());
        FCanvas->Font()->SetColor(Font()->Color());
    }
    // Index -1 (an empty list or no selection) gets just the background.
    if (index < 0)
        FCanvas->FillRect(r);
    else
        DrawItem(index, r, state);
    if (state.Contains(odFocused))
        ::DrawFocusRect(dis->hDC, &dis->rcItem);
}

// ---------------------------------------------------------------------------
// Type-ahead.

void TsCommonComboBox::KeyPress(wchar_t& Key)
{
    // OnKeyPress (and OnDropDown below) may free the control.
    TLifeWatch alive(this);
    // The base handler runs OnKeyPress first, which may change Key or zero it.
    TsCommonCombo::KeyPress(Key);
    if (!alive.Alive() || !FAutoComplete || Key == 0 || !HandleAllocated())
        return;
    // Edit styles match against the whole current text. List styles build the prefix from keys
    // typed close together; for example, "b" then "e" within TypeAheadPause give "be", and a key
    // after a longer pause starts from empty.
    if (HasEdit()) {
        FFilter = Text();
    } else {
        const DWORD now = kvTickCount();
        if (now - FLastTime > TypeAheadPause)
            FFilter.clear();
        FLastTime = now;
    }
    switch (Key) {
    case VK_ESCAPE:
        return;
    case VK_TAB:
        // Tab closes a list that AutoDropDown opened and still lets the key through.
        if (FAutoDropDown && DroppedDown())
            SetDroppedDown(false);
        return;
    case VK_BACK: {
        // Key is zeroed so the edit's own Backspace does not delete a second character.
        BackSpace();
        Key = 0;
        if (alive.Alive())
            Change();
        return;
    }
    default:
        break;
    }
    // The list is dropped down before matching so the found item shows in it.
    if (FAutoDropDown && !DroppedDown()) {
        SetDroppedDown(true);
        if (!alive.Alive())
            return;
    }
    DWORD start = 0, end = 0;
    EditSel(Handle(), start, end);
    // A selection is replaced by the key. For example, after "ap" completed to "apple" with "ple"
    // selected (start 2, end 5), typing 'p' gives "ap" + 'p' = "app". Without a selection, the key
    // is appended to FFilter.
    const UnicodeString candidate =
        start < end ? FFilter.substr(0, std::min<std::size_t>(start, FFilter.size())) + Key : FFilter + Key;
    // On a match the key is used up, so the edit does not insert it again; with no match it passes
    // to the default handling.
    if (SelectItem(candidate))
        Key = 0;
}

void TsCommonComboBox::BackSpace()
{
    DWORD start = 0, end = 0;
    EditSel(Handle(), start, end);
    const UnicodeString text = Text();
    // cut removes the characters From up to To, clears the list selection so no item stays chosen
    // for the changed text, and puts the caret at From.
    auto cut = [&](std::size_t From, std::size_t To) {
        ::SendMessageW(Handle(), CB_SETCURSEL, WPARAM(-1), 0);
        SetText(text.substr(0, From) + text.substr(std::min(To, text.size())));
        ::SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(From, From));
    };
    // For example, "apple" with 2..5 selected becomes "ap" with the caret at 2.
    if (start < end && HasEdit()) {
        cut(std::min<std::size_t>(start, text.size()), end);
    } else if (HasEdit()) {
        // Without a selection, the character before the caret goes and the filter follows the new
        // text; a caret at 0 changes nothing.
        if (!text.empty() && start > 0) {
            cut(start - 1, start);
            FFilter = Text();
        }
    } else if (!FFilter.empty()) {
        // List styles just drop the last typed character from the prefix.
        FFilter.pop_back();
    }
}

bool TsCommonComboBox::SelectItem(const UnicodeString& S)
{
    // An empty string clears the selection, raises Change and reports no match.
    if (S.empty()) {
        SetItemIndex(-1);
        Change();
        return false;
    }
    // With start -1, CB_FINDSTRING searches the whole list for the first item beginning with S,
    // ignoring case; no match returns a negative CB_ERR.
    const LRESULT found = ::SendMessageW(Handle(), CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(S.c_str()));
    if (found < 0)
        return false;
    const int i = int(found);
    const int old = GetItemIndex();
    ::SendMessageW(Handle(), CB_SETCURSEL, WPARAM(i), 0);
    if (HasEdit()) {
        const UnicodeString item = FItems->Strings(i);
        // The typed prefix keeps its own case and the item supplies the rest. The rest is selected
        // from S.size() to the end, so the next key replaces it. For example, S "Ap" and item
        // "apple" give "Apple" with "ple" selected.
        SetText(S + item.substr(std::min(S.size(), item.size())));
        ::SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(S.size(), -1));
    } else {
        // List styles remember the matched prefix for the next key.
        FFilter = S;
    }
    // Click and Select fire only when the selection moved; Click may free the control, hence the
    // watch.
    if (i != old) {
        TLifeWatch alive(this);
        Click();
        if (alive.Alive())
            Select();
    }
    return true;
}

KV_BEGIN_PUBLISHED(TsCommonComboBox, TsCommonCombo)
    B.Enum(L"Style", &C::Style, &C::SetStyle, csDropDown,
           {L"csDropDown", L"csSimple", L"csDropDownList", L"csOwnerDrawFixed", L"csOwnerDrawVariable"},
           L"TComboBoxStyle");
    B.Bool(L"AutoComplete", &C::AutoComplete, &C::SetAutoComplete, true);
    B.Bool(L"AutoDropDown", &C::AutoDropDown, &C::SetAutoDropDown, false);
    B.Enum(L"CharCase", &C::CharCase, &C::SetCharCase, ecNormal, {L"ecNormal", L"ecUpperCase", L"ecLowerCase"},
           L"TEditCharCase");
    B.Bool(L"Sorted", &C::Sorted, &C::SetSorted, false);
    B.Bool(L"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Event(L"OnDrawItem", &C::OnDrawItem);
KV_END_PUBLISHED
