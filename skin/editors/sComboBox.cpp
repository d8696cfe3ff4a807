/*
 * Skinned combo box that paints its whole face into a cached bitmap, then copies it to the window.
 * PrepareCache rebuilds that picture (background, button, selected text) whenever BGChanged is
 * set. OurPaintHandler copies all or part of it by style, leaving room for native child windows
 * that must show. Focus, mouse, selection and drop-down handlers set BGChanged and repaint, and
 * the unfocused edit child is kept from drawing so the cache shows through. A scroll wrapper for
 * the dropped list is made on the list's colour message and released with the window, on skin
 * removal and in the destructor.
 */
#include "skin/editors/sComboBox.h"

#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/controls/SubclassWindow.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/editors/sComboBoxes.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Combo.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

namespace {

// A DC of the control's window, given back with the scope.
class TOwnDC {
public:
    // With no DC given, one is fetched from the window and owned; a given DC is only borrowed and
    // never released here.
    TOwnDC(HWND Wnd, HDC Given) : FWnd(Wnd), FDC(Given ? Given : ::GetDC(Wnd)), FOwn(!Given) {}
    ~TOwnDC()
    {
        if (FOwn && FDC)
            ::ReleaseDC(FWnd, FDC);
    }
    TOwnDC(const TOwnDC&) = delete;
    TOwnDC& operator=(const TOwnDC&) = delete;
    HDC DC() const { return FDC; }

private:
    HWND FWnd;
    HDC FDC;
    // True only when the DC came from GetDC, so a caller's DC is left alone.
    bool FOwn;
};

} // namespace

TsCustomComboBox::TsCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    // Matches the published default of 16 for DropDownCount.
    SetDropDownCount(16);
    CreateComboSkinData(COC_TsCustomComboBox);
}

TsCustomComboBox::~TsCustomComboBox()
{
    ReleaseListWrapper();
    FreeSkinData();
}

void TsCustomComboBox::AfterConstruction()
{
    TCustomComboBox::AfterConstruction();
    FFrame.Loaded();
}

void TsCustomComboBox::Loaded()
{
    TCustomComboBox::Loaded();
    ComboLoaded();
}

void TsCustomComboBox::CreateWnd()
{
    TCustomComboBox::CreateWnd();
    // Runs for every new native window, including the one RecreateWnd makes after the skin is
    // removed.
    ApplySectionColours();
}

void TsCustomComboBox::DestroyWnd()
{
    // The list goes with the window: its wrapper is made again for the next.
    ReleaseListWrapper();
    TCustomComboBox::DestroyWnd();
}

void TsCustomComboBox::ReleaseListWrapper()
{
    // Without a wrapper only the stored list handle is cleared.
    if (!ListSW) {
        lboxhandle = nullptr;
        return;
    }
    if (::IsWindow(lboxhandle)) {
        // The list's own thin frame comes back in place of the wrapper's.
        const LONG style = ::GetWindowLongW(lboxhandle, GWL_STYLE);
        ::SetWindowLongW(lboxhandle, GWL_STYLE, (style & ~WS_THICKFRAME) | WS_BORDER);
    }
    UninitializeKVScroll(lboxhandle, true, false, ListSW);
    lboxhandle = nullptr;
}

// ---------------------------------------------------------------------------
// Properties.

void TsCustomComboBox::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    // Setters return early on an unchanged value, so no needless repaint happens.
    FCommonData->Invalidate();
}

void TsCustomComboBox::SetShowButton(bool Value)
{
    if (FShowButton == Value)
        return;
    FShowButton = Value;
    FCommonData->Invalidate();
}

void TsCustomComboBox::Invalidate()
{
    // FCommonData is null early in construction, hence the check; the skin data is told of focus
    // before the repaint is queued.
    if (FCommonData && Focused())
        FCommonData->SetFocused(true);
    TCustomComboBox::Invalidate();
}

bool TsCustomComboBox::Focused()
{
    // Without a handle the control never counts as focused. With one, either the native focus or
    // the skin data's focus flag is enough.
    return HandleAllocated() && (TCustomComboBox::Focused() || (FCommonData && FCommonData->Focused()));
}

bool TsCustomComboBox::IsFocusedNow()
{
    return Focused();
}

int TsCustomComboBox::IndexOf(const UnicodeString& S)
{
    const int n = Items()->Count();
    // Exact, case-sensitive comparison; the first match wins and a miss gives -1.
    for (int i = 0; i < n; ++i)
        if (Items()->Strings(i) == S)
            return i;
    return -1;
}

TRect TsCustomComboBox::ButtonRect()
{
    // The simple style and a hidden button give a zero-width rect. Width 121 with a 17-pixel
    // scroll bar gives left 101 and right 118; right-to-left starts at x = 2.
    const int w = Style() != csSimple && FShowButton ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int left = UseRightToLeftAlignment() ? 2 : Width() - w - 3;
    return TRect(left, 2, left + w, Height() - 2);
}

int TsCustomComboBox::ButtonHeight()
{
    // 16 is the button's glyph height when no skin is active.
    return FCommonData->Skinned() ? ComboGlyphHeight(FCommonData->GetSkinManager()) : 16;
}

// ---------------------------------------------------------------------------
// Painting.

void TsCustomComboBox::PaintButton()
{
    TsCommonData* d = FCommonData.get();
    // State 2 means the list is dropped, 1 active (focused or hovered), 0 idle.
    const int state = FDropDown ? 2 : ControlIsActive(d) ? 1 : 0;
    PaintComboButton(d->CacheBmp(), ButtonRect(), state, Height(), d->GetSkinManager());
}

void TsCustomComboBox::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    InitCacheBmp(d);
    TBitmap* cache = d->CacheBmp();
    const TCacheInfo ci = GetParentCache(d);
    const int state = ControlIsActive(d) ? 1 : 0;
    if (Style() == csSimple) {
        // The simple style's picture covers only the edit row: ItemHeight 13 gives a 21-pixel-high
        // cache.
        cache->SetSize(Width(), ItemHeight() + 8);
        PaintItem(d, ci, true, state, TRect(0, 0, Width(), cache->Height()), TPoint{Left(), Top()}, cache, false);
    } else {
        PaintItem(d, ci, true, state, TRect(0, 0, Width(), Height()), TPoint{Left(), Top()}, cache, false);
        if (FShowButton)
            PaintButton();
    }
    // Without an owner-draw event the selected item is drawn here, between the 3-pixel frame and
    // the button.
    if (!HasOwnerDrawEvent()) {
        const int bottom = cache->Height() - 3;
        const TRect b = ButtonRect();
        const TRect field = UseRightToLeftAlignment() ? TRect(b.Width() + 4, 3, Width() - 2, bottom)
                                                       : TRect(3, 3, b.left - 1, bottom);
        TOwnerDrawState s{odComboBoxEdit};
        // Only a focused, enabled csDropDownList gets the highlight; a focused csDropDown shows
        // its native edit instead.
        if (IsFocusedNow() && Style() == csDropDownList && Enabled())
            s += TOwnerDrawState{odFocused, odSelected};
        DrawSkinItem(ItemIndex(), field, s);
        if (!Enabled())
            BmpDisabledKind(cache, FDisabledKind, Parent(), ci, TPoint{Left(), Top()});
    }
    // From here on painting reuses the cache until some handler marks it stale again.
    d->BGChanged = false;
}

void TsCustomComboBox::DrawSkinItem(int, const TRect& Rect, TOwnerDrawState State)
{
    // The item index is ignored; the field shows Text().
    TCanvas* c = FCommonData->CacheBmp()->Canvas();
    c->Font()->Assign(Font());
    if (State.Contains(odFocused)) {
        c->Font()->SetColor(ColorToRGB(clHighlightText));
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(ColorToRGB(clHighlight));
        c->FillRect(Rect);
    } else {
        c->Font()->SetColor(Font()->Color());
        c->Brush()->SetColor(Color());
        // A clear brush lets the skin's background stay under the text.
        c->Brush()->SetStyle(bsClear);
    }
    const UnicodeString text = Text();
    if (!text.empty()) {
        // Styles other than csDropDown get a one-pixel indent; csDropDown instead loses one pixel
        // at the bottom.
        TRect r(Rect.left + (Style() == csDropDown ? 0 : 1), Rect.top, Rect.right,
                Rect.bottom - (Style() == csDropDown ? 1 : 0));
        kvDrawText(c->Handle(), text, r, GetStringFlags(this, FAlignment) | DT_NOPREFIX | DT_SINGLELINE);
    }
    if (State.Contains(odFocused))
        FocusRect(c, Rect);
}

void TsCustomComboBox::OurPaintHandler(HDC DC)
{
    TsCommonData* d = FCommonData.get();
    // The window's own painting waits until it shows; a print does not.
    if (!HandleAllocated() || (!DC && !Showing()))
        return;
    TOwnDC own(Handle(), DC);
    HDC dc = own.DC();
    d->SetUpdating(d->GetUpdating());
    // During an animation only the print DC is painted.
    if (d->IsUpdating() || (InAnimationProcess && dc != kvPrintDC))
        return;
    // With an owner-draw event the cache is rebuilt on every paint, since the event's drawing
    // cannot be cached.
    d->BGChanged = HalfVisibleChanged(this, d) || d->BGChanged || HasOwnerDrawEvent();
    if (d->BGChanged)
        PrepareCache();
    UpdateCorners(d, 0);
    TBitmap* cache = d->CacheBmp();
    HDC cdc = cache->Canvas()->Handle();
    // h is the cache's height, which for the simple style is the edit row, not the whole control.
    const int w = Width(), h = cache->Height();
    // A disabled control without an owner-draw event shows its cache (already blended in
    // PrepareCache) as it is.
    if (!Enabled() && !HasOwnerDrawEvent()) {
        ::BitBlt(dc, 0, 0, w, h, cdc, 0, 0, SRCCOPY);
        return;
    }
    switch (Style()) {
    case csDropDown:
        if (IsFocusedNow()) {
            // The native edit shows inside the frame; the button is ours.
            BitBltBorder(dc, 0, 0, w, h, cdc, 0, 0, 3);
            const TRect b = ButtonRect();
            ::BitBlt(dc, b.left, b.top, b.Width(), b.Height(), cdc, b.left, b.top, SRCCOPY);
        } else {
            ::BitBlt(dc, 0, 0, w, h, cdc, 0, 0, SRCCOPY);
        }
        break;
    case csSimple:
        BitBltBorder(dc, 0, 0, w, h, cdc, 0, 0, 3);
        break;
    case csDropDownList:
        ::BitBlt(dc, 0, 0, w, h, cdc, 0, 0, SRCCOPY);
        break;
    default: {
        // The owner-drawn styles draw the selected item into the cache.
        auto* canvas = static_cast<TControlCanvas*>(Canvas());
        {
            TCanvasPaintScope scope(canvas, cdc);
            TOwnerDrawState s{odComboBoxEdit};
            if (IsFocusedNow())
                s += TOwnerDrawState{odFocused, odSelected};
            const TRect b = ButtonRect();
            // The item rect stops at the button's left edge and keeps the 3-pixel frame clear.
            DrawItem(ItemIndex(), TRect(3, 3, b.left, h - 3), s);
        }
        if (!Enabled())
            BmpDisabledKind(cache, FDisabledKind, Parent(), GetParentCache(d), TPoint{Left(), Top()});
        ::BitBlt(dc, 0, 0, w, h, cdc, 0, 0, SRCCOPY);
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// Owner drawing.

void TsCustomComboBox::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    TsCommonData* d = FCommonData.get();
    // Only the unfocused edit part of a skinned control with the list closed is answered from the
    // cache. Every other item goes to the base handler.
    if (dis && (dis->itemState & ODS_COMBOBOXEDIT) && !(dis->itemState & ODS_FOCUS) && d && d->Skinned() &&
        !DroppedDown() && d->CacheBmp()) {
        ::BitBlt(dis->hDC, 0, 0, Width(), Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
        // TRUE tells the system the item has been drawn.
        Message.Result = TRUE;
        return;
    }
    TCustomComboBox::CNDrawItem(Message);
}

void TsCustomComboBox::DrawItemText(int Index, const TRect& Rect)
{
    // The item's own text, whatever the field shows.
    if (Index < 0 || Index >= Items()->Count())
        return;
    TCanvas* c = Canvas();
    const bool edit = Style() == csDropDown;
    kvTextRect(c, Rect, Rect.left + (edit ? 0 : 1), Rect.top + (edit ? 0 : 1), Items()->Strings(Index));
}

void TsCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TsCommonData* d = FCommonData.get();
    // The edit field of a ready skinned control has its own path; list items and unskinned fields
    // are drawn below.
    if (State.Contains(odComboBoxEdit) && d && d->Skinned() && ControlIsReady(this)) {
        DrawEditField(Index, Rect, State);
        return;
    }
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    if (!State.Contains(odSelected) && !State.Contains(odFocused)) {
        c->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
        c->Brush()->SetColor(ColorToRGB(Color()));
        c->FillRect(Rect);
    } else {
        c->Font()->SetColor(clHighlightText);
        c->Brush()->SetColor(clHighlight);
        // A selected item's highlight fill is skipped when an owner-draw event exists.
        if (!HasOwnerDrawEvent())
            c->FillRect(Rect);
    }
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    else
        DrawItemText(Index, Rect);
}

void TsCustomComboBox::DrawEditField(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TsCommonData* d = FCommonData.get();
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    const bool event = HasOwnerDrawEvent();
    // The cache is copied first unless the canvas already draws into it, as in OurPaintHandler's
    // owner-drawn branch.
    if (!event && d->CacheBmp() && c->Handle() != d->CacheBmp()->Canvas()->Handle())
        ::BitBlt(c->Handle(), 0, 0, Width(), Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
    // A read-only field, or a disabled one without an event, keeps just the cache's picture.
    if ((!Enabled() && !event) || ReadOnly())
        return;
    if (!DroppedDown()) {
        c->Brush()->SetStyle(bsSolid);
        if (!event) {
            // With the list closed and no event, text is drawn only when highlighted; otherwise
            // the cache's own text stays.
            if (State.Contains(odFocused) || State.Contains(odSelected) || IsFocusedNow()) {
                c->Brush()->SetColor(clHighlight);
                c->Font()->SetColor(clHighlightText);
                c->FillRect(Rect);
                DrawItemText(Index, Rect);
            }
            return;
        }
        if (State.Contains(odFocused)) {
            c->Brush()->SetColor(clHighlight);
            c->Font()->SetColor(clHighlightText);
        } else {
            c->Brush()->SetColor(Color());
            c->Font()->SetColor(Font()->Color());
        }
        // With an event, index -1 (nothing selected) calls nothing and leaves the cache's picture.
        if (Index >= 0)
            OnDrawItem(this, Index, Rect, State);
        return;
    }
    c->Font()->SetColor(Font()->Color());
    c->Brush()->SetStyle(bsClear);
    if (event)
        OnDrawItem(this, Index, Rect, State);
    else
        DrawItemText(Index, Rect);
    // The same dotted frame as the field of the kept picture (drawn again
    // over itself, it stays as it is).
    if (State.Contains(odFocused))
        FocusRect(c, Rect);
}

// ---------------------------------------------------------------------------
// Child windows.

void TsCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc)
{
    // A read-only control refuses some input here before any painting logic runs.
    if (ReadOnlyRefuses(Message))
        return;
    TsCommonData* d = FCommonData.get();
    // Only the edit part lies inside the control's picture: the dropped
    // list is a window of its own (the class library hands its messages
    // here too) and always paints itself.
    if (d && d->Skinned() && ControlIsReady(this) && Style() != csSimple && ComboWnd == EditHandle() &&
        !IsFocusedNow() && Enabled() && !ReadOnly()) {
        // The edit draws nothing: the cached picture shows through.
        switch (Message.Msg) {
        case WM_PAINT: {
            const WindowPaint validated(ComboWnd);
            return;
        }
        case WM_ERASEBKGND:
        case WM_NCPAINT:
            // A nonzero result reports the background and frame as done, so Windows draws neither.
            Message.Result = 1;
            return;
        default:
            break;
        }
    }
    TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
}

// ---------------------------------------------------------------------------
// The frame's hooks.

bool TsCustomComboBox::SkinCommandAfter(TMessage& Message)
{
    TsComboFrameHost::SkinCommandAfter(Message);
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
        if (ListSW)
            ListSW->kvWndProc(Message);
        break;
    case SMC_SKIN_REMOVE:
        // Removing the skin drops the wrapper and recreates the window so the native look returns.
        ReleaseListWrapper();
        RecreateWnd();
        break;
    default:
        break;
    }
    return true;
}

bool TsCustomComboBox::OwnCommand(TMessage& Message)
{
    if (Message.WParamHi == SMC_MOUSE_LEAVE) {
        // The skin's mouse-leave command becomes the class library's CM_MOUSELEAVE. It is then
        // reported as not handled.
        Perform(CM_MOUSELEAVE, 0, 0);
        return false;
    }
    return TsComboFrameHost::OwnCommand(Message);
}

void TsCustomComboBox::FocusChange(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    const bool gain = Message.Msg == WM_SETFOCUS || Message.Msg == CM_ENTER;
    // The focus going on to the combo's own edit part stays inside.
    const auto next = reinterpret_cast<HWND>(Message.WParam);
    // Focus moving to a child window, the combo's own edit, is not a loss.
    const bool inside = Message.Msg == WM_KILLFOCUS && next && ::GetParent(next) == Handle();
    if (gain) {
        if (CanFocus()) {
            d->SetFocused(true);
            d->SetMouseAbove(false);
            d->BGChanged = true;
        }
    } else if (!inside) {
        // Real focus loss closes the list, clears the focus and hover state and repaints at once.
        // CM_EXIT never counts as inside, so it always takes this path.
        if (DroppedDown())
            SetDroppedDown(false);
        d->SetFocused(false);
        d->SetMouseAbove(false);
        d->BGChanged = true;
        Repaint();
    }
    TCustomComboBox::WndProc(Message);
}

void TsCustomComboBox::MouseEnterLeave(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    const bool enter = Message.Msg == CM_MOUSEENTER;
    if (DroppedDown()) {
        // While the list is open, enter and leave go only to the base handler and the hover state
        // stays.
        TCustomComboBox::WndProc(Message);
        return;
    }
    if (!enter) {
        // Over the edit part the mouse has not left the control.
        TRect r;
        ::GetWindowRect(Handle(), &r);
        const TPoint p = kvMousePos();
        // A leave with the pointer still inside the window rect (onto the edit) is swallowed and
        // the hover state kept.
        if (::PtInRect(&r, p))
            return;
    } else {
        // A second enter while already hovered changes nothing.
        if (d->MouseAbove())
            return;
        if (TsSkinManager* m = d->GetSkinManager())
            m->SetActiveControl(Handle());
    }
    d->SetMouseAbove(enter);
    d->BGChanged = true;
    // Repaint and the base handler can run user events; the watch tells whether the control
    // survived before the glow is touched.
    TLifeWatch alive(this);
    Repaint();
    TCustomComboBox::WndProc(Message);
    if (!alive.Alive() || !FCommonData)
        return;
    if (enter) {
        // std::exchange resets GlowID to -1 and hands the old id to HideGlow, so one glow is never
        // shown twice.
        if (d->GlowID != -1)
            HideGlow(std::exchange(d->GlowID, -1));
        ShowGlowingIfNeeded(d);
    } else {
        ClearGlows();
        d->GlowID = -1;
    }
}

void TsCustomComboBox::CtlColorListBox(TMessage& Message)
{
    // The wrapper is made only once, never while loading, and only when the list will scroll. With
    // DropDownCount 16, 17 items get one and 16 do not.
    if (!ComponentState().Contains(csLoading) && !ListSW && Items()->Count() > DropDownCount()) {
        // For WM_CTLCOLORLISTBOX, LParam is the dropped list's window.
        lboxhandle = reinterpret_cast<HWND>(Message.LParam);
        ListSW = TkvComboListWnd::CreateEx(lboxhandle, nullptr, FCommonData->GetSkinManager(), L"EDIT", true,
                                           Style() == csSimple);
    }
}

bool TsCustomComboBox::Printing(TMessage& Message)
{
    // A print must draw now, so the updating flag is dropped and the cache rebuilt.
    FCommonData->SetUpdating(false);
    FCommonData->BGChanged = true;
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    OurPaintHandler(dc);
    // The native parts that show over the picture: the simple style's edit
    // and list, the focused drop-down's edit.
    const bool children = Style() == csSimple || (Style() == csDropDown && IsFocusedNow());
    // Native children are printed only where they show over the picture, and only when the request
    // asks for children.
    if (dc && children && (Message.LParam & PRF_CHILDREN))
        PrintChildWindows(Handle(), dc, Message.LParam);
    return true;
}

bool TsCustomComboBox::DoPaint(TsPaintRequest& Request)
{
    // Unskinned controls fall back to the default painting.
    if (!Request.Skinned)
        return false;
    if (Request.Paint()) {
        // BeginPaint and EndPaint always pair, so the update region is validated even when an
        // animation skips drawing.
        PAINTSTRUCT ps{};
        ::BeginPaint(Handle(), &ps);
        if (!InAnimationProcess)
            OurPaintHandler(Request.DC());
        ::EndPaint(Handle(), &ps);
        return true;
    }
    if (Request.Print())
        return Printing(Request.Message);
    return false;
}

bool TsCustomComboBox::OwnSkinnedMessage(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case CM_ENTER:
    case WM_KILLFOCUS:
    case CM_EXIT:
        FocusChange(Message);
        return true;
    case WM_NCPAINT:
        // The frame is part of the cache picture; WM_NCPAINT is always claimed, and drawn only
        // during animation.
        if (InAnimationProcess)
            OurPaintHandler(nullptr);
        return true;
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_MOUSEWHEEL:
        // These changes only mark the cache stale; the messages still go on to default handling.
        d->BGChanged = true;
        return false;
    case WM_COMMAND:
        // A read-only control swallows WM_COMMAND.
        if (ReadOnly())
            return true;
        FDropDown = false;
        OurPaintHandler(nullptr);
        return false;
    case WM_CTLCOLORLISTBOX:
        // The wrapper is set up on the side; returning false lets default colour handling answer
        // the message.
        CtlColorListBox(Message);
        return false;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // At design time the default handling keeps enter and leave.
        if (ComponentState().Contains(csDesigning))
            return false;
        MouseEnterLeave(Message);
        return true;
    case CN_COMMAND:
        if (HIWORD(Message.WParam) == CBN_DROPDOWN) {
            // FDropDown makes PaintButton draw the pressed state; on close-up the cache is rebuilt
            // and painted at once.
            FDropDown = true;
        } else if (HIWORD(Message.WParam) == CBN_CLOSEUP) {
            FDropDown = false;
            d->BGChanged = true;
            OurPaintHandler(nullptr);
        }
        return false;
    default:
        return false;
    }
}

void TsCustomComboBox::AfterInherited(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    // The skin's query for the list state is answered 1 while dropped, else 0.
    if (Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_GET_DROPPED) {
        Message.Result = DroppedDown() ? 1 : 0;
        return;
    }
    switch (Message.Msg) {
    // A new selection or text invalidates the cached field text, so the cache is rebuilt and
    // repainted.
    case CB_SETCURSEL:
    case CM_TEXTCHANGED:
    case CM_CHANGED:
        d->BGChanged = true;
        Repaint();
        break;
    default:
        break;
    }
}

KV_BEGIN_PUBLISHED(TsCustomComboBox, TCustomComboBox)
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Object(L"BoundLabel", &C::BoundLabel);
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    // The default of 16 matches the value the constructor sets.
    B.Int(L"DropDownCount", &C::DropDownCount, &C::SetDropDownCount, 16);
    B.Object(L"SkinData", &C::SkinData);
    B.Bool(L"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsComboBox, TsCustomComboBox)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

namespace {
// The comma expression runs the registration during static initialisation; the flag itself is
// never read.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsComboBox>(), true);
} // namespace
