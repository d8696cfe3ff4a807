/*
 * Paints and drives the skinned check box and radio button through TsCheckCore, which both
 * TsCheckControl instantiations own together with their common data and a TsCtrlFrame. At each
 * paint the core rebuilds the cache bitmap in a fixed order (skin body, caption, then the check
 * area) and copies it to the window. The check area comes from an image list pair, the box's own
 * glyph, or a skin mask, tried in that order. Window messages pass through BeforeFrame and
 * SkinnedMessage, which keep the Pressed flag and a click completed through the host's
 * PressCompleted. TsCheckBox adds the glyphs, image indexes and skin masks for each check state.
 * The unit registers its classes when it is linked in.
 */
#include "skin/controls/sCheckBox.h"

#include <algorithm>
#include <utility>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/Themes.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sFade.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/kvAlphaImageList.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

// ---------------------------------------------------------------------------
// TsCheckCore

TsCheckCore::TsCheckCore(TButtonControl& Control, TsCheckHost& Host, TsCtrlFrame& Frame)
    : GlyphChecked(New<TBitmap>()), GlyphUnChecked(New<TBitmap>()), FControl(Control), FHost(Host),
      FFrame(Frame)
{
}

bool TsCheckCore::Designing() { return FControl.ComponentState().Contains(csDesigning); }

bool TsCheckCore::Skinned()
{
    TsCommonData* d = Data();
    // If any of the three is missing, the box reads as unskinned: no common data, a control that
    // is not ready, or no skin on the data.
    return d && ControlIsReady(&FControl) && d->Skinned(true);
}

bool TsCheckCore::Active()
{
    TsCommonData* d = Data();
    // A read-only box never takes the active look, even when ControlIsActive agrees.
    return d && ControlIsActive(d) && !FHost.GetReadOnly();
}

// The caller must pass a valid mask. The check box host gives one only when a skin manager exists,
// which this call relies on.
TSize TsCheckCore::SkinGlyphSize(int Mask)
{
    // The skin tables' measure, the standard check box wrapper's too.
    return Data()->GetSkinManager()->MaskSize(Mask);
}

TRect TsCheckCore::CheckRect()
{
    // The image pair, the state's own strip (an own glyph is drawn in an
    // area of its own size, whichever state it belongs to), else what the
    // control measures by.
    const TAlignment align = FControl.GetControlsAlignment();
    const int w = FControl.Width(), h = FControl.Height();
    // The index is not read here: the list's frame size alone sets the area.
    int index = -1;
    if (TCustomImageList* list = FHost.StateImage(index)) {
        const TsGlyphFrames f = OwnGlyphFrames(list->Width(), list->Height());
        return CheckGlyphRect(TSize(f.Width, f.Height), w, h, Margin, align);
    }
    TBitmap* g = FHost.StateGlyph();
    // A missing glyph for the current state falls back to the host's measuring glyph. For the
    // check box this is the checked glyph, so the area keeps one size in both states.
    if (!g)
        g = FHost.MeasureGlyph();
    if (g) {
        const TsGlyphFrames f = OwnGlyphFrames(g->Width(), g->Height());
        return CheckGlyphRect(TSize(f.Width, f.Height), w, h, Margin, align);
    }
    const int mask = FHost.MeasureMask();
    if (mask >= 0)
        return SkinCheckRect(mask);
    // When there are no images, no glyphs and no valid mask, the area is a fixed 16 by 16 square
    // at the top left.
    return TRect(0, 0, 16, 16);
}

TRect TsCheckCore::SkinCheckRect(int Mask)
{
    return CheckGlyphRect(SkinGlyphSize(Mask), FControl.Width(), FControl.Height(), Margin,
                          FControl.GetControlsAlignment());
}

bool TsCheckCore::SkinnedAutoSize(int& NewWidth, int& NewHeight)
{
    const TRect g = CheckRect();
    const UnicodeString caption = FControl.Caption();
    // An empty caption is not measured, and CheckAutoSize is told that there is no text.
    const TSize text = caption.empty() ? TSize() : GetStringSize(FControl.Font()->Handle(), caption);
    const TSize size = CheckAutoSize(TSize(g.Width(), g.Height()), text, !caption.empty(), Margin, TextIndent);
    NewWidth = int(size.cx);
    NewHeight = int(size.cy);
    // The computed size is always accepted.
    return true;
}

// The facts are gathered anew at each call, so CheckRect and the control's size are read every
// time the text is placed.
TsCheckTextFacts TsCheckCore::TextFacts()
{
    TsCheckTextFacts f;
    f.Width = FControl.Width();
    f.Height = FControl.Height();
    f.Margin = Margin;
    f.TextIndent = TextIndent;
    f.GlyphWidth = CheckRect().Width();
    f.Alignment = FControl.GetControlsAlignment();
    f.WordWrap = FControl.WordWrap();
    f.Radio = FHost.IsRadio();
    return f;
}

void TsCheckCore::PrepareCache()
{
    TsCommonData* d = Data();
    if (!d)
        return;
    // An unskinned parent paints itself into the cache.
    const TCacheInfo ci = FFrame.BeginCache(true);
    TBitmap* cache = d->CacheBmp();
    cache->Canvas()->Font()->Assign(FControl.Font());
    // The body never shows the pressed state.
    PaintItem(d, ci, true, Active() ? 1 : 0, TRect(0, 0, cache->Width(), FControl.Height()),
              TPoint(FControl.Left(), FControl.Top()), cache, true);
    // The text is drawn before the check area, so the glyph lies over it where the two meet.
    // EndCache closes what BeginCache opened above.
    DrawCheckText();
    DrawCheckArea();
    FFrame.EndCache();
}

void TsCheckCore::DrawCheckText()
{
    const UnicodeString caption = FControl.Caption();
    if (caption.empty())
        return;
    TsCommonData* d = Data();
    TCanvas* canvas = d->CacheBmp()->Canvas();
    const TsCheckTextFacts f = TextFacts();
    // The room's width bounds the text and its height starts at zero. DT_CALCRECT then sets the
    // height of the wrapped lines, or of one line when not wrapping.
    TRect m(0, 0, CheckTextRoom(f), 0);
    kvDrawText(canvas->Handle(), caption, m, DT_CALCRECT | (f.WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
    const TSize text(m.Width(), m.Height());
    // The measured size, not the full room, places the text. The focus rectangle below uses the
    // same size.
    TRect r = CheckTextRect(f, text);
    canvas->Brush()->SetStyle(bsClear);
    // Read right to left, a line stands at the right of its room, beside
    // the glyph that then stands at the right.
    const UINT flags = FControl.DrawTextBiDiModeFlags(CheckTextFlags(f.WordWrap));
    kvWriteTextEx(canvas, caption.c_str(), true, r, flags, d, Active());
    // The focus rectangle frames the text, never the glyph. It is drawn only while the box has the
    // focus and ShowFocus is set. The DT_RIGHT bit tells it on which side the text stands.
    if (FControl.Focused() && ShowFocus)
        FocusRect(canvas, CheckFocusRect(f, text, CheckTextRect(f, text), (flags & DT_RIGHT) != 0));
}

void TsCheckCore::DrawCheckArea()
{
    // A list answered with a negative index draws nothing at all, not even the skin glyph.
    int index = -1;
    if (TCustomImageList* list = FHost.StateImage(index)) {
        if (index >= 0)
            DrawImagePair(list, index);
        return;
    }
    if (TBitmap* g = FHost.StateGlyph()) {
        PaintGlyph(g, OwnGlyphFrames(g->Width(), g->Height()));
        return;
    }
    const int mask = FHost.StateMask();
    if (mask >= 0)
        DrawSkinGlyph(mask);
}

void TsCheckCore::DrawImagePair(TCustomImageList* Images, int Index)
{
    TBitmap* cache = Data()->CacheBmp();
    const int w = Images->Width(), h = Images->Height();
    const TRect r = CheckRect();
    // A strip must be at least two square frames wide, with a width that is a multiple of the
    // height. For example, 64 by 16 holds four frames, while 40 by 16 or 16 by 16 is drawn whole.
    if (h <= 0 || w < 2 * h || w % h != 0) {
        // Not a strip of frames: the image whole, in every state.
        Images->Draw(cache->Canvas(), r.left, r.top, Index);
        return;
    }
    TOwned<TBitmap> strip(New<TBitmap>());
    // An alpha image list may give the image as a 32-bit bitmap. Any other list, or a failed copy,
    // falls back to the keyed 24-bit copy below.
    auto* alpha = dynamic_cast<TsAlphaImageList*>(Images);
    if (!alpha || !alpha->GetBitmap32(Index, strip.get())) {
        // The key colour shows the cache wherever the image leaves it.
        strip.reset(New<TBitmap>(w, h, pf24bit));
        strip->Canvas()->Brush()->SetColor(clFuchsia);
        strip->Canvas()->FillRect(TRect(0, 0, w, h));
        Images->Draw(strip->Canvas(), 0, 0, Index);
    }
    // The frame count comes from the strip's own size, whichever way it was obtained.
    PaintGlyph(strip.get(), OwnGlyphFrames(strip->Width(), strip->Height()));
}

void TsCheckCore::PaintGlyph(TBitmap* Bmp, const TsGlyphFrames& Frames)
{
    TBitmap* cache = Data()->CacheBmp();
    // Nothing is drawn into a cache of zero width or from a glyph with no frames.
    if (!cache->Width() || Frames.Count <= 0)
        return;
    // The bitmap is changed in place. It becomes a DIB, and any format other than 32 or 24 bits is
    // converted to 24, so the host's glyph keeps that form afterwards.
    if (Bmp->HandleType() != bmDIB)
        Bmp->SetHandleType(bmDIB);
    const bool alpha = Bmp->PixelFormat() == pf32bit;
    if (!alpha && Bmp->PixelFormat() != pf24bit)
        Bmp->SetPixelFormat(pf24bit);
    // The frame is picked from the frame count and the pressed and active states. A 32-bit strip
    // keeps its own alpha, and any other strip is keyed on fuchsia.
    const int frame = GlyphFrameIndex(Frames.Count, Pressed, Active());
    const TRect dst = CheckRect();
    // Frames lie side by side. With 16-pixel frames, frame 2 takes columns 32 to 48.
    const TRect src(frame * Frames.Width, 0, (frame + 1) * Frames.Width, Frames.Height);
    if (alpha) {
        CopyByMask(dst, src, cache, Bmp, EmptyCI, true);
        return;
    }
    // A plain strip: its key-colour pixels leave the cache as it is.
    CopyTransRect(cache, Bmp, dst.left, dst.top, TRect(src.left, src.top, src.right - 1, src.bottom - 1), clFuchsia,
                  MakeCacheInfo(cache, 0, 0), false);
}

void TsCheckCore::DrawSkinGlyph(int Mask)
{
    TsCommonData* d = Data();
    TBitmap* cache = d->CacheBmp();
    if (!cache->Width())
        return;
    // The skin glyph is placed by the mask's own size, which is not always the measuring mask's.
    const TRect r = SkinCheckRect(Mask);
    ::DrawSkinGlyph(cache, r.TopLeft(), SkinGlyphFrame(Pressed, Active()), 1, d->GetSkinManager()->ma[size_t(Mask)],
                    MakeCacheInfo(cache, 0, 0));
}

void TsCheckCore::PaintHandler(HDC DC)
{
    TsCommonData* d = Data();
    HWND wnd = FControl.Handle();
    PAINTSTRUCT ps{};
    HDC dc = DC;
    // A null DC means the handler opens and closes its own BeginPaint and EndPaint pair. A given
    // DC is drawn into as it comes.
    const bool began = !dc;
    if (began)
        dc = ::BeginPaint(wnd, &ps);
    // SaveDC and RestoreDC undo whatever the copy leaves selected in a DC the caller owns.
    const int saved = ::SaveDC(dc);
    d->SetUpdating(d->GetUpdating());
    // While the data is updating or a fade timer runs, the window is left as it is.
    if (!d->IsUpdating() && !(FFrame.FadeTimer && FFrame.FadeTimer->Enabled())) {
        // Made anew at every paint: what lies behind a box changes without
        // telling it.
        FHost.PrepareCache();
        UpdateCorners(d, 0);
        if (d->CacheBmp())
            ::BitBlt(dc, 0, 0, FControl.Width(), FControl.Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    ::RestoreDC(dc, saved);
    if (began)
        ::EndPaint(wnd, &ps);
}

// Flags the look as changed, then repaints at once rather than waiting for the next WM_PAINT.
void TsCheckCore::RepaintLook()
{
    if (TsCommonData* d = Data())
        d->BGChanged = true;
    FControl.Repaint();
}

void TsCheckCore::SkinRefreshed()
{
    FControl.AdjustSize();
    RepaintLook();
}

// While skinned, BM_SETCHECK is swallowed, so the native mark is set again here. The null theme
// names undo the blank names given on WM_UPDATEUISTATE.
void TsCheckCore::SkinRemoved(WPARAM NativeCheck)
{
    FControl.AdjustSize();
    if (!FControl.HandleAllocated())
        return;
    ::SendMessageW(FControl.Handle(), BM_SETCHECK, NativeCheck, 0);
    // Kv_SetWindowTheme is a pointer that may be missing on the system, so it is checked before
    // the call.
    if (Kv_SetWindowTheme && !Designing())
        Kv_SetWindowTheme(FControl.Handle(), nullptr, nullptr);
}

// --- messages

void TsCheckCore::PassOn(TMessage& Message) { FHost.InheritedWndProc(Message); }

void TsCheckCore::FocusGained(TMessage& Message)
{
    // The native button's focus painting never reaches the screen.
    if (!FFrame.InheritedRedrawOff(Message))
        return;
    TsCommonData* d = Data();
    if (!d)
        return;
    // Focus changes the look. A running fade is told of the change; without one, the box repaints
    // at once.
    d->BGChanged = true;
    if (FFrame.FadeTimer)
        FFrame.FadeTimer->Change();
    else
        FControl.Repaint();
}

void TsCheckCore::FocusLost(TMessage& Message)
{
    // The fade stops whatever InheritedRedrawOff answers.
    FFrame.StopFade();
    if (!FFrame.InheritedRedrawOff(Message))
        return;
    // A space held while the focus left is no press of this box any more.
    Pressed = false;
    if (TsCommonData* d = Data()) {
        d->SetFocused(false);
        d->SetMouseAbove(false);
        d->Invalidate();
    }
}

// Returns true to swallow the message. The Pressed flag is kept here too, so a press begun
// unskinned is known if the skin arrives.
bool TsCheckCore::UnskinnedMessage(TMessage& Message)
{
    if (!ControlIsReady(&FControl))
        return false;
    // A read-only box takes no press at all, so the system never clicks it.
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        if (FHost.GetReadOnly())
            return true;
        // Down and double-click set the press, and the release clears it.
        Pressed = Message.Msg != WM_LBUTTONUP;
        return false;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Only the space key is blocked for a read-only box. Any key's down sets Pressed and any
        // key's up clears it.
        if (FHost.GetReadOnly() && Message.WParam == VK_SPACE)
            return true;
        Pressed = Message.Msg == WM_KEYDOWN;
        return false;
    }
    return false;
}

bool TsCheckCore::BeforeFrame(TMessage& Message)
{
    TsCommonData* d = Data();
    if (!d)
        return false;
    // Skin commands are left to SkinnedMessage.
    if (Message.Msg == SM_KORVEXCMD)
        return false;
    if (!Skinned()) {
        // A caption given before the box is ready sizes it too.
        if (Message.Msg == CM_TEXTCHANGED && FControl.AutoSize())
            FControl.AdjustSize();
        return UnskinnedMessage(Message);
    }
    const bool enabled = FControl.Enabled();
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case CM_ENTER:
        if (Designing())
            return false;
        // A disabled box swallows the focus message without changing its look. At design time the
        // message goes on untouched.
        if (enabled)
            FocusGained(Message);
        return true;
    case WM_KILLFOCUS:
    case CM_EXIT:
        if (Designing() || !enabled)
            return false;
        FocusLost(Message);
        return true;
    case CM_MOUSEENTER:
        // The MouseAbove check keeps a repeated enter from starting the enter fade again.
        if (enabled && !Designing() && !d->MouseAbove()) {
            d->SetMouseAbove(true);
            FFrame.ChangePaint(false, aeMouseEnter);
        }
        return false;
    case CM_MOUSELEAVE:
        if (enabled && !Designing()) {
            d->SetMouseAbove(false);
            // Leaving cancels the press. A release outside then finds Pressed false, so
            // ReleasePress completes no click.
            Pressed = false;
            FFrame.ChangePaint(false, aeMouseLeave);
        }
        return false;
    case WM_UPDATEUISTATE:
        // The native theme would paint the focus cues itself.
        if (ThemesEnabled() && Kv_SetWindowTheme && !Designing())
            Kv_SetWindowTheme(FControl.Handle(), L" ", L" ");
        // The message is swallowed, so the native button draws no focus cues of its own.
        return true;
    }
    return false;
}

// Handles the press itself and always swallows the message, so the native button never sees it.
// The click comes from PressCompleted at the release.
bool TsCheckCore::MouseDown(TMessage& Message)
{
    if (FHost.GetReadOnly())
        return true;
    Pressed = true;
    // The control is checked after each call that can reach application code, since that code may
    // free it.
    TLifeWatch life(&FControl);
    FFrame.ChangePaint(true, aeMouseDown);
    if (life.Alive() && !FControl.Focused())
        FHost.FocusWithoutClick();
    if (!life.Alive())
        return true;
    // Coordinates are signed 16-bit values, so a point left of or above the client area reads as
    // negative.
    const int x = short(LOWORD(Message.LParam)), y = short(HIWORD(Message.LParam));
    // A double-click fires OnDblClick in place of OnMouseDown.
    if (Message.Msg == WM_LBUTTONDBLCLK) {
        if (FControl.OnDblClick)
            FControl.OnDblClick(&FControl);
    } else if (FControl.OnMouseDown) {
        FControl.OnMouseDown(&FControl, mbLeft, KeysToShiftState(WORD(Message.WParam)), x, y);
    }
    return true;
}

// Returns false only when PressCompleted freed the control. With no press under way, nothing
// happens and the answer is true.
bool TsCheckCore::ReleasePress()
{
    TLifeWatch life(&FControl);
    if (!Pressed)
        return true;
    Pressed = false;
    FHost.PressCompleted();
    if (!life.Alive())
        return false;
    RepaintLook();
    return true;
}

bool TsCheckCore::MouseUp(TMessage& Message)
{
    if (FHost.GetReadOnly())
        return true;
    // OnMouseUp fires even for a release with no press, but never after the box was freed.
    if (ReleasePress() && FControl.OnMouseUp)
        FControl.OnMouseUp(&FControl, mbLeft, KeysToShiftState(WORD(Message.WParam)),
                           short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
    return true;
}

bool TsCheckCore::KeyDown(TMessage& Message)
{
    // Only the space key presses the box. Other keys go on to the inherited handling.
    if (Message.WParam != VK_SPACE)
        return false;
    if (FHost.GetReadOnly())
        return true;
    Pressed = true;
    TLifeWatch life(&FControl);
    if (!FControl.Focused())
        FHost.FocusWithoutClick();
    if (!life.Alive())
        return true;
    RepaintLook();
    auto* w = static_cast<TWinControl*>(&FControl);
    if (w->OnKeyDown) {
        // The handler takes the key by reference, and a change it makes is not read back.
        WORD key = VK_SPACE;
        w->OnKeyDown(w, key, KeyDataToShiftState(Message.LParam));
    }
    return true;
}

bool TsCheckCore::KeyUp(TMessage& Message)
{
    // The release of any key ends a press; the box handles every key's
    // release itself.
    if (FHost.GetReadOnly() || !ReleasePress())
        return true;
    auto* w = static_cast<TWinControl*>(&FControl);
    if (w->OnKeyUp) {
        WORD key = WORD(Message.WParam);
        w->OnKeyUp(w, key, KeyDataToShiftState(Message.LParam));
    }
    return true;
}

bool TsCheckCore::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    // The erase is answered with 1 and nothing is drawn, because the cache covers the whole window
    // at the paint.
    if (Request.Erase()) {
        Request.Message.Result = 1;
        return true;
    }
    // The native button's own print would paint its look over ours.
    if (Request.Printing())
        Data()->SetUpdating(false);
    PaintHandler(Request.DC());
    if (Request.Paint() && Designing())
        PassOn(Request.Message);
    return true;
}

bool TsCheckCore::SkinnedMessage(TMessage& Message)
{
    TsCommonData* d = Data();
    const bool pressable = FControl.Enabled() && !Designing();
    // Only the parent-updated command is handled here. A box that was updating or half visible
    // stops updating and repaints, except at design time.
    if (Message.Msg == SM_KORVEXCMD) {
        if (Message.WParamHi != SMC_PARENT_UPDATED)
            return false;
        if (d->GetUpdating() || d->HalfVisible) {
            d->SetUpdating(false);
            if (!Designing())
                FHost.ParentUpdatedPaint();
        }
        return true;
    }
    switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // The look changed before the frame; the class library's events follow.
        PassOn(Message);
        return true;
    case WM_ENABLE:
    case WM_NCPAINT:
    // These are swallowed, because each would make the native button paint its own look over the
    // cache.
    case BM_SETSTATE:
        return true;
    case WM_SETTEXT:
        // The text only: the native button would paint its caption now.
        Message.Result = ::DefWindowProcW(FControl.Handle(), WM_SETTEXT, Message.WParam, Message.LParam);
        return true;
    case CM_ENABLEDCHANGED: {
        // Passing the message on runs the class library's handlers, which may free the box before
        // the repaint.
        TLifeWatch life(&FControl);
        PassOn(Message);
        if (life.Alive())
            RepaintLook();
        return true;
    }
    case CM_TEXTCHANGED:
        if (FControl.AutoSize())
            FControl.AdjustSize();
        RepaintLook();
        return true;
    case CM_BIDIMODECHANGED:
        d->BGChanged = true;
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Only an enabled box outside design time handles presses and keys itself. Otherwise false
        // sends the message on.
        return pressable && MouseDown(Message);
    case WM_LBUTTONUP:
        return pressable && MouseUp(Message);
    case WM_KEYDOWN:
        return pressable && KeyDown(Message);
    case WM_KEYUP:
        return pressable && KeyUp(Message);
    }
    return false;
}

// ---------------------------------------------------------------------------
// TsCheckControl

template <class TAncestor>
TsCheckControl<TAncestor>::TsCheckControl(TComponent* AOwner, int COC)
    : TAncestor(AOwner), FCommonData(new TsCommonData(this, false)),
      FFrame(std::make_unique<TsCtrlFrame>(*this)), FCore(std::make_unique<TsCheckCore>(*this, *this, *FFrame))
{
    // The class code is fixed by the subclass, the check box or the radio button, before anything
    // reads the data.
    FCommonData->COC = COC;
    FCommonData->SetOwnerControl(this);
    // Sized by AdjustSize once it has a parent and a skin.
    this->FAutoSize = true;
    // GivenSize is the size the application set. It is given back while unskinned.
    FCore->GivenSize = TSize(this->Width(), this->Height());
}

template <class TAncestor>
TsCheckControl<TAncestor>::~TsCheckControl()
{
    // The fade stops before its owners go. The core goes before the frame it refers to, and the
    // skin data goes last.
    FFrame->StopFade();
    FCore.reset();
    FFrame.reset();
    FCommonData.reset();
}

template <class TAncestor>
void TsCheckControl<TAncestor>::AfterConstruction()
{
    TAncestor::AfterConstruction();
    FFrame->Loaded();
}

template <class TAncestor>
void TsCheckControl<TAncestor>::Loaded()
{
    TAncestor::Loaded();
    // The frame reads the loaded properties again, and the box sizes itself now that csLoading,
    // which blocks CanAutoSize, is cleared.
    FFrame->Loaded();
    this->AdjustSize();
}

template <class TAncestor>
void TsCheckControl<TAncestor>::CreateWnd()
{
    TAncestor::CreateWnd();
    // A new window needs its look rebuilt.
    if (FCommonData)
        FCommonData->BGChanged = true;
}

template <class TAncestor>
TAlignment TsCheckControl<TAncestor>::GetControlsAlignment() const
{
    // Any alignment other than left justify counts as right. Right-to-left reading swaps the two,
    // so taLeftJustify then gives taRightJustify.
    const TAlignment a = this->Alignment() == taLeftJustify ? taLeftJustify : taRightJustify;
    if (!this->UseRightToLeftAlignment())
        return a;
    return a == taRightJustify ? taLeftJustify : taRightJustify;
}

template <class TAncestor>
bool TsCheckControl<TAncestor>::CanAutoSize(int& NewWidth, int& NewHeight)
{
    if (!this->AutoSize())
        return TAncestor::CanAutoSize(NewWidth, NewHeight);
    // Before the core exists or while loading, the size is left unchanged.
    if (!FCore || this->ComponentState().Contains(csLoading))
        return false;
    if (FCommonData->Skinned())
        return FCore->SkinnedAutoSize(NewWidth, NewHeight);
    // Unskinned, the box takes back the size the application last set.
    NewWidth = int(FCore->GivenSize.cx);
    NewHeight = int(FCore->GivenSize.cy);
    return true;
}

template <class TAncestor>
void TsCheckControl<TAncestor>::AdjustSize()
{
    // FSizingItself is set for the whole call, so the bounds that sizing sets are not recorded as
    // the application's.
    TFlagScope sizing(FSizingItself, true);
    TAncestor::AdjustSize();
}

template <class TAncestor>
void TsCheckControl<TAncestor>::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Only a size that changes is the application's: a move passes the size
    // the box has, measured by the skin or not.
    if (FCore && !FSizingItself) {
        // For example, a skinned box measured at 120 by 20 but set to 100 by 17: a move passes 120
        // by 20, its current size, so GivenSize stays 100 by 17.
        if (AWidth != this->Width())
            FCore->GivenSize.cx = AWidth;
        if (AHeight != this->Height())
            FCore->GivenSize.cy = AHeight;
    }
    TAncestor::SetBounds(ALeft, ATop, AWidth, AHeight);
}

template <class TAncestor>
void TsCheckControl<TAncestor>::SizeChanged()
{
    // Without AutoSize, a change of layout leaves the bounds alone.
    if (this->AutoSize())
        this->AdjustSize();
}

template <class TAncestor>
void TsCheckControl<TAncestor>::LayoutChanged(bool Sizes)
{
    if (Sizes)
        SizeChanged();
    FCommonData->BGChanged = true;
    this->Invalidate();
}

template <class TAncestor>
void TsCheckControl<TAncestor>::SetMargin(int Value)
{
    // std::exchange returns the old value, so setting an equal value causes no relayout.
    if (std::exchange(FCore->Margin, Value) != Value)
        LayoutChanged(true);
}

template <class TAncestor>
void TsCheckControl<TAncestor>::SetTextIndent(int Value)
{
    if (std::exchange(FCore->TextIndent, Value) != Value)
        LayoutChanged(true);
}

template <class TAncestor>
void TsCheckControl<TAncestor>::SetShowFocus(bool Value)
{
    // The focus rectangle changes only the picture, never the size.
    if (std::exchange(FCore->ShowFocus, Value) != Value)
        LayoutChanged(false);
}

template <class TAncestor>
void TsCheckControl<TAncestor>::SetDisabledKind(TsDisabledKind Value)
{
    if (Value == FFrame->DisabledKind)
        return;
    FFrame->DisabledKind = Value;
    FCommonData->Invalidate();
}

template <class TAncestor>
TBitmap* TsCheckControl<TAncestor>::StateGlyph()
{
    TBitmap* g = this->Checked() ? FCore->GlyphChecked.get() : FCore->GlyphUnChecked.get();
    // An empty glyph or one of zero width counts as none, so the next source in CheckRect's order
    // is used.
    return g->Empty() || g->Width() == 0 ? nullptr : g;
}

template <class TAncestor>
void TsCheckControl<TAncestor>::FocusWithoutClick()
{
    if (!this->CanFocus())
        return;
    // Clicks are re-enabled whether SetFocus returns or throws, and the exception goes on to the
    // caller.
    this->SetClicksDisabled(true);
    try {
        this->SetFocus();
    } catch (...) {
        this->SetClicksDisabled(false);
        throw;
    }
    this->SetClicksDisabled(false);
}

// The members are defined in this file, so both ancestors are instantiated here.
template class TsCheckControl<TCustomCheckBox>;
template class TsCheckControl<TRadioButton>;

// ---------------------------------------------------------------------------
// TsCheckBox

TsCheckBox::TsCheckBox(TComponent* AOwner) : TsCheckControl(AOwner, COC_TsCheckBox)
{
    // When the image list is freed, the box repaints instead of drawing from the freed list.
    FImages.OnFreed = Bind(this, &TsCheckBox::ImagesFreed);
}

// Drops the image list reference while the frame and data still exist, before the base destructor
// removes them.
TsCheckBox::~TsCheckBox() { SetImages(nullptr); }

void TsCheckBox::SetChecked(bool Value)
{
    // While loading only the value is taken: the picture comes later.
    if (ComponentState().Contains(csLoading)) {
        TCustomCheckBox::SetChecked(Value);
        return;
    }
    // The box repaints only when the look changed, so setting the same value causes none unless
    // BGChanged was already set.
    if (Value != Checked())
        FCommonData->BGChanged = true;
    TLifeWatch life(this);
    TCustomCheckBox::SetChecked(Value);
    // Setting the check runs the class library's click handling, which may free the box.
    if (life.Alive() && FCommonData->BGChanged)
        Repaint();
}

void TsCheckBox::SetGlyphChecked(TBitmap* Value)
{
    FCore->GlyphChecked->Assign(Value);
    SizeChanged();
    FCommonData->Invalidate();
}

void TsCheckBox::SetGlyphUnChecked(TBitmap* Value)
{
    FCore->GlyphUnChecked->Assign(Value);
    SizeChanged();
    Invalidate();
    FCommonData->BGChanged = true;
}

void TsCheckBox::SetImages(TCustomImageList* Value)
{
    if (Value == FImages)
        return;
    FImages = Value;
    if (!FCommonData)
        return;
    SizeChanged();
    FCommonData->Invalidate();
}

void TsCheckBox::SetImgChecked(int Value)
{
    if (Value == FImgChecked)
        return;
    FImgChecked = Value;
    SizeChanged();
    // Only the picture of the state it belongs to changes.
    if (Checked())
        FCommonData->Invalidate();
}

void TsCheckBox::SetImgUnchecked(int Value)
{
    if (Value == FImgUnchecked)
        return;
    FImgUnchecked = Value;
    SizeChanged();
    if (!Checked())
        FCommonData->Invalidate();
}

void TsCheckBox::ImagesFreed(TObject*)
{
    // While the box is being destroyed, there is nothing left to repaint.
    if (FCommonData && !IsDestroying())
        FCommonData->Invalidate();
}

void TsCheckBox::ActionChange(TObject* Sender, bool CheckDefaults)
{
    // The look is marked changed first, because the action may change the caption, the check or
    // the enabled state.
    FCommonData->BGChanged = true;
    TLifeWatch life(this);
    TCustomCheckBox::ActionChange(Sender, CheckDefaults);
    if (life.Alive())
        Repaint();
}

int TsCheckBox::StateMask()
{
    TsSkinManager* m = FCommonData->GetSkinManager();
    if (!m)
        return -1;
    const TConstantSkinData& c = m->ConstData;
    int mask = -1;
    switch (State()) {
    case cbUnchecked: mask = c.CheckBoxUnChecked; break;
    case cbChecked: mask = c.CheckBoxChecked; break;
    case cbGrayed: mask = c.CheckBoxGrayed; break;
    }
    // An index the skin does not hold reads as no mask, so nothing is drawn for the check area.
    return m->IsValidImgIndex(mask) ? mask : -1;
}

TBitmap* TsCheckBox::MeasureGlyph()
{
    // The checked glyph measures the area in both states, whether or not the unchecked glyph is
    // set.
    TBitmap* g = FCore->GlyphChecked.get();
    return g->Empty() || g->Width() == 0 ? nullptr : g;
}

int TsCheckBox::MeasureMask()
{
    TsSkinManager* m = FCommonData->GetSkinManager();
    if (!m)
        return -1;
    // The checked mask measures the area for every state.
    const int mask = m->ConstData.CheckBoxChecked;
    return m->IsValidImgIndex(mask) ? mask : -1;
}

TCustomImageList* TsCheckBox::StateImage(int& Index)
{
    Index = -1;
    // A pair needs both indexes; with either missing the box draws its own
    // glyph or the skin's.
    if (!FImages || FImgChecked < 0 || FImgUnchecked < 0)
        return nullptr;
    // The index follows Checked. A grayed box counts as checked, so it shows the checked image.
    Index = Checked() ? FImgChecked : FImgUnchecked;
    return FImages;
}

void TsCheckBox::ParentUpdatedPaint() { Repaint(); }

bool TsCheckBox::BeforeFrame(TMessage& Message)
{
    // The shared core answers first. Only the check box's own messages while skinned and ready are
    // handled after it.
    if (FCore->BeforeFrame(Message))
        return true;
    if (!FCommonData->Skinned(true) || !ControlIsReady(this))
        return false;
    switch (Message.Msg) {
    case BM_SETCHECK:
        // The check state lives in State alone while skinned: the native
        // mark is set again when the skin goes.
        if (FFrame->FadeTimer && FFrame->FadeTimer->FadeLevel < FFrame->FadeTimer->Iterations)
            FFrame->StopFade();
        return true;
    // At design time a change only invalidates. At run time it fades as a release does, then the
    // inherited handling runs and the message is finished.
    case CM_CHANGED:
        if (ComponentState().Contains(csDesigning))
            FCommonData->Invalidate();
        else
            FFrame->ChangePaint(true, aeMouseUp);
        TCustomCheckBox::WndProc(Message);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TsCheckBox, TCustomCheckBox)
    PublishCheckSkin(B);
    B.Ref(L"Images", &C::Images, &C::SetImages);
    // Both indexes default to -1, which means no image pair.
    B.Int(L"ImgChecked", &C::ImgChecked, &C::SetImgChecked, -1);
    B.Int(L"ImgUnchecked", &C::ImgUnchecked, &C::SetImgUnchecked, -1);
    PublishCheckLayout(B);
KV_END_PUBLISHED

void RegisterCheckBoxClasses() { RegisterClasses<TsCheckBox>(); }

namespace {
// Form resources may name the class as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterCheckBoxClasses(), true);
} // namespace
