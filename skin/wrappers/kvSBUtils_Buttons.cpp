// Push buttons and buttons with an image.
#include "skin/wrappers/kvSBUtils_Buttons.h"

#include <algorithm>
#include <memory>

#include "skin/base/sMessages.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sButtonPainter.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sBtnGlyph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// Gives the skin's general data for this control's section. It returns null when there is no skin
// data, no manager, or the skin index is not valid for the manager, so callers must test the
// result before reading Transparency or Color.
const TsGeneralData* SectionOf(TsCommonData* SkinData)
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    return m && m->IsValidSkinIndex(SkinData->SkinIndex) ? &m->gd[std::size_t(SkinData->SkinIndex)] : nullptr;
}

bool DefaultButton(DWORD Style)
{
    return (Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

} // namespace

// ---------------------------------------------------------------------------
// TkvBtnWnd

void TkvBtnWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                       const UnicodeString& SkinSection, bool Repaint)
{
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? UnicodeString(L"BUTTON") : SkinSection,
                       Repaint);
}

DWORD TkvBtnWnd::CtrlStyle() const
{
    return static_cast<DWORD>(::GetWindowLongW(CtrlHandle, GWL_STYLE));
}

bool TkvBtnWnd::Down() const
{
    return (::SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

int TkvBtnWnd::CurrentState()
{
    // Pressed is tested first, so state 2 wins over disabled, focus and the default style; only
    // this path clears the glows.
    if (Down()) {
        ClearGlows();
        return 2;
    }
    // Disabled outranks focus and the default style: a disabled default button yields 0, not 1.
    if (!::IsWindowEnabled(CtrlHandle))
        return 0;
    // Focus and the manager's active control both give 1, the same frame the default push button
    // gets below.
    if (::GetFocus() == CtrlHandle || (DefaultManager && DefaultManager->ActiveControl() == CtrlHandle))
        return 1;
    // The default push button; an owner-drawn or check-box type is not one
    // although its type bits share the lowest bit.
    return DefaultButton(CtrlStyle()) ? 1 : 0;
}

unsigned TkvBtnWnd::TextFlags() const
{
    // Measuring (TextRectSize) and drawing (DrawCaption) both take these flags, so the measured
    // size matches the drawn text. With BS_MULTILINE the caption wraps against MaxCaptionWidth;
    // otherwise it is measured as one line.
    return DT_CENTER | DT_EXPANDTABS | ((CtrlStyle() & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
}

TSize TkvBtnWnd::GlyphSize()
{
    // The plain push button has no glyph; TkvBitBtnWnd overrides this.
    return {0, 0};
}

int TkvBtnWnd::MaxCaptionWidth()
{
    // The glyph is asked only for a caption.
    if (Caption.empty())
        return 0;
    // The window width is shared between caption and glyph. An empty caption returns 0 before
    // GlyphSize is called.
    return ButtonMaxCaptionWidth(WndSize.cx, true, GlyphSize().cx);
}

// The caption is measured on the cache canvas, so the cache must exist first. The measurement uses
// whatever font that canvas holds; DrawCaption assigns the control's font before it asks for
// CaptionRect.
TSize TkvBtnWnd::TextRectSize()
{
    ::InitCacheBmp(SkinData);
    return TsPushButtonPainter::MeasureCaption(SkinData->CacheBmp()->Canvas(), Caption, MaxCaptionWidth(),
                                               TextFlags());
}

TRect TkvBtnWnd::CaptionRect()
{
    // Down() is passed so the pressed caption moves along with the pressed face.
    return ButtonCaptionRect(WndSize.cx, WndSize.cy, TextRectSize(), Down());
}

void TkvBtnWnd::DoDrawText(TRect& R, unsigned Flags)
{
    // A painter is built for each call, with the state computed at that moment.
    TsPushButtonPainter(SkinData, CurrentState()).Caption(Caption, R, Flags);
}

void TkvBtnWnd::DrawCaption()
{
    // The font has to be in place before CaptionRect, because CaptionRect measures the text on
    // this same canvas.
    AssignControlFont(SkinData->CacheBmp()->Canvas(), SkinData, CtrlHandle);
    TRect r = CaptionRect();
    DoDrawText(r, TextFlags());
    // The section's focus frame, one pixel out (the state plays no part in it).
    TsPushButtonPainter painter(SkinData, 0);
    // The frame surrounds the caption rectangle r, not the whole button. It needs all four
    // conditions: enabled, BST_FOCUS reported by the control, a non-empty caption, and a section
    // that shows focus.
    if (::IsWindowEnabled(CtrlHandle) && (::SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0) & BST_FOCUS) &&
        !Caption.empty() && painter.SectionShowsFocus())
        painter.FocusFrame(r, 1);
}

void TkvBtnWnd::PrepareCache()
{
    // WndSize and WndPos are refreshed before the cache is sized, so a resized or moved button is
    // painted at its new size.
    InitCtrlData(this);
    const TCacheInfo ci = GetParentCacheHwnd(CtrlHandle);
    ::InitCacheBmp(SkinData);
    SkinData->CacheBmp()->SetSize(WndSize.cx, WndSize.cy);
    const int state = CurrentState();
    // The window keeps its rectangle: the parent shows in the border's corners.
    TsPushButtonPainter(SkinData, ci, WndPos, state).Face(TsButtonBorder::OverBackground);
    // Runs after the face and before the caption, so the corner pixels taken from the parent are
    // not painted over by the face.
    FillWrapperCorners(SkinData, state, this);
    DrawCaption();
    DrawGlyph();
    // The blend comes last, so the caption and glyph are dimmed together with the face.
    if (!::IsWindowEnabled(CtrlHandle))
        ApplyDisabledBlend(SkinData->CacheBmp(), ci, WndPos);
    SkinData->BGChanged = false;
}

void TkvBtnWnd::KV_WMPaint(TMessage& Message)
{
    InitCtrlData(this);
    // WParam may carry a device context to paint into; when it is zero the scope and target use
    // the window's own.
    const HDC given = reinterpret_cast<HDC>(Message.WParam);
    TkvPaintScope paint(CtrlHandle, given);
    // While the skin data is still updating, nothing is painted.
    if (RecheckUpdating(SkinData))
        return;
    // Forcing BGChanged means every paint rebuilds the cache from scratch instead of reusing a
    // stale picture.
    SkinData->BGChanged = true;
    PrepareCache();
    TkvTargetDC dc(CtrlHandle, given);
    ::BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// --- the window procedure

bool TkvBtnWnd::DoPaint(TsPaintRequest& Request)
{
    // An unskinned wrapper leaves painting entirely to TkvMainWnd.
    if (!WrapperSkinned(this))
        return TkvMainWnd::DoPaint(Request);
    if (Request.Erase()) {
        // Erasing is reported as done without drawing anything; the paint that follows covers the
        // whole window.
        Request.Message.Result = 1;
        return true;
    }
    // The client is the whole button: a print of either paints it as a paint does.
    if (Request.Paint() && !ParamsChanged)
        SetSkinParams();
    KV_WMPaint(Request.Message);
    return true;
}

void TkvBtnWnd::kvWndProc(TMessage& Message)
{
    if (!WrapperSkinned(this)) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    // Korvex commands carry their sub-command in the high word of WParam; any sub-command not
    // listed falls through to TkvMainWnd.
    if (Message.Msg == SM_KORVEXCMD) {
        switch (Message.WParamHi) {
        case SMC_PARENT_UPDATED:
            ParentUpdatedMsg(Message);
            return;
        case SMC_MOUSE_ENTER:
            MouseEnter(Message);
            return;
        case SMC_MOUSE_LEAVE:
            MouseLeave(Message);
            return;
        }
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_MOVE:
        MoveMsg(Message);
        return;
    case WM_SETFOCUS:
        SetFocusMsg(Message);
        return;
    case WM_KILLFOCUS:
        KillFocusMsg(Message);
        return;
    case WM_ENABLE:
    case WM_SETTEXT:
        QuietAndRepaint(Message);
        return;
    case BM_SETSTATE:
        SetStateMsg(Message);
        return;
    case WM_NCPAINT:
    case WM_UPDATEUISTATE:
        // These are answered with 1 here and never reach the root procedure.
        Message.Result = 1;
        return;
    case WM_MOUSEMOVE: {
        // TrackActiveControl runs only if the window still exists after the root procedure has
        // handled the move.
        if (Survives([&] { TkvMainWnd::kvWndProc(Message); }))
            TrackActiveControl(CtrlHandle);
        return;
    }
    }
    TkvMainWnd::kvWndProc(Message);
}

void TkvBtnWnd::ParentUpdatedMsg(TMessage& Message)
{
    // Outside an update the message goes on as usual. Inside one, the flag is cleared and the
    // whole window, frame and children included, is redrawn at once unless RecheckUpdating still
    // holds.
    if (!SkinData->IsUpdating()) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    SkinData->SetUpdating(false);
    if (!RecheckUpdating(SkinData))
        ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

void TkvBtnWnd::MouseEnter(TMessage& Message)
{
    // Only the manager's active control takes hover here, and only once while MouseAbove is clear.
    // A stale enter with the cursor outside returns without passing the message on.
    if (!SkinData->MouseAbove() && DefaultManager && DefaultManager->ActiveControl() == CtrlHandle) {
        if (!CursorInside(CtrlHandle))
            return;
        SkinData->SetMouseAbove(true);
        SkinData->BGChanged = true;
        SkinData->SetUpdating(false);
        // If the window dies while painting, the method returns without touching it, so no glow is
        // shown and nothing is forwarded.
        if (!Survives([&] { PaintNow(); }))
            return;
        ShowGlowingIfNeeded(SkinData, false, CtrlHandle);
    }
    TkvMainWnd::kvWndProc(Message);
}

void TkvBtnWnd::MouseLeave(TMessage& Message)
{
    // Glows are cleared before the repaint, so the unhovered face is drawn without them.
    if (SkinData->MouseAbove()) {
        ClearGlows();
        SkinData->SetMouseAbove(false);
        SkinData->SetUpdating(false);
        if (!Survives([&] { RepaintNow(this); }))
            return;
    }
    TkvMainWnd::kvWndProc(Message);
}

void TkvBtnWnd::MoveMsg(TMessage& Message)
{
    if (const TsGeneralData* g = SectionOf(SkinData))
        if (g->Transparency > 0 || (g->HotTransparency > 0 && ControlIsActive(SkinData))) {
            if (!Survives([&] { RepaintNow(this); }))
                return;
        }
    TkvMainWnd::kvWndProc(Message);
}

void TkvBtnWnd::SetFocusMsg(TMessage& Message)
{
    // A disabled button drops WM_SETFOCUS entirely; the message is not passed on.
    if (!::IsWindowEnabled(CtrlHandle))
        return;
    if (!QuietRoot(this, Message))
        return;
    SkinData->SetFocused(true);
    RepaintNow(this);
}

void TkvBtnWnd::KillFocusMsg(TMessage& Message)
{
    // Unlike SetFocusMsg, a disabled button passes WM_KILLFOCUS on to the root.
    if (!::IsWindowEnabled(CtrlHandle)) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    if (!QuietRoot(this, Message))
        return;
    SkinData->SetFocused(false);
    RepaintNow(this);
}

void TkvBtnWnd::QuietAndRepaint(TMessage& Message)
{
    // A hidden button goes straight to the root procedure, with no repaint.
    if (!::IsWindowVisible(CtrlHandle)) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    if (QuietRoot(this, Message))
        RepaintNow(this);
}

void TkvBtnWnd::SetStateMsg(TMessage& Message)
{
    if (!::IsWindowVisible(CtrlHandle)) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    bool alive;
    {
        // Redraw is suspended while the control's previous procedure handles BM_SETSTATE, so only
        // the skinned repaint below shows the new state.
        TsRedrawOff off(this, CtrlHandle);
        if (off.Alive())
            Message.Result = CallPrevWndProc(Message);
        // Alive is read inside the scope; Destroyed is checked after redraw is restored, before
        // the repaint touches the window.
        alive = off.Alive();
    }
    if (alive && !Destroyed)
        RepaintNow(this);
}

// ---------------------------------------------------------------------------
// TkvBitBtnWnd

TBitBtn* TkvBitBtnWnd::Owner() const
{
    // This is null both without skin data and when the owning control is not a TBitBtn; every
    // override then takes its bare-window path.
    return SkinData ? dynamic_cast<TBitBtn*>(SkinData->OwnerControl()) : nullptr;
}

TSize TkvBitBtnWnd::GlyphSize()
{
    if (TBitBtn* b = Owner()) {
        TBitmap* g = b->Glyph();
        const TSize bitmap = g && !g->Empty() ? TSize(g->Width(), g->Height()) : TSize();
        return BitBtnGlyphSize(false, TSize(), bitmap, b->NumGlyphs());
    }
    // The bitmap's pixel size (its "dimension" is a physical size that is
    // usually never set).
    auto bmp = reinterpret_cast<HBITMAP>(::SendMessageW(CtrlHandle, BM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info{};
    // GetObjectW returns the number of bytes it wrote, so a short answer rejects a handle that is
    // not a bitmap.
    if (!bmp || ::GetObjectW(bmp, sizeof(info), &info) != sizeof(info))
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

TsBitBtnGeometry TkvBitBtnWnd::Geometry(TBitBtn* B, bool WithText)
{
    TsBitBtnGeometry g;
    g.Width = WndSize.cx;
    g.Height = WndSize.cy;
    const TSize glyph = GlyphSize();
    g.GlyphWidth = glyph.cx;
    g.GlyphHeight = glyph.cy;
    g.Layout = B->Layout();
    g.Margin = B->Margin();
    g.Spacing = B->Spacing();
    g.HasCaption = !B->Caption().empty();
    // The text fields are skipped when WithText is false. MaxCaptionWidth calls Geometry(b,
    // false), and TextRectSize calls MaxCaptionWidth, so measuring text here would recurse without
    // end.
    if (WithText) {
        g.Text = TextRectSize();
        g.Pressed = CurrentState() == 2;
    }
    return g;
}

int TkvBitBtnWnd::MaxCaptionWidth()
{
    TBitBtn* b = Owner();
    if (!b)
        return TkvBtnWnd::MaxCaptionWidth();
    TsBitBtnGeometry g = Geometry(b, false);
    // The available width is taken from the owner control's Width, not from the window rectangle.
    g.Width = b->Width();
    return BitBtnMaxCaptionWidth(g);
}

TRect TkvBitBtnWnd::CaptionRect()
{
    TBitBtn* b = Owner();
    if (!b) {
        TRect r = TkvBtnWnd::CaptionRect();
        // Without an owner the caption moves right by half the glyph width plus one. A 16-pixel
        // glyph shifts it by 9.
        if (const int g = GlyphSize().cx)
            ::OffsetRect(&r, g / 2 + 1, 0);
        return r;
    }
    // Caption and glyph are centred as one block without margin or spacing;
    // the glyph alone keeps its place by them (GlyphRect).
    TsBitBtnGeometry g = Geometry(b, true);
    g.Alignment = taCenter;
    g.Margin = 0;
    g.Spacing = 0;
    return BitBtnCaptionRect(g);
}

TRect TkvBitBtnWnd::GlyphRect()
{
    TBitBtn* b = Owner();
    if (!b) {
        const TSize g = GlyphSize();
        if (g.cx == 0)
            return {};
        TRect r;
        // The glyph ends 2 pixels left of the caption and is centred vertically, one pixel lower
        // while pressed. A 24-pixel-high window with a 16-pixel glyph gives top 4, or 5 when
        // pressed.
        r.right = CaptionRect().left - 2;
        r.left = r.right - g.cx;
        r.top = (WndSize.cy - g.cy) / 2 + (Down() ? 1 : 0);
        r.bottom = r.top + g.cy;
        return r;
    }
    return BitBtnImgRect(Geometry(b, true));
}

// The owner's glyph as the library's bit button describes its own: the
// class-library button has no blend, grey or disabled-glyph settings (the
// disabled look is the whole picture's blend, PrepareCache).
TsBtnGlyphInfo TkvBitBtnWnd::GlyphInfo()
{
    TsBtnGlyphInfo info;
    TBitBtn* b = Owner();
    // Without an owner the default-constructed info is returned, and DrawGlyph never asks for it
    // on that path.
    if (!b)
        return info;
    info.Glyph = b->Glyph();
    info.ImgRect = GlyphRect();
    info.NumGlyphs = b->NumGlyphs();
    info.Enabled = b->Enabled();
    info.Down = Down();
    info.State = CurrentState();
    info.Skinned = true;
    if (const TsGeneralData* g = SectionOf(SkinData))
        info.SectionColor = g->Color;
    info.Active = ControlIsActive(SkinData);
    info.Width = WndSize.cx;
    info.Height = WndSize.cy;
    // The painter draws into the wrapper's cache bitmap, which PrepareCache then blends if the
    // button is disabled.
    info.Cache = SkinData->CacheBmp();
    return info;
}

void TkvBitBtnWnd::DrawGlyph()
{
    if (Owner()) {
        DrawBtnGlyph(GlyphInfo());
        return;
    }
    // A bare button shows the bitmap it was given in the room its caption
    // leaves for it.
    const TRect r = GlyphRect();
    auto bmp = reinterpret_cast<HBITMAP>(::SendMessageW(CtrlHandle, BM_GETIMAGE, IMAGE_BITMAP, 0));
    TBitmap* cache = SkinData ? SkinData->CacheBmp() : nullptr;
    if (!bmp || r.IsEmpty() || !cache)
        return;
    // The window's bitmap is selected into a memory context to be copied. The old object is put
    // back before DeleteDC, so the bitmap is not left selected in a deleted context.
    HDC src = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(src, bmp);
    ::BitBlt(cache->Canvas()->Handle(), r.left, r.top, r.Width(), r.Height(), src, 0, 0, SRCCOPY);
    ::SelectObject(src, old);
    ::DeleteDC(src);
}
