// Check boxes, radio buttons and group boxes.
#include <algorithm>

#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Buttons.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// Sent to the parent before each check-box paint.
constexpr int SMC_CHECKBOX_PAINTING = 5;

// Masks the button-type bits so that both the manual and the automatic radio button count as
// radio. Check boxes, 3-state boxes and every other type give false.
bool IsRadioType(DWORD Style)
{
    const DWORD type = Style & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Reads the check, push and focus flags from the window on each call, so every caller sees the
// button's state as it is at that moment.
LRESULT ButtonState(HWND Wnd)
{
    return ::SendMessageW(Wnd, BM_GETSTATE, 0, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// TkvCheckBoxWnd

void TkvCheckBoxWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                            const UnicodeString& SkinSection, bool Repaint)
{
    // An empty section name falls back to the CHECKBOX section. Any other name is passed on
    // unchanged.
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager,
                       SkinSection.empty() ? UnicodeString(L"CHECKBOX") : SkinSection, Repaint);
}

// The indeterminate flag is tested before the checked flag, so a 3-state box that is grayed always
// reports cbGrayed.
TCheckBoxState TkvCheckBoxWnd::State() const
{
    const LRESULT s = ButtonState(CtrlHandle);
    if (s & BST_INDETERMINATE)
        return cbGrayed;
    return (s & BST_CHECKED) ? cbChecked : cbUnchecked;
}

// Gives the glyph's paint state: 2 while the button is pushed, 1 when it has focus or is the
// manager's active control, otherwise 0. Pushed wins over focus. The active control is set from
// WM_NCHITTEST in kvWndProc, so hovering alone is enough to give 1.
int TkvCheckBoxWnd::CtlState() const
{
    const LRESULT s = ButtonState(CtrlHandle);
    if (s & BST_PUSHED)
        return 2;
    if (s & BST_FOCUS)
        return 1;
    return DefaultManager && DefaultManager->ActiveControl() == CtrlHandle ? 1 : 0;
}

bool TkvCheckBoxWnd::LeftText() const
{
    return (::GetWindowLongW(CtrlHandle, GWL_STYLE) & BS_LEFTTEXT) != 0;
}

// Returns -1 when no skin manager is reachable; Mask and SkinCheckRect treat -1 as "no glyph". A
// grayed box uses BOXGRAYED whether it is a radio button or a check box. The other states pick a
// RADIO or BOX name from the window's style.
int TkvCheckBoxWnd::GlyphMaskIndex(TCheckBoxState AState) const
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    if (!m)
        return -1;
    // The window's own style, read now: never a value another paint left.
    const bool radio = IsRadioType(static_cast<DWORD>(::GetWindowLongW(CtrlHandle, GWL_STYLE)));
    const wchar_t* name = AState == cbGrayed    ? L"BOXGRAYED"
                          : AState == cbChecked ? (radio ? L"RADIOCHECKED" : L"BOXCHECKED")
                                                : (radio ? L"RADIOUNCHECKED" : L"BOXUNCHECKED");
    return m->GetMaskIndex(m->ConstData.IndexGLobalInfo, L"GLOBALINFO", name);
}

// Returns null for any index the manager rejects, including the -1 from GlyphMaskIndex. Callers
// use that null to skip the glyph or to fall back to a fixed box size.
const TsMaskData* TkvCheckBoxWnd::Mask(int i) const
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    return m && m->IsValidImgIndex(i) ? &m->ma[std::size_t(i)] : nullptr;
}

// Measured as the library's check box measures its skin glyph: one table,
// one size for both.
int TkvCheckBoxWnd::SkinGlyphWidth(int i) const
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    return m ? int(m->MaskSize(i).cx) : 0;
}

int TkvCheckBoxWnd::SkinGlyphHeight(int i) const
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    return m ? int(m->MaskSize(i).cy) : 0;
}

// Centres the glyph vertically and puts it at the right edge for left text, or at the left edge
// otherwise. Example: a window 20 high and a glyph 13×13 give top (20-13)/2 = 3, so without left
// text the rect is (0,3,13,16). A negative index gives an empty rect.
TRect TkvCheckBoxWnd::SkinCheckRect(int i)
{
    if (i < 0)
        return {};
    const int w = SkinGlyphWidth(i), h = SkinGlyphHeight(i);
    const int top = (WndSize.cy - h) / 2;
    return LeftText() ? TRect(WndSize.cx - w, top, WndSize.cx, top + h) : TRect(0, top, w, top + h);
}

// Uses the checked glyph's size for layout in every state. With no such mask it falls back to a
// 16×16 box at the origin, which only sets the text's offset.
TRect TkvCheckBoxWnd::CheckRect()
{
    const int checked = GlyphMaskIndex(cbChecked);
    return Mask(checked) ? SkinCheckRect(checked) : TRect(0, 0, 16, 16);
}

// Draws the caption into the cache bitmap, next to the glyph, and draws the focus rectangle around
// it when the button has focus. Nothing is drawn for an empty caption, not even the focus
// rectangle.
void TkvCheckBoxWnd::DrawCheckText()
{
    if (Caption.empty())
        return;
    TCanvas* c = SkinData->CacheBmp()->Canvas();
    const int cw = CheckRect().Width();
    const bool multi = (::GetWindowLongW(CtrlHandle, GWL_STYLE) & BS_MULTILINE) != 0;
    TRect m(0, 0, WndSize.cx - cw - 2, 0);
    // DT_CALCRECT only measures, within the width left after the glyph and a 2-pixel gap. Example:
    // a window 120 wide with a 13-wide glyph limits the text to 105 pixels, and word breaking
    // wraps within that for multiline buttons.
    kvDrawText(c->Handle(), Caption, m, DT_CALCRECT | (multi ? DT_WORDBREAK : DT_SINGLELINE));
    // The top is clamped at 0, so text taller than the window starts at the top edge. The bottom
    // mirrors the top, so the band stays centred.
    const int top = std::max(0, int(WndSize.cy - m.Height()) / 2), bottom = WndSize.cy - top;
    TRect r;
    // With left text, the text starts 2 pixels in and the glyph sits at the right edge. Otherwise
    // the text starts 4 pixels after the glyph and is nudged up by one pixel, and left by one more
    // when multiline.
    if (LeftText()) {
        r = TRect(2, top, m.Width() + 2, bottom);
    } else {
        r = TRect(cw + 4, top, cw + 4 + m.Width(), bottom);
        ::OffsetRect(&r, multi ? -1 : 0, -1);
    }
    // A clear brush keeps the background already painted into the cache visible behind the
    // letters.
    c->Brush()->SetStyle(bsClear);
    kvWriteTextEx(c, Caption.c_str(), true, r, multi ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE, SkinData,
                  ControlIsActive(SkinData));
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetStyle(bsSolid);
    if (ButtonState(CtrlHandle) & BST_FOCUS) {
        ::InflateRect(&r, 1, 0);
        FocusRect(c, r);
    }
}

// Skips drawing when the cache has no width yet or the mask is missing. The glyph goes to the
// top-left of SkinCheckRect, and CtlState picks its pushed, focused or normal look.
void TkvCheckBoxWnd::DrawSkinGlyph(int i)
{
    TBitmap* cache = SkinData->CacheBmp();
    const TsMaskData* md = Mask(i);
    if (!cache || cache->Width() < 1 || !md)
        return;
    ::DrawSkinGlyph(cache, SkinCheckRect(i).TopLeft(), CtlState(), 1, *md, MakeCacheInfo(cache));
}

// Builds the whole picture in a fixed order: background from the parent's cache, then the caption,
// then the glyph, then the disabled blend. The blend comes last so that it fades the text and
// glyph as well. BGChanged is cleared only at the end.
void TkvCheckBoxWnd::PrepareCache()
{
    ::InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBmp();
    cache->SetSize(WndSize.cx, WndSize.cy);
    AssignControlFont(cache->Canvas(), SkinData, CtrlHandle);
    const TCacheInfo ci = GetParentCacheHwnd(CtrlHandle);
    PaintItem(SkinData, ci, true, ControlIsActive(SkinData) ? 1 : 0, TRect(0, 0, WndSize.cx, WndSize.cy), WndPos,
              cache, true);
    DrawCheckText();
    DrawSkinGlyph(GlyphMaskIndex(State()));
    if (!::IsWindowEnabled(CtrlHandle))
        ApplyDisabledBlend(cache, ci, WndPos);
    SkinData->BGChanged = false;
}

// The cache is rebuilt on every paint and then copied whole to the target context. Nothing is
// drawn while RecheckUpdating reports that the control is still updating.
void TkvCheckBoxWnd::KV_WMPaint(TMessage& Message)
{
    InitCtrlData(this);
    const HDC given = reinterpret_cast<HDC>(Message.WParam);
    TkvPaintScope paint(CtrlHandle, given);
    if (RecheckUpdating(SkinData))
        return;
    InitCtrlData(this);
    // The parent is told before each paint. If Survives reports false, the method stops before
    // touching any member again.
    if (!Survives([&] { SendAMessage(ParentWnd, SMC_CHECKBOX_PAINTING, 0); }))
        return;
    // With no context given, a hidden window is not painted. With a context given, as when
    // printing, a hidden window is still painted into it.
    if (!given && !::IsWindowVisible(CtrlHandle))
        return;
    PrepareCache();
    TkvTargetDC dc(CtrlHandle, given);
    ::BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
}

bool TkvCheckBoxWnd::DoPaint(TsPaintRequest& Request)
{
    if (!WrapperSkinned(this)) {
        // Without its section the system paints the button; a context given
        // for it (WM_PRINT comes here as WM_PAINT) reaches the system's
        // painter with its clipping as a meta region (see MetaClipScope).
        if (Request.Print())
            return TkvMainWnd::DoPaint(Request);
        // A context counts as given only for WM_PAINT or WM_PRINTCLIENT that carry one. Every
        // other request gets a scope with null.
        const bool given = (Request.Paint() || Request.PrintClient()) && Request.DC();
        MetaClipScope meta(given ? Request.DC() : nullptr);
        TkvMainWnd::kvWndProc(Request.Message);
        return true;
    }
    // In the skinned state, WM_PAINT is handled entirely here and never reaches the base painter.
    if (Request.Paint()) {
        KV_WMPaint(Request.Message);
        return true;
    }
    // The skin paints it all: nothing to erase.
    if (Request.Erase())
        return true;
    return TkvMainWnd::DoPaint(Request);
}

void TkvCheckBoxWnd::kvWndProc(TMessage& Message)
{
    if (!WrapperSkinned(this)) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    // Mouse enter and leave clear the updating flag and repaint at once, so the hover look shows
    // before the base class sees the command.
    if (Message.Msg == SM_KORVEXCMD) {
        if (Message.WParamHi == SMC_MOUSE_ENTER || Message.WParamHi == SMC_MOUSE_LEAVE) {
            SkinData->SetUpdating(false);
            if (!Survives([&] { PaintNow(); }))
                return;
        }
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    // Each of these changes what the button looks like. On a visible window the message ends here:
    // the skin is repainted only when QuietRoot returns true, and the base procedure is not called
    // from this branch. On a hidden window the message goes on to normal handling.
    case WM_ENABLE:
    case WM_SETTEXT: // a bare window's text: the system draws its look here
    case BM_SETCHECK:
    case BM_SETSTATE:
    case CM_TEXTCHANGED:
        if (::IsWindowVisible(CtrlHandle)) {
            if (QuietRoot(this, Message))
                PaintNow();
            return;
        }
        break;
    // The wrapper draws no frame, so the non-client paint is swallowed.
    case WM_NCPAINT:
        return;
    }
    if (!Survives([&] { TkvMainWnd::kvWndProc(Message); }))
        return;
    // These repaints come after the default handling, because only then do the focus and push
    // flags that CtlState and DrawCheckText read hold their new values.
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        PaintNow();
        break;
    case WM_KEYDOWN:
        if (Message.WParam == VK_SPACE)
            PaintNow();
        break;
    case WM_NCHITTEST:
        // An enabled check box under the mouse becomes the manager's active control, which makes
        // CtlState give 1.
        if (::IsWindowEnabled(CtrlHandle) && DefaultManager && DefaultManager->ActiveControl() != CtrlHandle)
            DefaultManager->SetActiveControl(CtrlHandle);
        break;
    }
}

// ---------------------------------------------------------------------------
// TkvGroupBoxWnd

void TkvGroupBoxWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                            const UnicodeString& SkinSection, bool Repaint)
{
    // An empty section name falls back to the GROUPBOX section.
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager,
                       SkinSection.empty() ? UnicodeString(L"GROUPBOX") : SkinSection, Repaint);
}

// Measures the caption with the control's font. The band runs from x=6 to the text width plus 14,
// and is at least 4 high plus 2. Example: text 40×13 gives (6,0,54,15). A right edge past the
// window is clipped to one pixel inside it.
TRect TkvGroupBoxWnd::CaptionRect()
{
    ::InitCacheBmp(SkinData);
    TCanvas* c = SkinData->CacheBmp()->Canvas();
    AssignControlFont(c, SkinData, CtrlHandle);
    TRect t(0, 0, 0, 0);
    ::DrawTextW(c->Handle(), Caption.c_str(), -1, &t, DT_CALCRECT | DT_CENTER);
    TRect r(6, 0, t.Width() + 14, std::max(4, int(t.Height())) + 2);
    if (r.right > WndSize.cx)
        r.right = WndSize.cx - 1;
    return r;
}

// Copies the parent's cached picture at this window's position in the parent, shifted by
// Back.Offset. Without a cache bitmap it fills with Back.Color.
void TkvGroupBoxWnd::PaintBack(const TRect& R, const TkvBGInfo& Back, const TPoint& Pos)
{
    HDC dc = SkinData->CacheBmp()->Canvas()->Handle();
    if (Back.BgType == btCache && Back.Bmp)
        ::BitBlt(dc, R.left, R.top, R.Width(), R.Height(), Back.Bmp->Canvas()->Handle(),
                 Pos.x + R.left + Back.Offset.x, Pos.y + R.top + Back.Offset.y, SRCCOPY);
    else
        FillDC(dc, R, Back.Color);
}

// Repaints the background under the caption first, so the frame line, which runs through the
// caption band, is hidden behind the text.
void TkvGroupBoxWnd::WriteText(const TRect& R, const TkvBGInfo& Back, const TPoint& Pos)
{
    PaintBack(R, Back, Pos);
    TCanvas* c = SkinData->CacheBmp()->Canvas();
    c->Brush()->SetStyle(bsClear);
    AssignControlFont(c, SkinData, CtrlHandle);
    TRect r = R;
    kvWriteTextEx(c, Caption.c_str(), true, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, SkinData, false);
}

// Paints the background over the whole caption band, then the frame from half the caption height
// down, so the frame's top edge runs through the middle of the caption. Example: a caption 15 high
// gives half = 7, and the frame starts at y=7. BGChanged stays set when the method returns early.
void TkvGroupBoxWnd::PrepareCache()
{
    InitCtrlData(this);
    ::InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBmp();
    cache->SetSize(WndSize.cx, WndSize.cy);
    const TRect caption = CaptionRect();
    TkvBGInfo back;
    back.PleaseDraw = false;
    GetBGInfo(&back, ParentWnd, false);
    TPoint pos = WndRect.TopLeft();
    if (!ParentWnd || !::ScreenToClient(ParentWnd, &pos))
        return; // not placed yet: tried again at the next paint
    PaintBack(TRect(0, 0, WndSize.cx, caption.bottom), back, pos);
    const int half = caption.Height() / 2;
    PaintItem(SkinData, BGInfoToCI(&back), false, 0, TRect(0, half, WndSize.cx, WndSize.cy), TPoint(pos.x, pos.y + half),
              cache, false);
    if (!Caption.empty())
        WriteText(caption, back, pos);
    SkinData->BGChanged = false;
}

void TkvGroupBoxWnd::KV_WMPaint(HDC Given)
{
    // SavedDC restores the context afterwards, so the clip exclusion below does not outlast this
    // paint.
    TkvPaintScope paint(CtrlHandle, Given);
    InitCtrlData(this);
    if (RecheckUpdating(SkinData))
        return;
    TkvTargetDC dc(CtrlHandle, Given, true);
    SavedDC saved(dc);
    PrepareCache();
    if (DlgMode && DefaultManager) {
        // The dialog's own children lie inside the frame: only the frame
        // and the caption band are painted.
        const int mask = SkinData->BorderIndex;
        ::ExcludeClipRect(dc, DefaultManager->MaskWidthLeft(mask), CaptionRect().Height(),
                          WndSize.cx - DefaultManager->MaskWidthRight(mask),
                          WndSize.cy - DefaultManager->MaskWidthBottom(mask));
    }
    // After the cache copy, the owner's graphic child controls are painted over it, and the parent
    // is told that this window is up to date.
    CopyHwndCache(CtrlHandle, SkinData, TRect(0, 0, 0, 0), TRect(0, 0, WndSize.cx, WndSize.cy), dc, false);
    if (auto* owner = dynamic_cast<TWinControl*>(SkinData->OwnerControl()))
        PaintControls(dc, owner, false, TPoint(0, 0));
    SetParentUpdated(CtrlHandle);
}

// Erases only when WParam and LParam carry the same value. A stale cache is rebuilt first. If it
// is still stale, because PrepareCache returned early, nothing is drawn. The result is always 1,
// so the system never erases the window itself.
void TkvGroupBoxWnd::EraseBkgnd(TMessage& Message)
{
    if (Message.WParam == WPARAM(Message.LParam)) {
        if (SkinData->BGChanged)
            PrepareCache();
        if (!SkinData->BGChanged) {
            const HDC dc = reinterpret_cast<HDC>(Message.WParam);
            if (IsCached(SkinData))
                ::BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
            else
                FillDC(dc, TRect(0, 0, WndSize.cx, WndSize.cy), GetControlColor(CtrlHandle));
        }
    }
    Message.Result = 1;
}

// Skin removal makes the background opaque and still reaches the base class. The caption-height
// query is answered here and not passed on.
void TkvGroupBoxWnd::Command(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_REMOVE:
        GiveOpaqueBack(true);
        break;
    case SMC_GET_CAPTION_HEIGHT:
        InitCtrlData(this);
        Message.Result = CaptionRect().Height();
        return;
    }
    TkvMainWnd::kvWndProc(Message);
}

bool TkvGroupBoxWnd::DoPaint(TsPaintRequest& Request)
{
    if (!WrapperSkinned(this))
        return TkvMainWnd::DoPaint(Request);
    TMessage& Message = Request.Message;
    // Printing always forces a fresh cache, because the printed picture must not rely on a cache
    // built for the screen.
    if (Request.Print()) {
        SkinData->BGChanged = true;
        KV_WMPaint(Request.DC());
        return true;
    }
    // In dialog mode the frame is painted in the non-client paint.
    if (DlgMode)
        return TkvMainWnd::DoPaint(Request);
    if (Request.Paint()) {
        // Only a WM_PAINT whose LParam is 1 paints into the request's context. Otherwise null is
        // passed and TkvTargetDC works without a given context.
        KV_WMPaint(Message.LParam == 1 ? Request.DC() : nullptr);
        Message.Result = 0;
        return true;
    }
    if (Request.Erase()) {
        EraseBkgnd(Message);
        return true;
    }
    return TkvMainWnd::DoPaint(Request);
}

void TkvGroupBoxWnd::kvWndProc(TMessage& Message)
{
    if (!WrapperSkinned(this)) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD) {
        Command(Message);
        return;
    }
    switch (Message.Msg) {
    // A new caption changes the caption band and the frame's gap. After the default handling, the
    // cache is marked stale and the frame and client area are invalidated and erased.
    case WM_SETTEXT: {
        if (Survives([&] { TkvMainWnd::kvWndProc(Message); })) {
            SkinData->BGChanged = true;
            ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
        }
        return;
    }
    case WM_NCPAINT:
        if (!DlgMode)
            break;
        // In dialog mode the whole box is painted from the non-client paint, and the default
        // non-client paint is skipped.
        KV_WMPaint(nullptr);
        Message.Result = 1;
        return;
    case WM_PARENTNOTIFY:
        // A newly created child, reported after the default handling, makes the owner control be
        // added to the adapter. A child's destruction is only passed on.
        if (Message.WParamLo == WM_CREATE || Message.WParamLo == WM_DESTROY) {
            if (Survives([&] { TkvMainWnd::kvWndProc(Message); }) && Message.WParamLo == WM_CREATE)
                if (auto* owner = dynamic_cast<TWinControl*>(SkinData ? SkinData->OwnerControl() : nullptr))
                    AddToAdapter(owner);
            return;
        }
        break;
    }
    TkvMainWnd::kvWndProc(Message);
}
