// Combo boxes, their lists and combo-like edits.
#include "skin/wrappers/kvSBUtils_Combo.h"

#include <windowsx.h>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// The list's drop-down tracking messages: shown, and gone again.
constexpr UINT LBCB_STARTTRACK = 0x1AE;
constexpr UINT LBCB_ENDTRACK = 0x1AF;

DWORD StyleOf(HWND Wnd)
{
    return static_cast<DWORD>(::GetWindowLongW(Wnd, GWL_STYLE));
}

bool RightToLeftReading(HWND Wnd)
{
    return (::GetWindowLongW(Wnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
}

// A control owned by the class library takes its background from its parent's cache. A bare window
// looks its parent up by handle.
TCacheInfo ParentBackground(TsCommonData* SkinData, HWND Wnd)
{
    return SkinData->OwnerControl() ? GetParentCache(SkinData) : GetParentCacheHwnd(Wnd);
}

// Returns the selected item's text, or the window's text when nothing is selected (CB_GETCURSEL is
// negative). The buffer gets one extra place for the terminator and is then cut to the count
// actually copied. So a failed or empty read gives an empty string, and so does a selected item
// whose length is zero or less.
UnicodeString ShownText(HWND Combo)
{
    const LRESULT sel = ::SendMessageW(Combo, CB_GETCURSEL, 0, 0);
    std::wstring s;
    if (sel >= 0) {
        const LRESULT n = ::SendMessageW(Combo, CB_GETLBTEXTLEN, WPARAM(sel), 0);
        if (n > 0) {
            s.resize(size_t(n) + 1);
            const LRESULT got = ::SendMessageW(Combo, CB_GETLBTEXT, WPARAM(sel), LPARAM(s.data()));
            s.resize(got > 0 ? size_t(got) : 0);
        }
        return UnicodeString(s);
    }
    const int n = ::GetWindowTextLengthW(Combo);
    s.resize(size_t(std::max(n, 0)) + 1);
    s.resize(size_t(std::max(::GetWindowTextW(Combo, s.data(), n + 1), 0)));
    return UnicodeString(s);
}

HWND EditPartOf(HWND Combo)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    // Returns null when the combo box's parts cannot be read.
    return ::GetComboBoxInfo(Combo, &info) ? info.hwndItem : nullptr;
}

} // namespace

// Returns true for no control and for any class other than exactly TComboBox, including classes
// derived from it. For a TComboBox, only the two drop-down styles show the button.
bool GetShowButton(TControl* Control)
{
    // Only the class library's own combo box, not a class built on it.
    if (!Control || typeid(*Control) != typeid(TComboBox))
        return true;
    const TComboBoxStyle s = static_cast<TCustomComboBox*>(Control)->Style();
    return s == csDropDown || s == csDropDownList;
}

// ---------------------------------------------------------------------------
// TkvComboBoxWnd: geometry and painting

void TkvComboBoxWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                            const UnicodeString& SkinSection, bool Repaint)
{
    // The list gets its own skin data, kept apart from the combo box's.
    TkvEditWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    LBSkinData.reset(new TsCommonData(nullptr, true));
}

TkvComboBoxWnd::~TkvComboBoxWnd()
{
    // The list's skin data is released before its scroll bars are removed.
    LBSkinData.reset();
    UninitializeKVScroll(FListHandle, true, false, ListSW);
}

bool TkvComboBoxWnd::IsSimple() const
{
    // The low two style bits hold the combo box type: simple, drop-down or drop-down list.
    return (StyleOf(CtrlHandle) & 3) == CBS_SIMPLE;
}

int TkvComboBoxWnd::ButtonWidth() const
{
    // CBS_DROPDOWN's bit is set in both the drop-down and the drop-down list types, so only a
    // simple combo box gets a width of 0.
    return (StyleOf(CtrlHandle) & CBS_DROPDOWN) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
}

// The rect is in window coordinates, inset by 2 pixels. Example: a window 120×24 with a button 17
// wide gives (101,2,118,22). Right-to-left reading moves it to (2,2,19,22).
TRect TkvComboBoxWnd::ButtonRect() const
{
    TRect r;
    ::GetWindowRect(CtrlHandle, &r);
    const int w = ButtonWidth(), cx = r.Width(), cy = r.Height();
    if (RightToLeftReading(CtrlHandle))
        return TRect(2, 2, 2 + w, cy - 2);
    return TRect(cx - w - 2, 2, cx - 2, cy - 2);
}

int ComboGlyphHeight(TsSkinManager* Manager)
{
    const int glyph = Manager ? Manager->ConstData.ComboGlyph : -1;
    // Falls back to 16 when there is no manager or no valid combo glyph.
    return Manager && Manager->IsValidImgIndex(glyph) ? HeightOfImage(Manager->ma[std::size_t(glyph)]) : 16;
}

// Does nothing for a missing manager, an empty bitmap or an empty rect. The button section reads
// what lies under it from a copy taken before the button is drawn. The glyph is centred across R
// and vertically over the whole control height, not over R.
void PaintComboButton(TBitmap* Bmp, const TRect& R, int State, int ControlHeight, TsSkinManager* Manager)
{
    if (!Manager || !Bmp || Bmp->Empty() || R.IsEmpty())
        return;
    const TConstantSkinData& cd = Manager->ConstData;
    if (Manager->IsValidSkinIndex(cd.ComboBtnIndex)) {
        // The button's section reads what lies under it from a copy.
        TOwned<TBitmap> back(CreateBmpLike(Bmp));
        ::BitBlt(back->Canvas()->Handle(), 0, 0, Bmp->Width(), Bmp->Height(), Bmp->Canvas()->Handle(), 0, 0,
                 SRCCOPY);
        PaintItem(cd.ComboBtnIndex, L"COMBOBTN", MakeCacheInfo(back.get()), true, State, R, R.TopLeft(), Bmp, Manager,
                  cd.ComboBtnBG, cd.ComboBtnBGHot);
    }
    if (Manager->IsValidImgIndex(cd.ComboGlyph)) {
        const TsMaskData& md = Manager->ma[std::size_t(cd.ComboGlyph)];
        const TPoint at(R.left + (R.Width() - WidthOfImage(md)) / 2, (ControlHeight - HeightOfImage(md)) / 2);
        ::DrawSkinGlyph(Bmp, at, State, 1, md, MakeCacheInfo(Bmp));
    }
}

int TkvComboBoxWnd::ButtonHeight() const
{
    return ComboGlyphHeight(SkinData ? SkinData->GetSkinManager() : nullptr);
}

// Paints the button onto a copy of the cache and copies only the button's rect to DC, so the cache
// itself stays free of the button. The state is 2 while the list is shown, 1 when the control is
// active or the manager's active control, and 0 otherwise.
void TkvComboBoxWnd::PaintButton(HDC DC)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    TBitmap* cache = SkinData->CacheBmp();
    const TRect r = ButtonRect();
    if (!m || !cache || cache->Empty() || r.IsEmpty())
        return;
    int state = 0;
    if (FListHandle && ::IsWindowVisible(FListHandle))
        state = 2;
    else if (ControlIsActive(SkinData) || (DefaultManager && DefaultManager->ActiveControl() == CtrlHandle))
        state = 1;
    // Painted aside: the button goes to DC, the cache stays as it is.
    TOwned<TBitmap> bmp(CreateBmpLike(cache));
    ::BitBlt(bmp->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    PaintComboButton(bmp.get(), r, state, int(WndSize.cy), m);
    ::BitBlt(DC, r.left, r.top, r.Width(), r.Height(), bmp->Canvas()->Handle(), r.left, r.top, SRCCOPY);
}

void TkvComboBoxWnd::RepaintButton()
{
    InitCtrlData(this);
    TkvTargetDC dc(CtrlHandle, nullptr, true);
    PaintButton(dc);
}

// For a simple combo box the cache covers only the field: the selection field's height (item -1)
// plus 8 pixels. In dialog mode, with a border colour other than clFuchsia, the field is filled
// with the window colour and framed with that border colour. In every other case it is painted
// from the skin section.
void TkvComboBoxWnd::PrepareSimple()
{
    ::InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBmp();
    const int item = int(::SendMessageW(CtrlHandle, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    cache->SetSize(WndSize.cx, std::max(item, 0) + 8);
    const TRect all(0, 0, cache->Width(), cache->Height());
    TsSkinData* d = DefaultManager ? DefaultManager->SkinData : nullptr;
    if (DlgMode && d && d->BorderColor != clFuchsia) {
        HDC dc = cache->Canvas()->Handle();
        FillDC(dc, all, clWindow);
        GdiObject<HBRUSH> frame(::CreateSolidBrush(ColorToRGB(d->BorderColor)));
        ::FrameRect(dc, &all, frame.Get());
    } else {
        PaintItem(SkinData, ParentBackground(SkinData, CtrlHandle), true, ControlIsActive(SkinData) ? 1 : 0, all,
                  WndPos, cache, true);
    }
    SkinData->BGChanged = false;
}

// The text lies between a 3-pixel margin and the button's edge. It is centred in the cache's
// height, which for a simple combo box covers only the field. A focused drop-down list fills the
// area with the highlight colour, shifts the text by one pixel and draws a focus rectangle. Other
// styles use the field's text colour when FieldColors supplies one.
void TkvComboBoxWnd::PaintText()
{
    TCanvas* c = SkinData->CacheBmp()->Canvas();
    AssignControlFont(c, SkinData, CtrlHandle);
    const TRect b = ButtonRect();
    // The cache's height: the field of a simple combo box is only its top.
    const int h = SkinData->CacheBmp()->Height();
    TRect r = RightToLeftReading(CtrlHandle) ? TRect(b.right, 3, WndSize.cx - 3, h - 3) : TRect(3, 3, b.left, h - 3);
    const UnicodeString text = ShownText(CtrlHandle);
    const unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const bool focusedList = (StyleOf(CtrlHandle) & 3) == CBS_DROPDOWNLIST &&
                             (::GetFocus() == CtrlHandle || SkinData->Focused());
    if (focusedList) {
        FillDC(c->Handle(), r, clHighlight);
        c->Font()->SetColor(clHighlightText);
        c->Brush()->SetStyle(bsClear);
        TRect t = r;
        ::OffsetRect(&t, 1, 1);
        kvDrawText(c->Handle(), text, t, flags);
        FocusRect(c, r);
        return;
    }
    // The edit part's text as its own painting shows it.
    TColor fieldText = clNone, fieldBack = clNone;
    if ((StyleOf(CtrlHandle) & 3) != CBS_DROPDOWNLIST && FieldColors(fieldText, fieldBack))
        c->Font()->SetColor(fieldText);
    c->Brush()->SetStyle(bsClear);
    kvDrawText(c->Handle(), text, r, flags);
}

// Forces an immediate repaint only for an owner of the extended combo box class. For every other
// owner it does nothing.
void TkvComboBoxWnd::Invalidate()
{
    if (dynamic_cast<TCustomComboBoxEx*>(SkinData ? SkinData->OwnerControl() : nullptr)) {
        ::InvalidateRect(CtrlHandle, nullptr, TRUE);
        ::UpdateWindow(CtrlHandle);
    }
}

// The control paints first, and the skin is then copied over it. If that first paint destroys the
// wrapper, the method stops. A simple combo box gets only its field cache. The other types have
// BGChanged forced and the cache rebuilt through SMC_PREPARE_CACHE before the copy and the
// separate button paint.
void TkvComboBoxWnd::WMPaint(TMessage& Message)
{
    if (!ParamsChanged)
        SetSkinParams();
    InitCtrlData(this);
    TLifeWatch life(this);
    PassOn(Message); // the control paints its text
    if (!life.Alive() || Destroyed)
        return;
    TkvTargetDC dc(CtrlHandle, reinterpret_cast<HDC>(Message.WParam), true);
    if (RecheckUpdating(SkinData))
        return;
    if (IsSimple()) {
        PrepareSimple();
        TBitmap* cache = SkinData->CacheBmp();
        BitBltBorder(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, 3);
        return;
    }
    SkinData->BGChanged = true;
    SendAMessage(CtrlHandle, SMC_PREPARE_CACHE, 0);
    if (!life.Alive() || Destroyed || !SkinData->CacheBmp() || SkinData->CacheBmp()->Empty())
        return;
    BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, 3);
    PaintButton(dc);
}

// Builds the complete picture for printing: updating is cleared and the cache is forced stale.
// Then the cache is built, the text is drawn into it, the corners are filled, and the result is
// copied before the button is painted. The list is added only when PRF_CHILDREN is asked for.
void TkvComboBoxWnd::Print(HDC DC, LPARAM Flags)
{
    InitCtrlData(this);
    SkinData->SetUpdating(false);
    SkinData->BGChanged = true;
    if (!ParamsChanged)
        SetSkinParams();
    if (IsSimple()) {
        PrepareSimple();
    } else {
        if (!Survives([&] { SendAMessage(CtrlHandle, SMC_PREPARE_CACHE, 0); }))
            return;
    }
    ::PrepareCache(SkinData, CtrlHandle, DlgMode);
    PaintText();
    FillWrapperCorners(SkinData, 0, this);
    TBitmap* cache = SkinData->CacheBmp();
    ::BitBlt(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    PaintButton(DC);
    if (Flags & PRF_CHILDREN)
        PrintList(DC, Flags);
}

void TkvComboBoxWnd::PrintList(HDC DC, LPARAM Flags)
{
    // The always visible list of a simple combo box is a child window; the
    // edit part's text is in the cache already.
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetComboBoxInfo(CtrlHandle, &info) || !info.hwndList || ::GetParent(info.hwndList) != CtrlHandle ||
        !(StyleOf(info.hwndList) & WS_VISIBLE))
        return;
    // Printing may be the list's first drawing: it is wrapped first, as
    // its first paint would have it.
    if (!FListHandle) {
        if (!Survives([&] { WrapList(info.hwndList); }))
            return;
    }
    TRect cr, lr;
    ::GetWindowRect(CtrlHandle, &cr);
    ::GetWindowRect(info.hwndList, &lr);
    // The viewport is shifted by the list's offset inside the combo box, so the list prints at its
    // place. Example: a combo box at y=100 and its list at y=124 shift the origin down by 24.
    // SavedDC undoes the shift.
    SavedDC saved(DC);
    ::OffsetViewportOrgEx(DC, lr.left - cr.left, lr.top - cr.top, nullptr);
    ::SendMessageW(info.hwndList, WM_PRINT, WPARAM(DC), Flags);
}

// ---------------------------------------------------------------------------
// TkvComboBoxWnd: the list

void TkvComboBoxWnd::WrapList(HWND List)
{
    // The handle is stored even when the list is already wrapped or is not a window. A wrapper is
    // created only once, and only for a live window.
    FListHandle = List;
    if (ListSW || !::IsWindow(FListHandle))
        return;
    const bool items = ::SendMessageW(CtrlHandle, CB_GETCOUNT, 0, 0) > 0;
    // Combo boxes owned by the class library keep the global dialog flag. A bare window uses its
    // own DlgMode. The flag holds only while the list wrapper is created. Whether the combo box
    // has items is passed on as Repaint.
    bool dialog = kvDlgMode;
    if (!SkinData->OwnerControl())
        dialog = DlgMode;
    TFlagScope scope(kvDlgMode, dialog);
    ListSW.reset(TkvComboListWnd::CreateEx(FListHandle, nullptr, SkinManager, L"EDIT", items, IsSimple()));
}

void TkvComboBoxWnd::CtlColorListBox(TMessage& Message)
{
    // The default colour handling runs first. The list is wrapped on its first colour query if it
    // is not yet wrapped.
    if (!Survives([&] { TkvEditWnd::kvWndProc(Message); }))
        return;
    if (!FListHandle)
        WrapList(reinterpret_cast<HWND>(Message.LParam));
    TsSkinManager* m = SkinData->GetSkinManager();
    // The list reports its section index plus one, so a reply of 0 becomes -1 and is rejected as
    // invalid. Dialog mode keeps the default colours.
    const int section = ListSW && FListHandle ? int(SendAMessage(FListHandle, SMC_GET_SKIN_INDEX, 0)) - 1 : -1;
    if (DlgMode || !m || !m->IsValidSkinIndex(section))
        return;
    const TsGeneralData& g = m->gd[std::size_t(section)];
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    if (g.FontColor[1] >= 0)
        ::SetTextColor(dc, ColorToRGB(g.FontColor[1]));
    ::SetBkColor(dc, ColorToRGB(g.Color));
    // One brush for every paint of the list, made again when the colour changes.
    Message.Result = reinterpret_cast<LRESULT>(KeptBrush(FListBrush, FListBrushColor, g.Color));
}

bool TkvComboBoxWnd::FieldColors(TColor& Text, TColor& Back) const
{
    // The owner control's own colours win. Without an owner, the skin section supplies them; a
    // negative font colour becomes clWindowText. In dialog mode without an owner it returns false
    // and the caller keeps the default colours.
    if (TControl* c = SkinData->OwnerControl()) {
        Text = c->Font()->Color();
        Back = c->Color();
        return true;
    }
    TsSkinManager* m = SkinData->GetSkinManager();
    if (DlgMode || !m || !m->IsValidSkinIndex(SkinData->SkinIndex))
        return false;
    const TsGeneralData& g = m->gd[std::size_t(SkinData->SkinIndex)];
    Text = g.FontColor[1] >= 0 ? g.FontColor[1] : clWindowText;
    Back = g.Color;
    return true;
}

void TkvComboBoxWnd::CtlColorEdit(TMessage& Message)
{
    TColor text = clNone, back = clNone;
    if (!FieldColors(text, back)) {
        TkvEditWnd::kvWndProc(Message);
        return;
    }
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    ::SetTextColor(dc, ColorToRGB(text));
    ::SetBkColor(dc, ColorToRGB(back));
    // One brush is kept and made again only when the back colour changes, as for the list.
    Message.Result = reinterpret_cast<LRESULT>(KeptBrush(FEditBrush, FEditBrushColor, back));
}

// ---------------------------------------------------------------------------
// TkvComboBoxWnd: the window procedure

bool TkvComboBoxWnd::DoPaint(TsPaintRequest& Request)
{
    // In the skinned state, erasing is swallowed and so is a print request without a context: both
    // return true without painting.
    if (!SkinData || !SkinData->Skinned() || Destroyed)
        return TkvEditWnd::DoPaint(Request);
    if (Request.Paint())
        WMPaint(Request.Message);
    else if (Request.Print() && Request.DC())
        Print(Request.DC(), Request.Message.LParam);
    else if (!Request.Erase() && !Request.Print())
        return TkvEditWnd::DoPaint(Request);
    return true;
}

void TkvComboBoxWnd::kvWndProc(TMessage& Message)
{
    if (!SkinData || !SkinData->Skinned() || Destroyed) {
        TkvEditWnd::kvWndProc(Message);
        return;
    }
    const bool hover = Message.Msg == SM_KORVEXCMD &&
                       (Message.WParamHi == SMC_MOUSE_ENTER || Message.WParamHi == SMC_MOUSE_LEAVE);
    // Hover, focus and button release can change the button's state, so the button is repainted
    // after the default handling. If that handling frees the wrapper, the button is not repainted.
    if (hover || Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS || Message.Msg == WM_LBUTTONUP) {
        if (Survives([&] { TkvEditWnd::kvWndProc(Message); }))
            RepaintButton();
        return;
    }
    switch (Message.Msg) {
    case WM_DRAWITEM: {
        if (PassOnAlive(Message))
            Invalidate();
        return;
    }
    case WM_NCCALCSIZE: {
        if (Survives([&] { TkvEditWnd::kvWndProc(Message); }))
            cxLeftEdge = 3;
        return;
    }
    case WM_CTLCOLORLISTBOX:
        CtlColorListBox(Message);
        return;
    case WM_CTLCOLOREDIT:
        // Only the combo box's own edit part gets the field colours. Any other edit's colour query
        // goes to normal handling.
        if (Message.LParam && reinterpret_cast<HWND>(Message.LParam) == EditPartOf(CtrlHandle)) {
            CtlColorEdit(Message);
            return;
        }
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        if (!Survives([&] { TkvEditWnd::kvWndProc(Message); }))
            return;
        SkinData->SetMouseAbove(Message.Msg == CM_MOUSEENTER);
        Invalidate();
        return;
    }
    }
    TkvEditWnd::kvWndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvComboListWnd

void TkvComboListWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                             const UnicodeString& SkinSection, bool Repaint)
{
    TkvEditWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    // The list starts marked as not dropped down. LBCB_STARTTRACK and LBCB_ENDTRACK change this
    // later.
    Showed = false;
    if (!Destroyed)
        InitCtrlData(this);
}

TkvComboListWnd* TkvComboListWnd::CreateEx(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                           const UnicodeString& SkinSection, bool Repaint, bool Simply)
{
    // For a drop-down list, the window is widened by one pixel with its frame marked changed. This
    // makes the system recompute the non-client area through Kv_NCCalcSize straight away, rather
    // than at the list's first paint.
    auto* w = CreateWnd<TkvComboListWnd>(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    w->SimplyBox = Simply;
    if (!Simply && !w->Destroyed) {
        // From the list's size now, painted before or not.
        InitCtrlData(w);
        ::SetWindowPos(AHandle, nullptr, 0, 0, w->WndSize.cx + 1, w->WndSize.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_NOOWNERZORDER |
                           SWP_NOSENDCHANGING);
    }
    return w;
}

bool TkvComboListWnd::StylesOffWanted(const UnicodeString& SkinSection, bool Repaint) const
{
    // Styles are turned off only when Repaint is set, which CreateEx receives as whether the combo
    // box had items.
    return Repaint && TkvEditWnd::StylesOffWanted(SkinSection, Repaint);
}

void TkvComboListWnd::PrepareListFrame()
{
    // A simple combo box's list frame comes from the control's cache. A drop-down list draws a
    // rectangle in its own colour with its frame colour.
    if (SimplyBox) {
        SendAMessage(CtrlHandle, SMC_PREPARE_CACHE, 0);
        return;
    }
    SkinData->UpdateIndexes();
    SetSkinParams();
    ::InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBmp();
    cache->SetSize(WndSize.cx, WndSize.cy);
    TCanvas* c = cache->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(FrameColor);
    c->Rectangle(0, 0, WndSize.cx, WndSize.cy);
    SkinData->BGChanged = false;
}

void TkvComboListWnd::SimpleStrip()
{
    // The part of a simple combo box below its list shows what lies behind
    // the combo box: the parent's picture, or its fill colour.  Nothing else
    // paints it (the wrapper swallows the combo's erasing).
    HWND combo = ::GetParent(CtrlHandle);
    HWND parent = combo ? ::GetParent(combo) : nullptr;
    if (!parent)
        return;
    TkvBGInfo back;
    back.PleaseDraw = false;
    GetBGInfo(&back, parent, false);
    const bool picture = back.BgType == btCache && back.Bmp;
    if (!picture && back.BgType != btFill)
        return;
    TRect cr, lr;
    ::GetWindowRect(combo, &cr);
    ::GetWindowRect(CtrlHandle, &lr);
    // The strip starts where the list ends, measured from the combo box's top. Example: a combo
    // box from y=100, 150 high, with its list ending at y=220 gives top = 120, and the strip runs
    // from 120 to 150. A list reaching the combo box's bottom leaves nothing to paint.
    const int top = lr.bottom - cr.top;
    if (top >= cr.Height())
        return;
    TkvTargetDC dc(combo, nullptr, true);
    if (!picture) {
        FillDC(dc, TRect(0, top, cr.Width(), cr.Height()), back.Color);
        return;
    }
    TPoint pos = cr.TopLeft();
    ::ScreenToClient(parent, &pos);
    ::BitBlt(dc, 0, top, cr.Width(), cr.Height() - top, back.Bmp->Canvas()->Handle(), pos.x + back.Offset.x,
             pos.y + top + back.Offset.y, SRCCOPY);
}

// The list's frame is painted from its cache, then the scroll bars. The context is restored before
// the strip below the list is painted on the combo box's own context.
void TkvComboListWnd::NCPaint()
{
    InitCtrlData(this);
    PrepareListFrame();
    if (Destroyed)
        return;
    if (!DlgMode)
        FillWrapperCorners(SkinData, 0, this);
    {
        TkvTargetDC dc(CtrlHandle, nullptr, true);
        SavedDC saved(dc);
        BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, 2);
        Kv_NCPaint(this, CtrlHandle, 0, 0, -1, dc);
    }
    if (SimplyBox)
        SimpleStrip();
}

// The hit test takes screen coordinates, so the client point is converted first. A release on a
// scroll bar or another non-client part is handled by Kv_LButtonUp, and capture is released there
// only for a simple box. A release in the client area goes to the control, and capture is always
// released afterwards.
void TkvComboListWnd::ButtonUp(TMessage& Message)
{
    InitCtrlData(this);
    const LPARAM original = Message.LParam;
    POINT p{GET_X_LPARAM(original), GET_Y_LPARAM(original)};
    ::ClientToScreen(CtrlHandle, &p);
    const LPARAM screen = MAKELPARAM(p.x, p.y);
    const LRESULT hit = Kv_NCHitTest(this, CtrlHandle, 0, screen);
    if (hit != HTNOWHERE && hit != HTCLIENT) {
        // The release may free this wrapper: its field is read first.
        const bool simple = SimplyBox;
        Message.Result = Kv_LButtonUp(this, CtrlHandle, WPARAM(hit), screen);
        if (simple)
            ::ReleaseCapture();
        return;
    }
    PassOn(Message);
    ::ReleaseCapture();
}

void TkvComboListWnd::Print(TMessage& Message)
{
    // Hidden is the list's own state: a simple combo box's list on a form
    // not shown yet prints all the same.
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    if (!dc || !(StyleOf(CtrlHandle) & WS_VISIBLE))
        return;
    if (Message.Msg == WM_PRINTCLIENT) {
        // The items alone, at the context's origin.
        PassOn(Message);
        return;
    }
    InitCtrlData(this);
    PrepareListFrame();
    if (Destroyed)
        return;
    // The frame bitmap is printed only when the list has items, no scroll-bar portion is active
    // (ActivePortion is -1) and the list is not dropped down. The scroll bars are drawn in every
    // case.
    if (::SendMessageW(CtrlHandle, LB_GETCOUNT, 0, 0) > 0 && kvScrollState.ActivePortion == -1 && !Showed)
        BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, 3);
    Kv_NCPaint(this, CtrlHandle, 0, 0, -1, dc);
    // Then the items, as on the screen, where the list paints its client
    // area after its frame.  The system's print would leave them at the
    // window's origin: they go to the client area's place.
    TRect wr, cr;
    ::GetWindowRect(CtrlHandle, &wr);
    ::GetClientRect(CtrlHandle, &cr);
    POINT at{0, 0};
    ::ClientToScreen(CtrlHandle, &at);
    SavedDC saved(dc);
    ::OffsetViewportOrgEx(dc, at.x - wr.left, at.y - wr.top, nullptr);
    ::IntersectClipRect(dc, 0, 0, cr.Width(), cr.Height());
    ::SendMessageW(CtrlHandle, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
}

bool TkvComboListWnd::DoPaint(TsPaintRequest& Request)
{
    // In the skinned state, an erase goes straight to the control and any printing goes to Print.
    // Everything else goes to the base painter.
    if (!SkinData || !SkinData->Skinned() || Destroyed)
        return TkvEditWnd::DoPaint(Request);
    // The list erases its own rows.
    if (Request.Erase())
        PassOn(Request.Message);
    else if (Request.Printing())
        Print(Request.Message);
    else
        return TkvEditWnd::DoPaint(Request);
    return true;
}

void TkvComboListWnd::kvWndProc(TMessage& Message)
{
    if (!SkinData || !SkinData->Skinned() || Destroyed) {
        TkvEditWnd::kvWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    // Scroll messages go straight to the control, past the base wrapper.
    case WM_HSCROLL:
    case WM_VSCROLL:
        PassOn(Message);
        return;
    case WM_NCCALCSIZE:
        Message.Result = Kv_NCCalcSize(this, CtrlHandle, Message.WParam, Message.LParam);
        return;
    case WM_NCPAINT:
        if (DontRepaint)
            break;
        NCPaint();
        return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        // The computed hit code replaces WParam. Only scroll-bar hits are handled; every other
        // non-client click is swallowed.
        const LRESULT hit = Kv_NCHitTest(this, CtrlHandle, 0, Message.LParam);
        Message.WParam = WPARAM(hit);
        if (hit == HTHSCROLL || hit == HTVSCROLL)
            Message.Result = Kv_NCLButtonDown(this, CtrlHandle, Message.WParam, Message.LParam);
        return;
    }
    case LBCB_STARTTRACK:
        Showed = true;
        break;
    case LBCB_ENDTRACK:
        // When the drop-down closes, the flag is cleared and the background is marked stale, so
        // the next paint rebuilds it.
        Showed = false;
        SkinData->BGChanged = true;
        break;
    case WM_LBUTTONUP:
        ButtonUp(Message);
        return;
    }
    // A change of position or size updates the skinned scroll bars, but only when the wrapper
    // survived the default handling.
    if (Survives([&] { TkvEditWnd::kvWndProc(Message); }) && Message.Msg == WM_WINDOWPOSCHANGED)
        UpdateScrolls(this, true);
}

// ---------------------------------------------------------------------------
// TkvWWComboBoxWnd

void TkvWWComboBoxWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                              const UnicodeString& SkinSection, bool Repaint)
{
    // The button flag is set before the base Create runs, from the owner control's class and
    // style.
    FShowButton = GetShowButton(ASkinData ? ASkinData->OwnerControl() : nullptr);
    TkvComboBoxWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
}

// Uses the flag from GetShowButton instead of the window's style bits, so a TComboBox of a style
// other than the two drop-down styles gets no button width.
int TkvWWComboBoxWnd::ButtonWidth() const
{
    return FShowButton ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
}
