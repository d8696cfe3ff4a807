// Static texts, icon and bitmap statics, links, size grips, up-down arrows.
#include "skin/wrappers/kvSBUtils_Statics.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cwctype>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

DWORD StyleOf(HWND Wnd)
{
    // The style is read live on each call, so style changes after creation are seen.
    return static_cast<DWORD>(::GetWindowLongW(Wnd, GWL_STYLE));
}

DWORD ExStyleOf(HWND Wnd)
{
    return static_cast<DWORD>(::GetWindowLongW(Wnd, GWL_EXSTYLE));
}

// The common end of the simple paint handlers: the cache copied to DC.
void CopyCacheTo(HDC DC, TsCommonData* SkinData, const TSize& Size, int X = 0)
{
    ::BitBlt(DC, X, 0, Size.cx - X, Size.cy, SkinData->CacheBmp()->Canvas()->Handle(), X, 0, SRCCOPY);
}

// The system's message font with underline, as a handle the caller owns.
HFONT UnderlinedMessageFont()
{
    // The structure is zeroed and sized for the full current layout first.
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof(m);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) {
        // Systems before the padded border answer the shorter structure.
        m.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
        // If both sizes fail, the result is nullptr and the link falls back to the window's font.
        if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0))
            return nullptr;
    }
    // Only underline is changed; face, size and weight stay the system message font's.
    m.lfMessageFont.lfUnderline = TRUE;
    return ::CreateFontIndirectW(&m.lfMessageFont);
}

bool StartsTagAt(const std::wstring& S, size_t I, bool Closing)
{
    // "<a" followed by ">" or white space, or "</a>".
    const wchar_t* head = Closing ? L"</a" : L"<a";
    // For example, "<a href" at I 0 matches (n 2, next is a space) and "</A>" matches
    // (case-insensitive, next '>'). "<ab>" fails, and so does "<a" at the end, because a character
    // after the head is required.
    const size_t n = Closing ? 3 : 2;
    if (S.size() < I + n + 1)
        return false;
    for (size_t k = 0; k < n; ++k)
        if (std::towlower(S[I + k]) != head[k])
            return false;
    const wchar_t next = S[I + n];
    return next == L'>' || (!Closing && std::iswspace(next));
}

} // namespace

// ---------------------------------------------------------------------------
// TkvStaticWnd

unsigned TkvStaticWnd::TextFlags() const
{
    // Right-aligned text follows WS_EX_RIGHT; otherwise the text is left-aligned and may run past
    // the rectangle (DT_NOCLIP).
    return DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK | ((ExStyleOf(CtrlHandle) & WS_EX_RIGHT) ? DT_RIGHT : 0);
}

void TkvStaticWnd::PaintText()
{
    // The caption is drawn over the cached background across the whole window rectangle.
    TCanvas* c = SkinData->CacheBmp()->Canvas();
    c->Brush()->SetStyle(bsClear);
    AssignWndFont(c, CtrlHandle);
    TRect r(0, 0, WndSize.cx, WndSize.cy);
    kvWriteTextEx(c, Caption.c_str(), true, r, TextFlags(), SkinData, false);
}

void TkvStaticWnd::KV_WMPaint(HDC Given)
{
    InitCtrlData(this);
    TkvTargetDC dc(CtrlHandle, Given);
    SavedDC saved(dc);
    // When RecheckUpdating returns true, nothing is painted.
    if (RecheckUpdating(SkinData))
        return;
    ::InitCacheBmp(SkinData);
    SkinData->CacheBmp()->SetSize(WndSize.cx, WndSize.cy);
    // BGChanged is set before every PrepareCache call here, so each paint starts from a fresh
    // background.
    SkinData->BGChanged = true;
    ::PrepareCache(SkinData, CtrlHandle, false);
    PaintText();
    CopyCacheTo(dc, SkinData, WndSize);
}

bool TkvStaticWnd::PaintingMessage(TMessage& Message)
{
    switch (Message.Msg) {
    // Moving or enabling changes what lies behind the text. The redraw happens only if the window
    // survived the previous WindowProc.
    case WM_MOVE:
    case WM_ENABLE: {
        SkinData->BGChanged = true;
        if (Survives([&] { Message.Result = CallPrevWndProc(Message); }))
            RedrawWnd(CtrlHandle);
        return true;
    }
    case WM_SETTEXT: {
        // The base handler may free this wrapper, so both the life watch and Destroyed are checked
        // before touching members.
        TLifeWatch life(this);
        TkvMainWnd::kvWndProc(Message); // passes on and reads the text again
        if (life.Alive() && !Destroyed) {
            SkinData->BGChanged = true;
            RedrawWnd(CtrlHandle);
        }
        return true;
    }
    // The non-client paint is swallowed, so a skinned static without its own look gets no border.
    case WM_NCPAINT:
        return true;
    }
    return false;
}

bool TkvStaticWnd::PaintStatic(TsPaintRequest& Request)
{
    // A paint is answered without drawing; the picture is made on erase.
    if (Request.Paint()) {
        TkvPaintScope paint(CtrlHandle, nullptr); // painted on erase
        return true;
    }
    if (Request.Erase()) {
        // An invisible window's erase is left to the base handler.
        if (!::IsWindowVisible(CtrlHandle))
            return false;
        KV_WMPaint(Request.DC());
        // A nonzero result tells the system the background has been erased.
        Request.Message.Result = 1;
        return true;
    }
    // A print draws straight into the given DC.
    if (Request.Print()) {
        KV_WMPaint(Request.DC());
        return true;
    }
    return false;
}

bool TkvStaticWnd::OwnLook() const
{
    // A tab stop or a static edge keeps the window on the base handling.
    return (StyleOf(CtrlHandle) & WS_TABSTOP) || (ExStyleOf(CtrlHandle) & WS_EX_STATICEDGE);
}

bool TkvStaticWnd::DoPaint(TsPaintRequest& Request)
{
    if (WrapperSkinned(this) && !OwnLook() && PaintStatic(Request))
        return true;
    return TkvMainWnd::DoPaint(Request);
}

void TkvStaticWnd::kvWndProc(TMessage& Message)
{
    if (WrapperSkinned(this) && !OwnLook() && PaintingMessage(Message))
        return;
    TkvMainWnd::kvWndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvIconWnd

void TkvIconWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                        const UnicodeString& SkinSection, bool Repaint)
{
    // The type is decided before the base Create runs.
    IsBmp = (StyleOf(AHandle) & SS_TYPEMASK) == SS_BITMAP;
    TkvStaticWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
}

void TkvIconWnd::PaintText()
{
    HDC dc = SkinData->CacheBmp()->Canvas()->Handle();
    if (IsBmp) {
        // A missing bitmap, or one whose BITMAP data cannot be read in full, draws nothing.
        auto bmp = reinterpret_cast<HBITMAP>(::SendMessageW(CtrlHandle, STM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP info{};
        if (!bmp || ::GetObjectW(bmp, sizeof(info), &info) != sizeof(info))
            return;
        MemoryDC src(dc);
        SelectedObject sel(src, bmp);
        ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, src, 0, 0, SRCCOPY);
        return;
    }
    // A static of neither type shows only the background.
    if ((StyleOf(CtrlHandle) & SS_TYPEMASK) != SS_ICON)
        return;
    if (auto icon = reinterpret_cast<HICON>(::SendMessageW(CtrlHandle, STM_GETICON, 0, 0)))
        ::DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// ---------------------------------------------------------------------------
// TkvLinkWnd

UnicodeString LinkDisplayText(const UnicodeString& Text)
{
    // The a-tags are removed and everything else is kept. For example, "Go <a href=x>here</a>."
    // becomes "Go here.", while "1 < 2" stays unchanged.
    const std::wstring s(Text.c_str());
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s[i] == L'<' && (StartsTagAt(s, i, false) || StartsTagAt(s, i, true))) {
            const size_t end = s.find(L'>', i);
            // For example, "See <a href" becomes "See ", because the text stops at the unclosed
            // tag.
            if (end == std::wstring::npos)
                break; // an unfinished tag shows nothing of itself
            i = end + 1;
            continue;
        }
        out += s[i++];
    }
    return UnicodeString(out);
}

void TkvLinkWnd::PaintText()
{
    TCanvas* c = SkinData->CacheBmp()->Canvas();
    c->Brush()->SetStyle(bsClear);
    // The underlined system message font is used when it can be made; otherwise the window's own
    // font.
    if (HFONT f = UnderlinedMessageFont())
        c->Font()->SetHandle(f);
    else
        AssignWndFont(c, CtrlHandle);
    // The rectangle is 4 pixels wider than the window.
    TRect r(0, 0, WndSize.cx + 4, WndSize.cy);
    const UnicodeString text = LinkDisplayText(Caption);
    kvWriteTextEx(c, text.c_str(), true, r, DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK, SkinData, false);
}

// Unlike a static, a tab stop does not disqualify a link; only a static edge does.
bool TkvLinkWnd::DoPaint(TsPaintRequest& Request)
{
    // As a static, but painted with a tab stop too (links have one).
    if (WrapperSkinned(this) && !(ExStyleOf(CtrlHandle) & WS_EX_STATICEDGE) && PaintStatic(Request))
        return true;
    return TkvStaticWnd::DoPaint(Request);
}

void TkvLinkWnd::kvWndProc(TMessage& Message)
{
    if (!WrapperSkinned(this) || (ExStyleOf(CtrlHandle) & WS_EX_STATICEDGE)) {
        TkvStaticWnd::kvWndProc(Message);
        return;
    }
    // As a static, but painted with a tab stop too (links have one).
    switch (Message.Msg) {
    // WM_ENABLE is not taken here; it reaches TkvStaticWnd::kvWndProc, which handles it only when
    // the link has no tab stop.
    case WM_MOVE:
    case WM_SETTEXT:
    case WM_NCPAINT:
        if (PaintingMessage(Message))
            return;
        break;
    }
    TkvStaticWnd::kvWndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvSizerWnd

bool TkvSizerWnd::IsSizeBox() const
{
    // Either a size box or a size grip counts.
    return (StyleOf(CtrlHandle) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
}

void TkvSizerWnd::KV_WMPaint(HDC Given)
{
    TkvPaintScope paint(CtrlHandle, Given);
    InitCtrlData(this);
    TsSkinManager* m = SkinData->GetSkinManager();
    // The grip image comes from the GLOBALINFO section; without a manager the index is -1.
    const int grip = m ? m->GetMaskIndex(m->ConstData.IndexGLobalInfo, L"GLOBALINFO", L"GRIPIMAGE") : -1;
    // Nothing is drawn without a valid grip image or with an empty window.
    if (!m || !m->IsValidImgIndex(grip) || WndSize.cx <= 0 || WndSize.cy <= 0)
        return;
    TOwned<TBitmap> bmp(New<TBitmap>(WndSize.cx, WndSize.cy, pf24bit));
    TkvBGInfo back;
    back.Bmp = bmp.get();
    back.DrawDC = bmp->Canvas()->Handle();
    // The parent's background is drawn into the off-screen bitmap at the window's offset; a fill
    // type still needs the explicit fill below.
    back.Offset = WndPos;
    back.R = TRect(0, 0, WndSize.cx, WndSize.cy);
    back.PleaseDraw = true;
    GetBGInfo(&back, ParentWnd, true);
    if (back.BgType == btFill)
        FillDC(bmp->Canvas()->Handle(), TRect(0, 0, WndSize.cx, WndSize.cy), back.Color);
    const TsMaskData& md = m->ma[std::size_t(grip)];
    // The grip is anchored bottom-right and clamped at 0. A 20 × 20 window with a 12 × 12 image
    // gives (8, 8); a 30-wide image gives x 0.
    const TPoint at(std::max(0, int(WndSize.cx) - WidthOfImage(md)), std::max(0, int(WndSize.cy) - HeightOfImage(md)));
    ::DrawSkinGlyph(bmp.get(), at, 0, 1, md, MakeCacheInfo(bmp.get()));
    TkvTargetDC dc(CtrlHandle, Given);
    ::BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

bool TkvSizerWnd::DoPaint(TsPaintRequest& Request)
{
    // Only skinned size boxes are painted here.
    if (!WrapperSkinned(this, false) || !IsSizeBox())
        return TkvMainWnd::DoPaint(Request);
    // The grip is all client: a client print paints as a paint does.
    if (Request.Paint() || Request.PrintClient())
        KV_WMPaint(Request.DC());
    else if (!Request.Erase())
        return TkvMainWnd::DoPaint(Request);
    return true;
}

void TkvSizerWnd::kvWndProc(TMessage& Message)
{
    if (!WrapperSkinned(this, false) || !IsSizeBox()) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    // The non-client paint is swallowed for a skinned grip.
    if (Message.Msg == WM_NCPAINT)
        return;
    // After the base handler runs, the hit test is forced to the bottom-right sizing corner, and
    // the manager's active control is cleared when the window is enabled.
    if (Survives([&] { TkvMainWnd::kvWndProc(Message); }) && Message.Msg == WM_NCHITTEST) {
        if (DefaultManager && ::IsWindowEnabled(CtrlHandle))
            DefaultManager->SetActiveControl(nullptr);
        Message.Result = HTBOTTOMRIGHT;
    }
}

// ---------------------------------------------------------------------------
// TkvSpinWnd

void TkvSpinWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                        const UnicodeString& SkinSection, bool Repaint)
{
    // Offset, press flag and both button states start cleared before the base Create.
    lOffset = 0;
    bMousePressed = false;
    Btn1State = 0;
    Btn2State = 0;
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
}

bool TkvSpinWnd::IsVertical() const
{
    // The control counts as vertical unless UDS_HORZ is set.
    return !(StyleOf(CtrlHandle) & UDS_HORZ);
}

TRect TkvSpinWnd::FirstButton() const
{
    const int cx = WndSize.cx, cy = WndSize.cy;
    // The first half rounds up. With cy 21, the first button spans 0..11 and the second 10..21,
    // sharing the middle row. In vertical mode lOffset moves both buttons' left edge.
    return IsVertical() ? TRect(lOffset, 0, cx, (cy + 1) / 2) : TRect(0, 0, (cx + 1) / 2, cy);
}

TRect TkvSpinWnd::SecondButton() const
{
    const int cx = WndSize.cx, cy = WndSize.cy;
    return IsVertical() ? TRect(lOffset, cy / 2, cx, cy) : TRect(cx / 2, 0, cx, cy);
}

void TkvSpinWnd::UpdateStates()
{
    // A button's state is 0 when the mouse is elsewhere, 1 under the mouse, and 2 under the mouse
    // while pressed.
    Btn1State = Btn2State = 0;
    const TPoint p = kvMousePos();
    if (!::PtInRect(&WndRect, p))
        return;
    // The first button's part of the window (the rest belongs to the second).
    TRect first = WndRect;
    // The first button's hit area takes the window minus the half that rounds down; with cy 21 it
    // keeps the top 11 rows.
    if (IsVertical())
        first.bottom -= WndSize.cy / 2;
    else
        first.right -= WndSize.cx / 2;
    const int state = 1 + (bMousePressed ? 1 : 0);
    if (::PtInRect(&first, p))
        Btn1State = state;
    else
        Btn2State = state;
}

void TkvSpinWnd::PaintButton(const TRect& R, int State, int Glyph, const TCacheInfo& CI)
{
    TBitmap* cache = SkinData->CacheBmp();
    // The button's place in the parent's window.
    const TPoint pos(WndRect.left - ParentRect.left - CI.X + R.left, WndRect.top - ParentRect.top - CI.Y + R.top);
    PaintItem(SkinData, CI, true, State, R, pos, cache, false);
    TsSkinManager* m = DefaultManager;
    // Without a manager or a valid arrow image, only the button face is painted.
    if (!m || !m->IsValidImgIndex(Glyph))
        return;
    const TsMaskData& md = m->ma[std::size_t(Glyph)];
    // The arrow is centred in its button. A 16 × 10 button with an 8 × 4 arrow puts it at
    // R.left+4, R.top+3.
    const TPoint at(R.left + (R.Width() - WidthOfImage(md)) / 2, R.top + (R.Height() - HeightOfImage(md)) / 2);
    ::DrawSkinGlyph(cache, at, State, 1, md, MakeCacheInfo(cache));
}

void TkvSpinWnd::PrepareCache()
{
    TsSkinManager* m = SkinData->GetSkinManager();
    // The skin index is checked again on every cache build, not only at creation.
    if (m && !m->IsValidSkinIndex(SkinData->SkinIndex))
        SkinData->SetSkinSection(L"BUTTON");
    TkvBGInfo back;
    back.PleaseDraw = false;
    GetBGInfo(&back, ParentWnd, false);
    const TCacheInfo ci = BGInfoToCI(&back);
    ::InitCacheBmp(SkinData);
    SkinData->CacheBmp()->SetSize(WndSize.cx, WndSize.cy);
    const TConstantSkinData none;
    // Without a default manager, the arrow indices come from default-constructed data.
    const TConstantSkinData& cd = DefaultManager ? DefaultManager->ConstData : none;
    const bool vertical = IsVertical();
    PaintButton(FirstButton(), Btn1State, vertical ? cd.MaskArrowTop : cd.MaskArrowLeft, ci);
    PaintButton(SecondButton(), Btn2State, vertical ? cd.MaskArrowBottom : cd.MaskArrowRight, ci);
    SkinData->BGChanged = false;
}

void TkvSpinWnd::KV_WMPaint(HDC Given)
{
    InitCtrlData(this);
    // The button states are recomputed from the mouse position on every paint.
    UpdateStates();
    TkvPaintScope paint(CtrlHandle, Given);
    if (RecheckUpdating(SkinData))
        return;
    SkinData->BGChanged = true;
    PrepareCache();
    TkvTargetDC dc(CtrlHandle, Given);
    // In vertical mode the copy starts at the lOffset column, matching the buttons' left edge.
    CopyCacheTo(dc, SkinData, WndSize, IsVertical() ? lOffset : 0);
}

bool TkvSpinWnd::DoPaint(TsPaintRequest& Request)
{
    // A section the skin lacks is replaced by "BUTTON" when painting.
    if (!WrapperSkinned(this, false))
        return TkvMainWnd::DoPaint(Request);
    // A paint draws the buttons; an erase is answered without drawing.
    if (Request.Paint())
        KV_WMPaint(Request.DC());
    else if (!Request.Erase())
        return TkvMainWnd::DoPaint(Request);
    return true;
}

void TkvSpinWnd::kvWndProc(TMessage& Message)
{
    // A section the skin lacks is replaced by "BUTTON" when painting.
    if (!WrapperSkinned(this, false)) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_NCPAINT:
        return;
    case WM_LBUTTONDOWN:
        // The press flag is set before the base handler runs, so a paint it triggers already shows
        // the pressed state.
        bMousePressed = true;
        break;
    case WM_LBUTTONUP:
        bMousePressed = false;
        break;
    case WM_MOUSELEAVE:
        ::InvalidateRect(CtrlHandle, nullptr, FALSE);
        break;
    }
    // Nothing after the base handler runs if the wrapper was freed during it.
    if (!Survives([&] { TkvMainWnd::kvWndProc(Message); }))
        return;
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        PaintNow();
        break;
    case WM_MOUSEMOVE: {
        TsSkinManager* m = DefaultManager;
        // Hot tracking goes through the manager's active control. It is skipped at design time and
        // while the window is disabled.
        if (!m || m->ComponentState().Contains(csDesigning) || !::IsWindowEnabled(CtrlHandle))
            break;
        InitCtrlData(this);
        const TPoint p = kvMousePos();
        // Entering makes this window the active control. Moving inside while already active
        // repaints now. Leaving while active clears it.
        if (::PtInRect(&WndRect, p)) {
            if (m->ActiveControl() == CtrlHandle)
                PaintNow();
            else
                m->SetActiveControl(CtrlHandle);
        } else if (m->ActiveControl() == CtrlHandle) {
            m->SetActiveControl(nullptr);
        }
        break;
    }
    }
}
