/*
 * Implements the skinned bit button. Every window message goes to the frame, which calls back the
 * host hooks here and leaves pressed state, region and painting to the shared push-button core.
 * When a rebuild is due, the core's paint handler calls PrepareCache. Inside one TRebuild scope,
 * so that state and caption stay fixed, PrepareCache draws background, caption, glyph and region
 * border into the skin data's cache bitmap. Glyph and caption places come from the bit-button
 * geometry helpers fed by Geometry, and the glyph painter reads the rest through GlyphInfo.
 * Unskinned, a button with an image list or a 32-bit glyph draws its own face in StdDrawItem.
 */
#include "skin/controls/sBitBtn.h"

#include <algorithm>
#include <utility>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/Themes.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sConst.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sButton_Layout.h"
#include "skin/core/sButtonPainter.h"
#include "skin/core/sFade.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"

TsBitBtn::TsBitBtn(TComponent* AOwner)
    : TBitBtn(AOwner), FCommonData(new TsCommonData(this, true)),
      FFrame(std::make_unique<TsCtrlFrame>(*this)), FCore(std::make_unique<TsPushButtonCore>(*this, *this, *FFrame))
{
    // Not opaque, so the parent is not taken as hidden behind the button, where the window
    // region's cut corners let it show.
    FControlStyle -= csOpaque;
    FCommonData->COC = COC_TsBitBtn;
    // Zero is the result the core gives erase requests and WM_UPDATEUISTATE while skinned.
    FCore->EraseAnswer = 0;
    // Spacing and Layout are remembered so that DoPaint and Invalidate can notice a change and
    // have the background rebuilt.
    FOldSpacing = Spacing();
    OldLayout = Layout();
    SetWordWrap(true);
}

TsBitBtn::~TsBitBtn()
{
    // Stopped first, while the frame, core and skin data are all still alive.
    FFrame->StopFade();
    // Detaches the image list while the skin data still exists, since Changed may run from it.
    SetImages(nullptr);
    // The core holds a reference to the frame, so it goes first, then the frame, then the skin
    // data.
    FCore.reset();
    FFrame.reset();
    FCommonData.reset();
}

void TsBitBtn::AfterConstruction()
{
    TBitBtn::AfterConstruction();
    // The frame is told the button is ready both here and again after loading.
    FFrame->Loaded(true);
}

void TsBitBtn::Loaded()
{
    TBitBtn::Loaded();
    FFrame->Loaded(true);
    // The image list wins over the glyph.
    if (ImageValid())
        SetGlyph(nullptr);
}

// False once the skin data is freed, as during destruction.
bool TsBitBtn::Skinned() const { return FCommonData && FCommonData->Skinned(true); }

void TsBitBtn::Changed()
{
    // Does nothing without skin data; otherwise the skin data's Invalidate carries the change to
    // the next paint.
    if (FCommonData)
        FCommonData->Invalidate();
}

// --- properties

void TsBitBtn::SetDown(bool Value)
{
    if (Value == FCore->Down)
        return;
    FCore->Down = Value;
    // Pressing changes both the window region and the background, so both are marked before the
    // immediate Repaint.
    FCore->RegionChanged = true;
    FCommonData->BGChanged = true;
    Repaint();
}

// Clamped to 0..100 before storing: 150 stores 100 and -5 stores 0. A value that clamps to the
// current one causes no repaint.
void TsBitBtn::SetBlend(int Value) { StoreLook(FBlend, std::clamp(Value, 0, 100)); }

void TsBitBtn::SetImages(TCustomImageList* Value)
{
    // Changed runs only when SetList returns true.
    if (FImages.SetList(Value))
        Changed();
}

void TsBitBtn::SetButtonStyle(bool ADefault)
{
    TBitBtn::SetButtonStyle(ADefault);
    // The default flag lands in IsFocused. ReadState uses it for the state, and the standard
    // drawing uses it for the black default frame.
    FCore->IsFocused = ADefault;
    Changed();
}

void TsBitBtn::Invalidate()
{
    // A layout changed since the last call marks the background for rebuild. Without skin data, as
    // during destruction, only the ordinary invalidation runs.
    if (Layout() != OldLayout && FCommonData) {
        OldLayout = Layout();
        FCommonData->BGChanged = true;
    }
    TBitBtn::Invalidate();
}

bool TsBitBtn::ActionDisabled()
{
    // True only for a TCustomAction that is disabled; no action, or another kind of action, gives
    // false.
    auto* a = dynamic_cast<TCustomAction*>(Action());
    return a && !a->Enabled();
}

void TsBitBtn::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TBitBtn::ActionChange(Sender, CheckDefaults);
    auto* a = dynamic_cast<TCustomAction*>(Sender);
    if (!a)
        return;
    // The action's image list is taken only when it has one, so otherwise the button keeps its own
    // list; the image index is copied every time.
    if (a->ActionList() && a->ActionList()->Images())
        SetImages(a->ActionList()->Images());
    SetImageIndex(a->ImageIndex());
    // No repaint while the button is being destroyed or loaded.
    if (!IsDestroying() && !ComponentState().Contains(csLoading))
        Changed();
}

// --- geometry

bool TsBitBtn::ImageValid() const { return FImages.Valid(); }

int TsBitBtn::GlyphWidth() { return FImages.GlyphSize(Glyph(), NumGlyphs(), true).cx; }

int TsBitBtn::GlyphHeight() { return FImages.GlyphSize(Glyph(), NumGlyphs(), true).cy; }

int TsBitBtn::MaxCaptionWidth()
{
    // Only width, glyph, layout, margin, spacing and caption flags are filled. The text size is
    // not measured here, since TextRectSize itself calls this; going through Geometry would
    // recurse.
    TsBitBtnGeometry g;
    g.Width = Width();
    g.GlyphWidth = GlyphWidth();
    g.Layout = Layout();
    g.Margin = Margin();
    g.Spacing = Spacing();
    g.ShowCaption = FShowCaption;
    g.HasCaption = !FCore->Text().empty();
    return BitBtnMaxCaptionWidth(g);
}

TSize TsBitBtn::TextRectSize()
{
    // The measuring step is handed to the core's TextSize; each outermost TRebuild clears the
    // core's text-size-known flag.
    return FCore->TextSize([this] {
        // A caption that is not shown takes no room.
        const int w = MaxCaptionWidth();
        if (w == 0)
            return TSize();
        // Measured on the cache bitmap's canvas, so the button's font is assigned to it first.
        TCanvas* c = FCommonData->CacheBmp()->Canvas();
        c->Font()->Assign(Font());
        // Width w and height 0: with DT_CALCRECT, DrawText draws nothing and sets the rectangle to
        // what the text takes when wrapped at w, and that size is the result.
        TRect r(0, 0, w, 0);
        UINT flags = GetStringFlags(this, FTextAlignment) | DT_CALCRECT | DT_EXPANDTABS;
        if (WordWrap())
            flags |= DT_WORDBREAK;
        kvDrawText(c->Handle(), FCore->Text(), r, flags);
        return TSize(r.Width(), r.Height());
    });
}

// The button's measures as the shared bit-button geometry takes them.
TsBitBtnGeometry TsBitBtn::Geometry()
{
    TsBitBtnGeometry g;
    g.Width = Width();
    g.Height = Height();
    g.Text = TextRectSize();
    g.GlyphWidth = GlyphWidth();
    g.GlyphHeight = GlyphHeight();
    g.Layout = Layout();
    g.Alignment = FAlignment;
    g.Margin = Margin();
    g.Spacing = Spacing();
    return g;
}

TRect TsBitBtn::ImgRect()
{
    TsBitBtnGeometry g = Geometry();
    g.ShowCaption = FShowCaption;
    g.HasCaption = !FCore->Text().empty();
    g.Reflected = FReflected;
    // State 2 is the pressed one, here as in DrawCaption and in TsButton's CaptionRect.
    g.Pressed = CurrentState() == 2;
    return BitBtnImgRect(g);
}

TRect TsBitBtn::CaptionRect()
{
    // Unpressed: the caption's painter moves it.
    return BitBtnCaptionRect(Geometry(), int(DrawTextBiDiModeFlags(0)));
}

TsBtnGlyphInfo TsBitBtn::GlyphInfo()
{
    TsBtnGlyphInfo info;
    info.Glyph = Glyph();
    info.Images = FImages.List();
    info.ImageIndex = FImages.Index;
    info.ImgRect = ImgRect();
    info.NumGlyphs = NumGlyphs();
    // An enabled button whose action is disabled still draws its glyph as disabled.
    info.Enabled = Enabled() && !ActionDisabled();
    info.Blend = FBlend;
    info.Down = FCore->Down;
    info.Grayed = FGrayed;
    info.State = CurrentState();
    info.DisabledGlyphKind = FDisabledGlyphKind;
    info.Reflected = FReflected;
    info.Skinned = Skinned();
    // SectionColor is set only while skinned, from the skin manager's entry for the button's skin
    // index.
    if (info.Skinned) {
        TsSkinManager* m = FCommonData->GetSkinManager();
        info.SectionColor = m->gd[FCommonData->SkinIndex].Color;
    }
    info.Active = ControlIsActive(FCommonData.get());
    info.Width = Width();
    info.Height = Height();
    info.Cache = FCommonData->CacheBmp();
    return info;
}

// --- painting

void TsBitBtn::PrepareCache()
{
    // The rebuild scope fixes the state and caption for every draw below; a rebuild already
    // running keeps its own.
    TsPushButtonCore::TRebuild rebuild(*FCore);
    TCacheInfo ci = FFrame->BeginCache(false);
    // A new full-size region is made only while RegionChanged is set.
    FCore->NewRegionIfChanged();
    // The button owns its window region: the border's corners are cut out of it.
    TsPushButtonPainter painter(FCommonData.get(), ci, TPoint{Left(), Top()}, CurrentState());
    painter.Background();
    auto content = [&] {
        if (FShowCaption)
            DrawCaption();
        DrawBtnGlyph(this, nullptr);
    };
    // With DrawOverBorder true the border is drawn first and caption and glyph go over it; with
    // false the border covers them.
    if (FDrawOverBorder) {
        painter.RegionBorder(FCore->RegionToCut());
        content();
    } else {
        content();
        painter.RegionBorder(FCore->RegionToCut());
    }
    // Must pair with BeginCache above.
    FFrame->EndCache();
}

void TsBitBtn::DoDrawText(TCanvas* Canvas, TRect& R, UINT Flags)
{
    TsPushButtonPainter(FCommonData.get(), CurrentState())
        .Caption(FCore->Text(), R, DrawTextBiDiModeFlags(Flags), Canvas);
}

void TsBitBtn::DrawCaption(TCanvas* Canvas)
{
    // Without a canvas the caption goes to the cache bitmap, as in PrepareCache; StdDrawItem
    // passes the owner-draw canvas instead.
    TCanvas* c = Canvas ? Canvas : FCommonData->CacheBmp()->Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    TRect r = CaptionRect();
    const bool pressed = CurrentState() == 2;
    // Pressed, the caption moves one pixel right and down: a rectangle at (10,5) is drawn at
    // (11,6).
    if (pressed)
        OffsetRect(&r, 1, 1);
    const UINT flags = GetStringFlags(this, FTextAlignment) | DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0);
    if (Skinned()) {
        DoDrawText(c, r, flags);
        TsPushButtonPainter painter(FCommonData.get(), CurrentState());
        // The focus frame needs an enabled button, a shown non-empty caption, ShowFocus, a section
        // that shows focus and real keyboard focus.
        if (Enabled() && FShowCaption && painter.SectionShowsFocus() && FShowFocus && !FCore->Text().empty() &&
            FCore->HasFocus())
            painter.FocusFrame(r, FFocusMargin, c);
        return;
    }
    const UINT f = DrawTextBiDiModeFlags(flags);
    const UnicodeString text = FCore->Text();
    if (Enabled()) {
        kvDrawText(c->Handle(), text, r, f);
        return;
    }
    // Disabled without a skin, the text is embossed: first a highlight copy one pixel down and
    // right, then the shadow copy on top at the true place.
    TRect lit = r;
    OffsetRect(&lit, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    kvDrawText(c->Handle(), text, lit, f);
    c->Font()->SetColor(clBtnShadow);
    kvDrawText(c->Handle(), text, r, f);
}

bool TsBitBtn::DoPaint(TsPaintRequest& Request)
{
    // A spacing change is noticed at the next real paint, not on erase, and makes the background
    // rebuild.
    if (Request.Skinned && !Request.Erase() && Spacing() != FOldSpacing) {
        FOldSpacing = Spacing();
        FCommonData->BGChanged = true;
    }
    return FCore->DoPaint(Request);
}

void TsBitBtn::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    // Own drawing is needed only for a valid image-list image or a 32-bit glyph. Skinned buttons,
    // other glyphs and a missing DRAWITEMSTRUCT go to the inherited drawing.
    const bool ownGlyph = ImageValid() || Glyph()->PixelFormat() == pf32bit;
    if (Skinned() || !ownGlyph || !dis) {
        TBitBtn::CNDrawItem(Message);
        return;
    }
    StdDrawItem(*dis);
    // TRUE tells the sender that the item was drawn.
    Message.Result = TRUE;
}

// The face in the visual style's look: the push button's element for its
// state over what the parent shows behind the button; Focus gets the
// element's content.  False when styles are off.
bool TsBitBtn::StdDrawThemedFace(const DRAWITEMSTRUCT& Dis, RECT& Focus)
{
    if (!ThemesEnabled())
        return false;
    HDC dc = Dis.hDC;
    const RECT r = Dis.rcItem;
    const bool defaulted = FCore->IsFocused || (Dis.itemState & ODS_FOCUS);
    // Chosen in order: disabled, pressed, hot, defaulted, normal. For example, an enabled, focused
    // button under the mouse is hot, not defaulted.
    const int state = !Enabled()                       ? tbPushButtonDisabled
                      : (Dis.itemState & ODS_SELECTED) ? tbPushButtonPressed
                      : FCommonData->MouseAbove()       ? tbPushButtonHot
                      : defaulted                      ? tbPushButtonDefaulted
                                                       : tbPushButtonNormal;
    TThemeServices* themes = ThemeServices();
    HWND wnd = Handle();
    // The parent's background goes first, so parts the element leaves unpainted show the parent.
    themes->DrawParentBackground(wnd, dc, r);
    // A failed draw returns false with Focus untouched, and StdDrawItem falls back to the classic
    // face.
    if (!themes->DrawElement(wnd, dc, L"BUTTON", tbPushButtonPart, state, r))
        return false;
    Focus = themes->ContentRect(wnd, dc, L"BUTTON", tbPushButtonPart, state, r);
    return true;
}

// The classic face: framed in black while focused, flat while pressed;
// Focus gets the place of the focus rectangle.
void TsBitBtn::StdDrawClassicFace(const DRAWITEMSTRUCT& Dis, RECT& Focus)
{
    HDC dc = Dis.hDC;
    TRect r = Dis.rcItem;
    const bool pressed = Dis.itemState & ODS_SELECTED;
    const bool focused = FCore->IsFocused || (Dis.itemState & ODS_FOCUS);
    // Focused or default: a one-pixel black frame, then the rest is drawn one pixel inside it.
    if (focused) {
        GdiObject<HBRUSH> frame(::CreateSolidBrush(RGB(0, 0, 0)));
        ::FrameRect(dc, &r, frame.Get());
        InflateRect(&r, -1, -1);
    }
    if (pressed) {
        GdiObject<HBRUSH> face(::CreateSolidBrush(ColorToRGB(clBtnFace)));
        GdiObject<HBRUSH> shadow(::CreateSolidBrush(ColorToRGB(clBtnShadow)));
        ::FillRect(dc, &r, face.Get());
        ::FrameRect(dc, &r, shadow.Get());
    } else {
        ::DrawFrameControl(dc, &r, DFC_BUTTON,
                           DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Enabled() ? 0 : DFCS_INACTIVE));
    }
    // The focus place is the item rectangle inset by 4, whatever the frame took: a 75x25 item at
    // the origin gives (4,4)-(71,21).
    Focus = Dis.rcItem;
    InflateRect(&Focus, -4, -4);
}

// The face with an image-list or 32-bit glyph, which the class library's
// drawing does not know: themed when visual styles are in use, else the
// classic one; then caption, glyph and focus rectangle.
void TsBitBtn::StdDrawItem(const DRAWITEMSTRUCT& Dis)
{
    RECT focus{};
    if (!StdDrawThemedFace(Dis, focus))
        StdDrawClassicFace(Dis, focus);
    TCanvas canvas;
    // The canvas borrows the item's DC; the handle is taken back before the canvas ends, so the DC
    // stays the sender's.
    canvas.SetHandle(Dis.hDC);
    DrawCaption(&canvas);
    DrawBtnGlyph(this, &canvas);
    // The focus rectangle follows only the system's focus flag, not the default flag IsFocused.
    if (Dis.itemState & ODS_FOCUS)
        ::DrawFocusRect(Dis.hDC, &focus);
    canvas.SetHandle(nullptr);
}

// --- mouse and messages

void TsBitBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The core sees the press first, and only when skinned, enabled and not designing; the
    // inherited handling always follows.
    if (Skinned() && Enabled() && !ComponentState().Contains(csDesigning))
        FCore->MouseDown(Button);
    TBitBtn::MouseDown(Button, Shift, X, Y);
}

void TsBitBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // True lets the core stop the fade and report handled when no press was recorded. The
    // inherited MouseUp runs whatever the core returns.
    if (Skinned() && Enabled() && !ComponentState().Contains(csDesigning))
        FCore->MouseUp(Button, true);
    TBitBtn::MouseUp(Button, Shift, X, Y);
}

void TsBitBtn::SkinRemovedAdapt()
{
    // The region goes and RegionChanged is set, so a skin applied later builds a fresh region.
    FCore->RemoveWindowRegion();
    FCore->RegionChanged = true;
}

bool TsBitBtn::OwnSkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETTEXT:
        // While showing, the caption is set with the fade stopped and redrawing off, and the
        // message is finished here, so the core never sees it.
        if (IsShowing()) {
            FFrame->StopFade();
            TsRedrawOff off(this);
            TBitBtn::WndProc(Message);
            return true;
        }
        return false;
    case CM_TEXTCHANGED:
        // A hidden bit button's caption waits for it to show.
        if (!Visible() && !ComponentState().Contains(csDesigning))
            return false;
        break;
    }
    // Everything else, including CM_TEXTCHANGED of a shown or designed button, goes to the core.
    return FCore->SkinnedMessage(Message);
}

void TsBitBtn::AfterInherited(TMessage& Message)
{
    // After the inherited handling, an action update copies the action's Enabled to the button.
    if (Message.Msg == CM_ACTIONUPDATE)
        if (auto* a = dynamic_cast<TCustomAction*>(Action()))
            SetEnabled(a->Enabled());
}

bool TsBitBtn::SkinCommandBefore(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    // A skin refresh command marks the region for rebuild; the result is true for every command.
    if (cmd == SMC_SKIN_REFRESH)
        FCore->RegionChanged = true;
    return true;
}

// Every message goes through the frame, which calls back the TsFrameHost hooks.
void TsBitBtn::WndProc(TMessage& Message) { FFrame->WndProc(Message); }

// Defaults match the fields' start values in the header (Blend 0, FocusMargin 1, ShowCaption,
// ShowFocus and DrawOverBorder true) and the constructor's WordWrap true; keep both in step.
KV_BEGIN_PUBLISHED(TsBitBtn, TBitBtn)
    B.Object(L"SkinData", &C::SkinData);
    B.Set(L"AnimatEvents", &C::AnimatEvents, &C::SetAnimatEvents, TkvAnimatEvents{aeGlobalDef}.Ord(),
          {L"aeMouseEnter", L"aeMouseLeave", L"aeMouseDown", L"aeMouseUp", L"aeGlobalDef"}, L"TkvAnimatEvents");
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, taCenter,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Int(L"Blend", &C::Blend, &C::SetBlend, 0);
    B.Set(L"DisabledGlyphKind", &C::DisabledGlyphKind, &C::SetDisabledGlyphKind, 1, {L"dgBlended", L"dgGrayed"},
          L"TsDisabledGlyphKind");
    B.Bool(L"Down", &C::Down, &C::SetDown, false);
    B.Int(L"FocusMargin", &C::FocusMargin, &C::SetFocusMargin, 1);
    B.Bool(L"Grayed", &C::Grayed, &C::SetGrayed, false);
    B.Int(L"ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
    B.Ref(L"Images", &C::Images, &C::SetImages);
    B.Bool(L"Reflected", &C::Reflected, &C::SetReflected, false);
    B.Bool(L"ShowCaption", &C::ShowCaption, &C::SetShowCaption, true);
    B.Bool(L"ShowFocus", &C::ShowFocus, &C::SetShowFocus, true);
    B.Bool(L"DrawOverBorder", &C::DrawOverBorder, &C::SetDrawOverBorder, true);
    B.Int(L"TextOffset", &C::TextOffset, &C::SetTextOffset, 0);
    B.Enum(L"TextAlignment", &C::TextAlignment, &C::SetTextAlignment, taCenter,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Bool(L"WordWrap", &C::WordWrap, &C::SetWordWrap, true);
    B.Event(L"OnPaint", &C::OnPaint, &C::SetOnPaint);
KV_END_PUBLISHED

namespace {
// Registers the class during static initialization; the variable exists only to run the call.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsBitBtn>(), true);
} // namespace
