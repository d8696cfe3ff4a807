// The skinned speed button: layout, cache, fades, drop-down menu and the
// window procedure.  The unskinned look is in sSpeedButton_Std.cpp.
#include "skin/controls/sSpeedButton.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/Forms.h"
#include "skin/base/sInputSource.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/controls/sButton_Layout.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sFade.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// One drop-down menu open at a time, whichever button opened it.
bool DropDownOpen = false;

// True only when a skin manager exists, the skin index is valid, fading is enabled for that
// section and its iteration count is above zero. ChangeStatePaint and StartFade both call it to
// choose between an animated change and an immediate repaint.
bool SectionFades(TsCommonData* SkinData)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    return m && m->IsValidSkinIndex(SkinData->SkinIndex) && m->gd[SkinData->SkinIndex].FadingEnabled &&
           m->gd[SkinData->SkinIndex].FadingIterations > 0;
}

// Fills the whole cache with what lies behind the control. When the parent background bitmap is
// ready, it is copied from the control's position plus the CI.X/CI.Y offset. Otherwise the cache
// is filled with CI.FillColor. Only the separator and divider styles use it, since they draw no
// button face.
void CopyBackground(TBitmap* Cache, const TCacheInfo& CI, int Left, int Top)
{
    HDC dc = Cache->Canvas()->Handle();
    if (CI.Ready && CI.Bmp) {
        ::BitBlt(dc, 0, 0, Cache->Width(), Cache->Height(), CI.Bmp->Canvas()->Handle(), Left + CI.X, Top + CI.Y,
                 SRCCOPY);
    } else {
        GdiObject<HBRUSH> brush(::CreateSolidBrush(ColorToRGB(CI.FillColor)));
        RECT r{0, 0, Cache->Width(), Cache->Height()};
        ::FillRect(dc, &r, brush.Get());
    }
}

} // namespace

// Exposes the file-wide flag, so code outside this file can tell whether any speed button's
// drop-down menu is currently shown.
bool SpeedButtonDropDownOpen() { return DropDownOpen; }

// ---------------------------------------------------------------------------
// Construction and lifetime.
TsSpeedButton::TsSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner)
{
    // The common data is owned through FCommonData and reset last in the destructor. Many methods
    // below test FCommonData for null because it is empty once destruction reaches that point.
    FCommonData.reset(New<TsCommonData>(this, true));
    FCommonData->COC = COC_TsSpeedButton;
    FCommonData->AddTraits(trHotAlone);
    // The glyph's existing change handler is kept so that GlyphChanged can call it before
    // invalidating the skin cache.
    OldOnChange = GlyphOnChange();
    GlyphOnChange() = Bind(this, &TsSpeedButton::GlyphChanged);
    FImages.OnListFreed() = Bind(this, &TsSpeedButton::ImagesFreed);
    // These snapshots are compared later, in Invalidate for the layout and in SkinnedPaint for
    // spacing and glyph count. A change in any of them forces the cache to be rebuilt.
    OldLayout = Layout();
    FOldSpacing = Spacing();
    FOldNumGlyphs = NumGlyphs();
}

TsSpeedButton::~TsSpeedButton()
{
    // No repaint now: the timer simply goes.
    FreeAndNil(FadeTimer);
    // DropDown stores this button in TempControl. Clearing it here leaves no pointer to a freed
    // button behind.
    if (TempControl == this)
        TempControl = nullptr;
    // A button freed in its own OnClick between press and release gives the
    // hints back here (FHints).
    FHints.Release();
    // The common data goes after the fade timer. StartFade hands the common data to the timer as
    // its owner data.
    FCommonData.reset();
}

bool TsSpeedButton::Creating() const
{
    // False until AfterConstruction sets FCreated. GraphRepaint and GlyphChanged skip their work
    // while this is true.
    return !FCreated;
}

void TsSpeedButton::AfterConstruction()
{
    TSpeedButton::AfterConstruction();
    // FCreated is set only after the inherited AfterConstruction has run, so nothing repaints
    // while the base part is still being set up.
    FCreated = true;
    FFrame.Loaded();
    // Only a skinned button is opaque: its paint copies the full cache over the whole client area.
    // An unskinned one lets the parent show through.
    if (FCommonData->Skinned())
        FControlStyle += csOpaque;
}

void TsSpeedButton::Loaded()
{
    TSpeedButton::Loaded();
    FFrame.Loaded();
    // The opaque style is rechecked after streaming, because the skin data may only become skinned
    // once loaded properties are applied.
    if (FCommonData->Skinned())
        FControlStyle += csOpaque;
    // The image list wins over Glyph.
    if (ImageValid() && Glyph() && !Glyph()->Empty())
        Glyph()->Assign(nullptr);
}

void TsSpeedButton::GlyphChanged(TObject* Sender)
{
    // The chained handler runs first, whatever the button's state.
    if (OldOnChange)
        OldOnChange(Sender);
    // Invalidation is skipped while loading, creating or destroying, and after the common data is
    // gone.
    if (!Loading() && !IsDestroying() && !Creating() && FCommonData)
        FCommonData->Invalidate();
}

// ---------------------------------------------------------------------------
// Properties.
bool TsSpeedButton::ImageValid() const { return FImages.Valid(); }

void TsSpeedButton::LookChanged(bool SkipInUpdate)
{
    // With SkipInUpdate set, nothing happens while the CSS_INUPDATE bit is on. The update's end
    // repaints the button anyway.
    if (!FCommonData || (SkipInUpdate && (FCommonData->CtrlSkinState & CSS_INUPDATE)))
        return;
    // BGChanged makes the next SkinnedPaint or GraphRepaint rebuild the cache instead of copying
    // the old one.
    if (Visible() || Designing()) {
        FCommonData->BGChanged = true;
        GraphRepaint();
    }
}

void TsSpeedButton::SetButtonStyle(TToolButtonStyle Value)
{
    if (FButtonStyle == Value)
        return;
    const TToolButtonStyle old = FButtonStyle;
    FButtonStyle = Value;
    // The arrow zone's width is added or removed only outside loading, because a streamed width
    // already includes it. Starting from width W, switching to tbsDropDown gives W +
    // sArrowZoneWidth, and switching back gives W again.
    if (!Loading()) {
        if (Value == tbsDropDown)
            SetWidth(Width() + sArrowZoneWidth);
        else if (old == tbsDropDown)
            SetWidth(Width() - sArrowZoneWidth);
    }
    LookChanged();
}

void TsSpeedButton::SetDropdownMenu(TPopupMenu* Value)
{
    FDropdownMenu = Value;
}

// The value is clamped to 0..100 before storing: 150 is stored as 100, and -5 as 0.
void TsSpeedButton::SetBlend(int Value) { StoreLook(FBlend, std::clamp(Value, 0, 100), true); }

void TsSpeedButton::SetGrayed(bool Value) { StoreLook(FGrayed, Value, true); }

void TsSpeedButton::SetImages(TCustomImageList* Value)
{
    // SetList reports false for the same list, so assigning the current list again causes no
    // repaint.
    if (FImages.SetList(Value))
        LookChanged(true);
}

void TsSpeedButton::SetReflected(bool Value)
{
    if (FReflected != Value) {
        FReflected = Value;
        // Unlike the StoreLook setters, the cache is marked stale here directly, guarded against
        // the common data being gone.
        if (FCommonData)
            FCommonData->BGChanged = true;
        GraphRepaint();
    }
}

void TsSpeedButton::SetShowCaption(bool Value)
{
    if (FShowCaption != Value) {
        FShowCaption = Value;
        SetFakeCaption();
        LookChanged();
    }
}

void TsSpeedButton::SetFakeCaption()
{
    // The caption itself is kept (it is stored with the form); only the
    // drawing leaves it out while ShowCaption is off.
}

UnicodeString TsSpeedButton::ShownCaption()
{
    // All measuring and drawing go through this method, so while ShowCaption is off the caption
    // takes no room in CaptionRect, ImgRect or MaxCaptionWidth.
    return FShowCaption ? Caption() : UnicodeString();
}

void TsSpeedButton::SetTextAlignment(TAlignment Value)
{
    // std::exchange returns the old value, so Repaint runs only when the alignment actually
    // changes.
    if (std::exchange(FTextAlignment, Value) != Value)
        Repaint();
}

void TsSpeedButton::Invalidate()
{
    // Layout has no setter here that marks the cache. The change is caught on the next Invalidate
    // by comparing against the OldLayout snapshot.
    if (FCommonData && Layout() != OldLayout) {
        OldLayout = Layout();
        FCommonData->BGChanged = true;
    }
    TSpeedButton::Invalidate();
}

void TsSpeedButton::InvalidateButton()
{
    if (FCommonData)
        FCommonData->Invalidate();
}

// ---------------------------------------------------------------------------
// Glyph source.
TsBtnGlyphInfo TsSpeedButton::GlyphInfo()
{
    // Collects, in one value, everything DrawBtnGlyph needs. Glyph is null when empty, and Images
    // is null unless the list and index are valid. SectionColor and Cache are filled only for a
    // skinned button.
    TsBtnGlyphInfo i;
    i.Glyph = Glyph() && !Glyph()->Empty() ? Glyph() : nullptr;
    i.Images = ImageValid() ? FImages.List() : nullptr;
    i.ImageIndex = FImages.Index;
    i.ImgRect = ImgRect();
    i.NumGlyphs = NumGlyphs();
    i.Enabled = Enabled();
    i.Blend = FBlend;
    i.Down = Down();
    i.Grayed = FGrayed;
    i.State = CurrentState();
    i.DisabledGlyphKind = FDisabledGlyphKind;
    i.Reflected = FReflected;
    i.Skinned = FCommonData && FCommonData->Skinned();
    i.Width = Width();
    i.Height = Height();
    if (i.Skinned) {
        TsSkinManager* m = FCommonData->GetSkinManager();
        i.SectionColor = m->gd[FCommonData->SkinIndex].Color;
        i.Cache = FCommonData->CacheBmp();
    }
    i.Active = FCommonData && ControlIsActive(FCommonData.get());
    return i;
}

// ---------------------------------------------------------------------------
// TsButtonImages

bool TsButtonImages::SetList(TCustomImageList* Value)
{
    // Returns whether the list pointer changed. Callers use this to avoid needless repaints.
    if (FList == Value)
        return false;
    FList = Value;
    return true;
}

bool TsButtonImages::Valid() const
{
    // Requires a non-empty list and an index within [0, Count). With 3 images, indexes 0 to 2
    // pass, while -1 and 3 fail.
    return FList && FList->Count() > 0 && Index >= 0 && Index < FList->Count();
}

TSize TsButtonImages::GlyphSize(TBitmap* Glyph, int NumGlyphs, bool ImagesFirst) const
{
    const TSize image = FList ? TSize(FList->Width(), FList->Height()) : TSize();
    const TSize glyph = Glyph ? TSize(Glyph->Width(), Glyph->Height()) : TSize();
    // The ImagesFirst path leaves the choice to BitBtnGlyphSize. The speed button's own measures
    // always pass false.
    if (ImagesFirst)
        return BitBtnGlyphSize(Valid(), image, glyph, NumGlyphs);
    // Each side from the glyph when it has one, else from a valid list.
    const int n = std::max(1, NumGlyphs);
    const bool list = Valid();
    return TSize(glyph.cx > 0 ? glyph.cx / n : list ? image.cx / n : 0, glyph.cy > 0 ? glyph.cy : list ? image.cy : 0);
}

// ---------------------------------------------------------------------------
// Measures and layout.
int TsSpeedButton::GlyphWidth() { return FImages.GlyphSize(Glyph(), NumGlyphs(), false).cx; }

int TsSpeedButton::GlyphHeight() { return FImages.GlyphSize(Glyph(), NumGlyphs(), false).cy; }

int TsSpeedButton::MaxCaptionWidth()
{
    // With no shown caption, the width is 0, so TextRectSize never measures.
    if (ShownCaption().empty())
        return 0;
    // The text gets the width minus both margins and the arrow zone, and also minus glyph and
    // spacing when they sit beside it. For example, width 100, margin 4, no arrow and a 16-wide
    // glyph on the left with spacing 4 give 100 - 8 - 0 - 20 = 72.
    int w = Width() - 2 * Margin() - ArrowWidth();
    const int gw = GlyphWidth();
    if ((Layout() == blGlyphLeft || Layout() == blGlyphRight) && gw != 0)
        w -= gw + Spacing();
    return w;
}

TSize TsSpeedButton::TextRectSize()
{
    const UnicodeString text = ShownCaption();
    // The text is measured on the cache bitmap's canvas, so with no cache bitmap yet, the size is
    // 0x0.
    if (text.empty() || !FCommonData || !FCommonData->CacheBmp())
        return TSize{0, 0};
    TCanvas* c = FCommonData->CacheBmp()->Canvas();
    // Inside PrepareCache, the font was already assigned once for the whole rebuild. Reassigning
    // it is skipped there.
    if (!FInCache)
        c->Font()->Assign(Font());
    TRect r(0, 0, MaxCaptionWidth(), 0);
    // With DT_CALCRECT, only the rectangle is filled in. The width is fixed by MaxCaptionWidth,
    // and word breaks make the height grow with the number of wrapped lines.
    kvDrawText(c->Handle(), text, r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    return TSize{r.Width(), r.Height()};
}

TSize TsSpeedButton::TextSize()
{
    // The cached size is used only during a PrepareCache rebuild, where CaptionRect and ImgRect
    // each ask for it. At any other time the text is measured again.
    if (FTextSizeKnown)
        return FTextSize;
    return TextRectSize();
}

TRect TsSpeedButton::CaptionRect()
{
    const TSize ts = TextSize();
    const int tw = ts.cx, th = ts.cy;
    const int W = Width(), H = Height();
    const int A = ArrowWidth(), GW = GlyphWidth(), GH = GlyphHeight(), GM = GenMargin();
    const bool hasText = !ShownCaption().empty();
    const int sgw = GW > 0 ? Spacing() : 0;
    int l = 0, t = 0, r = 0, b = 0;
    switch (Layout()) {
    case blGlyphLeft:
    case blGlyphRight: {
        const int sp = GW > 0 && hasText ? Spacing() : 0;
        // dx is half the spare horizontal room minus the general margin. For W 100, no arrow, a
        // 16-wide glyph, spacing 4, text 40 and GM 2, dx = (100 - 16 - 4 - 40) / 2 - 2 = 18.
        // Centred left-glyph text then spans l = 2 + 18 + 16 + 4 = 40 to r = 100 - 2 - 18 = 80,
        // exactly 40 wide.
        const int dx = (W - A - GW - sp - tw) / 2 - GM;
        t = (H - th) / 2;
        b = H - t;
        if (Layout() == blGlyphLeft) {
            FTextLayout = 0;
            switch (FAlignment) {
            case taLeftJustify: l = GW + Margin() + sgw; r = W - A - GM - 2 * dx; break;
            case taCenter: l = GM + dx + GW + sgw; r = W - A - GM - dx; break;
            case taRightJustify: l = GM + 2 * dx + GW + sgw; r = W - A - GM; break;
            }
        } else {
            // For a glyph on the right, the text starts from the left margin, and the glyph's
            // place comes from ImgRect's own blGlyphRight formula.
            FTextLayout = 2;
            switch (FAlignment) {
            case taLeftJustify: l = GM; r = GM + tw; break;
            case taCenter: l = GM + dx; r = l + tw; break;
            case taRightJustify: l = GM + 2 * dx; r = l + tw; break;
            }
        }
        break;
    }
    case blGlyphTop:
    case blGlyphBottom: {
        FTextLayout = 1;
        const int sp = GH > 0 && hasText ? Spacing() : 0;
        // For vertical layouts, dy splits the spare height the same way dx does. The text is
        // centred horizontally in the width left of the arrow zone.
        const int dy = (H - GH - sp - th) / 2 - GM;
        l = (W - tw - A) / 2;
        r = W - l - A;
        if (Layout() == blGlyphTop) {
            t = GH + GM + dy + sp;
            b = H - dy - GM;
        } else {
            t = GM + dy;
            b = H - dy - GM - GH - sp;
        }
        break;
    }
    }
    // The rectangle is widened by 1 pixel on the left and 2 on the right, and shifted sideways by
    // FOffset.
    TRect R(l - 1 + FOffset, t, r + 2 + FOffset, b);
    // A pressed button (state 2) moves its text 1 pixel right and down. ImgRect moves the glyph
    // the same way, so both appear pushed in.
    if (CurrentState() == 2)
        ::OffsetRect(&R, 1, 1);
    return R;
}

TRect TsSpeedButton::ImgRect()
{
    const int W = Width(), H = Height();
    const int A = ArrowWidth(), GW = GlyphWidth(), GH = GlyphHeight(), GM = GenMargin();
    const TSize ts = TextSize();
    const int tw = ts.cx, th = ts.cy;
    // Spacing counts only when a caption is both shown and non-empty. With the numbers from
    // CaptionRect (dx 18, GM 2), a centred left glyph lands at x = 20 and ends at 36. Spacing 4
    // later, the text starts at 40.
    const int sp = FShowCaption && GW > 0 && !ShownCaption().empty() ? Spacing() : 0;
    const int dx = (W - A - GW - sp - tw) / 2 - GM;
    const int dy = (H - GH - sp - th) / 2 - GM;
    // Horizontal layouts centre the glyph vertically: height 24 and glyph height 16 give y = 4.
    int x = 0, y = (H - GH) / 2;
    switch (Layout()) {
    case blGlyphLeft:
        x = FAlignment == taLeftJustify ? GM : FAlignment == taCenter ? GM + dx : GM + 2 * dx;
        break;
    case blGlyphRight:
        x = FAlignment == taLeftJustify ? W - A - GM - 2 * dx - sp - GW
            : FAlignment == taCenter    ? (W + sp + tw - A - GW) / 2
                                        : W - A - GW - GM;
        break;
    case blGlyphTop:
        x = (W - A - GW) / 2 + 1;
        y = dy + GM;
        break;
    case blGlyphBottom:
        x = (W - A - GW) / 2 + 1;
        y = H - GM - dy - GH;
        break;
    }
    if (CurrentState() == 2) {
        ++x;
        ++y;
    }
    // A reflected glyph is raised by a sixth of its height to leave room below it: a 16-high glyph
    // moves up 2 pixels.
    if (FReflected)
        y -= GH / 6;
    return TRect(x, y, x + GW, y + GH);
}

int TsSpeedButton::CurrentState()
{
    const TButtonState s = ButtonState();
    // Returns 2 when pressed (bsDown or bsExclusive), 1 when the control is active, and 0
    // otherwise. This is the state index passed to the skin painting routines and used for the
    // 1-pixel press offset.
    if (s == bsDown || s == bsExclusive)
        return 2;
    if (FCommonData && ControlIsActive(FCommonData.get()))
        return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Drawing into the cache.
void TsSpeedButton::DoDrawText(TRect& R, UINT Flags)
{
    // DT_SINGLELINE is removed so the word breaks that CaptionRect measured with also apply when
    // drawing.
    Flags = DrawTextBiDiModeFlags(Flags) & ~UINT(DT_SINGLELINE);
    const UnicodeString text = ShownCaption();
    if (FCommonData && FCommonData->Skinned()) {
        TCanvas* c = FCommonData->CacheBmp()->Canvas();
        if (!FInCache)
            c->Font()->Assign(Font());
        // The skinned path writes into the cache bitmap, not the control canvas. The last argument
        // tells it whether the button is in a non-normal state.
        kvWriteTextEx(c, text.c_str(), true, R, Flags, FCommonData.get(), CurrentState() != 0);
        return;
    }
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    HDC dc = c->Handle();
    if (Enabled()) {
        kvDrawText(dc, text, R, Flags);
        return;
    }
    // Disabled unskinned text is drawn twice: first in highlight colour shifted 1 pixel down and
    // right, then in shadow colour at its place, giving an embossed look.
    TRect shifted = R;
    ::OffsetRect(&shifted, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    kvDrawText(c->Handle(), text, shifted, Flags);
    c->Font()->SetColor(clBtnShadow);
    kvDrawText(c->Handle(), text, R, Flags);
}

void TsSpeedButton::DrawCaption()
{
    if (!FShowCaption || Caption().empty())
        return;
    if (FCommonData && FCommonData->CacheBmp()) {
        TCanvas* c = FCommonData->CacheBmp()->Canvas();
        if (!FInCache)
            c->Font()->Assign(Font());
        c->Brush()->SetStyle(bsClear);
    }
    TRect r = CaptionRect();
    // The flags come from TextAlignment, while CaptionRect places the rectangle using FAlignment.
    DoDrawText(r, GetStringFlags(this, FTextAlignment) | DT_WORDBREAK | DT_EXPANDTABS);
}

void TsSpeedButton::DrawGlyph()
{
    // In the skinned case no canvas is passed; the info from GlyphInfo carries the cache bitmap.
    if (FCommonData && FCommonData->Skinned())
        DrawBtnGlyph(GlyphInfo(), nullptr);
    else
        DrawBtnGlyph(GlyphInfo(), Canvas());
}

void TsSpeedButton::PaintArrowZone(const TCacheInfo& CI)
{
    TsCommonData* d = FCommonData.get();
    TsSkinManager* m = d->GetSkinManager();
    TBitmap* cache = d->CacheBmp();
    const int W = Width(), H = Height();
    const TButtonState s = ButtonState();
    int state = 0;
    // The arrow zone has its own state rule: it looks pressed while its menu is dropped or the
    // button is Down, besides an ordinary press.
    if ((FDropdownMenu && DroppedDown) || Down() || s == bsDown || s == bsExclusive)
        state = 2;
    else if (ControlIsActive(d))
        state = 1;
    const TRect R(W - sArrowZoneWidth, 0, W, H);
    // pos is in parent coordinates, so the background painted into the zone lines up with what
    // lies behind the button at that spot.
    const TPoint pos(Left() + W - sArrowZoneWidth, Top());
    if (FDrawOverBorder) {
        PaintItem(d, CI, true, state, R, pos, cache, true);
    } else {
        PaintItemBG(d, CI, state, R, pos, cache);
        if (m->IsValidImgIndex(d->BorderIndex)) {
            TCacheInfo ci = CI;
            ci.X += Left();
            ci.Y += Top();
            DrawSkinRect(cache, R, true, ci, m->ma[d->BorderIndex], state, true, m);
        }
    }
    const int arrow = m->ConstData.MaskArrowBottom;
    if (m->IsValidImgIndex(arrow)) {
        const TsMaskData& md = m->ma[arrow];
        // The arrow mask holds ImageCount frames side by side, at least one. A 48-wide mask with 3
        // images gives 16-wide frames. The height is divided by MaskType + 1, so MaskType 1 halves
        // it.
        const int frames = std::max<int>(1, md.ImageCount);
        const int w = md.R.Width() / frames;
        const int h = md.R.Height() / (md.MaskType + 1 > 0 ? md.MaskType + 1 : 1);
        TCacheInfo self;
        InitCI(self, cache, 0, 0);
        // The arrow is centred horizontally in the zone, shifted 1 pixel right, and centred
        // vertically in the full height.
        DrawSkinGlyph(cache, TPoint(W - sArrowZoneWidth + (sArrowZoneWidth - w) / 2 + 1, (H - h) / 2), state, 1, md,
                      self);
    }
}

void TsSpeedButton::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    // Only a skinned button has a cache to build. The unskinned look is painted directly by
    // StdPaint.
    if (!d || !d->Skinned())
        return;
    TsSkinManager* m = d->GetSkinManager();
    InitCacheBmp(d);
    TBitmap* cache = d->CacheBmp();
    cache->Canvas()->Font()->Assign(Font());
    const TCacheInfo CI = ControlBackground(this, d, false);
    // A ready background bitmap of zero width means there is nothing to copy from yet. The early
    // return leaves BGChanged set, so a later paint tries again.
    if (CI.Ready && CI.Bmp && CI.Bmp->Width() == 0)
        return;
    const TPoint pos(Left(), Top());
    // The caption is measured once for the caption's and the glyph's places.
    // The cache's font is set once above for all the text of this rebuild.
    FInCache = true;
    FTextSize = TextRectSize();
    FTextSizeKnown = true;
    // The destructor clears both flags on every way out of this method, including the breaks below
    // and any exception from drawing or OnPaint. Outside a rebuild, text is then measured afresh.
    struct TForget {
        bool& Known;
        bool& InCache;
        ~TForget() { Known = InCache = false; }
    } forget{FTextSizeKnown, FInCache};
    switch (FButtonStyle) {
    case tbsSeparator:
        CopyBackground(cache, CI, Left(), Top());
        break;
    case tbsDivider: {
        CopyBackground(cache, CI, Left(), Top());
        const int section = m->GetSkinIndex(s_Divider);
        const int mask = section >= 0 ? m->GetMaskIndex(section, s_Divider, s_BordersMask) : -1;
        if (m->IsValidImgIndex(mask)) {
            const int mw = m->MaskSize(mask).cx;
            // The divider mask is centred in the button's width: width 20 and mask width 4 give a
            // strip from x 8 to 12, covering the full height.
            const TRect R((Width() - mw) / 2, 0, (Width() + mw) / 2, Height());
            DrawSkinRect(cache, R, true, CI, m->ma[mask], 0, true, m);
        }
        break;
    }
    default: {
        const int state = CurrentState();
        // The face excludes the arrow zone, which PaintArrowZone paints separately in the
        // rightmost columns.
        const TRect R(0, 0, Width() - ArrowWidth(), Height());
        if (FDrawOverBorder) {
            // PaintItem lets the border's corners show what lies behind.
            PaintItem(d, CI, true, state, R, pos, cache, true);
            DrawCaption();
            DrawGlyph();
        } else {
            // Without DrawOverBorder, the order is background, caption, glyph, then border, so the
            // border is drawn over the content.
            PaintItemBG(d, CI, state, R, pos, cache);
            DrawCaption();
            DrawGlyph();
            if (m->IsValidImgIndex(d->BorderIndex)) {
                TCacheInfo ci = CI;
                ci.X += Left();
                ci.Y += Top();
                DrawSkinRect(cache, R, true, ci, m->ma[d->BorderIndex], state, true, m);
            }
        }
        if (FButtonStyle == tbsDropDown)
            PaintArrowZone(CI);
        // The disabled look is applied after the arrow zone, so it covers the whole cache. OnPaint
        // runs last and receives the finished cache bitmap.
        if (!Enabled())
            PaintDisabledLook(this, d, FDisabledKind);
        if (OnPaint)
            OnPaint(this, cache);
        break;
    }
    }
    // Cleared only after a completed rebuild, so the paint routines copy this cache as it stands
    // until something marks it stale again.
    d->BGChanged = false;
}

// ---------------------------------------------------------------------------
// Painting.
void TsSpeedButton::Paint()
{
    TsCommonData* d = FCommonData.get();
    TsSkinManager* m = d->GetSkinManager();
    // A skin name that is set but not yet resolved to an index is resolved before the skinned
    // check is made.
    if (m && d->SkinIndex < 0 && !m->SkinName().empty())
        d->UpdateIndexes();
    if (!d->Skinned()) {
        StdPaint(true);
        return;
    }
    SkinnedPaint(Canvas()->Handle());
}

void TsSpeedButton::SkinnedPaint(HDC dc)
{
    TsCommonData* d = FCommonData.get();
    if (Width() <= 0 || Height() <= 0)
        return;
    // While a fade runs and its frame matches the current width, the fade's frame is shown instead
    // of the cache.
    if (FadeTimer && FadeTimer->Enabled() && FadeTimer->TmpBmp->Width() == Width()) {
        ::BitBlt(dc, 0, 0, Width(), Height(), FadeTimer->TmpBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
        return;
    }
    // The cache is always rebuilt for a hot or pressed button, after a Down change since the last
    // paint, or when the button was half visible last time. Otherwise the existing cache is copied
    // as it is.
    d->BGChanged = CurrentState() > 0 || Down() != FStoredDown || d->BGChanged || d->HalfVisible;
    FStoredDown = Down();
    d->HalfVisible = d->RepaintIfMoved();
    if (d->BGChanged) {
        FOldNumGlyphs = NumGlyphs();
        FOldSpacing = Spacing();
    } else if (FOldNumGlyphs != NumGlyphs() || FOldSpacing != Spacing()) {
        FOldNumGlyphs = NumGlyphs();
        FOldSpacing = Spacing();
        d->BGChanged = true;
    }
    // During urgent painting the possibly stale cache is copied without a rebuild.
    if (d->BGChanged && !d->UrgentPainting) {
        PrepareCache();
        // Over the border the cache has its corners already; a ready cache
        // is copied as it is.
        if (!FDrawOverBorder)
            UpdateCorners(d, 0);
    }
    ::BitBlt(dc, 0, 0, Width(), Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsSpeedButton::GraphRepaint()
{
    // GraphRepaint paints straight onto the parent's window at Left/Top, outside WM_PAINT, so it
    // needs a visible button and a parent with a window handle.
    if (Creating() || IsDestroying() || Loading() || !Visible() || !Parent() || !Parent()->HandleAllocated())
        return;
    TsCommonData* d = FCommonData.get();
    // Unskinned buttons and design time go through the ordinary Repaint.
    if (!d || !d->Skinned() || Designing()) {
        Repaint();
        return;
    }
    const bool fading = FadeTimer && FadeTimer->Enabled() && FadeTimer->TmpBmp->Width() == Width();
    // While fading the cache already holds the look the fade goes to.
    if (d->BGChanged && !fading) {
        PrepareCache();
        // When this paint is itself a copy into another control's canvas, overlapping siblings are
        // not drawn, which keeps siblings from painting each other in turn.
        if (!ControlState().Contains(csPaintCopy))
            PaintOverlappingSiblings(d->CacheBmp()->Canvas());
    }
    TBitmap* src = fading ? FadeTimer->TmpBmp : d->CacheBmp();
    if (!src || src->Width() == 0)
        return;
    HWND wnd = Parent()->Handle();
    HDC dc = ::GetDC(wnd);
    ::BitBlt(dc, Left(), Top(), Width(), Height(), src->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::ReleaseDC(wnd, dc);
}

void TsSpeedButton::PaintOverlappingSiblings(TCanvas* Canvas)
{
    TWinControl* parent = Parent();
    if (!parent || !Canvas)
        return;
    const TRect mine = BoundsRect();
    HDC dc = Canvas->Handle();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible())
            continue;
        const TRect b = c->BoundsRect();
        RECT both;
        const RECT r1{mine.left, mine.top, mine.right, mine.bottom}, r2{b.left, b.top, b.right, b.bottom};
        if (!::IntersectRect(&both, &r1, &r2))
            continue;
        const int saved = ::SaveDC(dc);
        // csPaintCopy is set only around the WM_PAINT call. The DC is passed in wParam, and
        // SaveDC/RestoreDC put the origin and clip back before the next sibling.
        c->SetControlState(c->ControlState() + csPaintCopy);
        ::SetViewportOrgEx(dc, b.left - mine.left, b.top - mine.top, nullptr);
        ::IntersectClipRect(dc, 0, 0, b.Width(), b.Height());
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        c->SetControlState(c->ControlState() - csPaintCopy);
        ::RestoreDC(dc, saved);
    }
}

// ---------------------------------------------------------------------------
// Fades.
void TsSpeedButton::ChangeStatePaint(bool Clicked, TkvAnimatEvent Event)
{
    TsCommonData* d = FCommonData.get();
    if (!d)
        return;
    const bool allow = EventEnabled(Event, FAnimatEvents, d->GetSkinManager());
    // A fade starts only when the event is allowed, no skin change is in progress, the section
    // fades, fading is not forbidden and no rebuild is already pending. In every other case a
    // running fade is stopped and the new look is shown at once.
    if (allow && !aSkinChanging && d->Skinned() && SectionFades(d) && !FadingForbidden && !d->BGChanged) {
        d->BGChanged = true;
        StartFade(Clicked);
    } else {
        d->BGChanged = true;
        StopFade();
        GraphRepaint();
    }
    // Glowing is handled after either path, for skinned buttons only.
    if (d->Skinned())
        ShowGlowingIfNeeded(d, Clicked);
}

void TsSpeedButton::StartFade(bool Clicked)
{
    TsCommonData* d = FCommonData.get();
    if (Designing() || !d)
        return;
    int start = 1;
    if (FadeTimer) {
        // A fade interrupted mid-way restarts from the mirrored level. With Iterations 10 and
        // FadeLevel 7, the new fade starts at 3, so the visible change continues instead of
        // jumping.
        start = FadeTimer->Iterations - FadeTimer->FadeLevel;
        FreeAndNil(FadeTimer);
    }
    if (!SectionFades(d) || FadingForbidden || !Visible() || !Parent() || !Parent()->HandleAllocated()) {
        GraphRepaint();
        return;
    }
    // The cache must match the current size before it is used as the starting picture.
    if (!d->CacheBmp() || d->CacheBmp()->Width() != Width() || d->CacheBmp()->Height() != Height())
        PrepareCache();
    FadeTimer = New<TsAnimTimer>(nullptr);
    FadeTimer->SetOwnerData(d);
    if (Clicked)
        FadeTimer->Iterations /= 2;
    FadeTimer->FadeLevel = start > 0 && start < FadeTimer->Iterations ? start : 1;
    TCanvas* cc = d->CacheBmp()->Canvas();
    PaintOverlappingSiblings(cc);
    // The current cache, with siblings painted over it, becomes the start picture. PrepareCache
    // then rebuilds the cache as the target look.
    FadeTimer->BmpFrom->Assign(d->CacheBmp());
    PrepareCache();
    PaintOverlappingSiblings(d->CacheBmp()->Canvas());
    UpdateCorners(d, 1);
    FadeTimer->SetEnabled(true);
    // The first step is taken at once rather than waiting for the first timer tick.
    FadeTimer->Timer();
}

void TsSpeedButton::StopFade()
{
    if (!FadeTimer)
        return;
    TsAnimTimer* t = FadeTimer;
    // The member is cleared before the timer is deleted, so any call made meanwhile finds no fade
    // running.
    FadeTimer = nullptr;
    const bool stepped = t->FadeLevel > 1;
    t->SetEnabled(false);
    delete t;
    // A repaint is needed only when the fade had stepped past its first level, and not while
    // destroying or designing.
    if (!IsDestroying() && !Designing() && stepped && FCommonData) {
        FCommonData->BGChanged = true;
        Repaint();
    }
}

// ---------------------------------------------------------------------------
// Mouse and drop-down.
void TsSpeedButton::DropDown()
{
    // TempControl is set before the open-menu check, so it names this button even when another
    // menu is already open.
    TempControl = this;
    StopFade();
    if (DropDownOpen)
        return;
    DropDownOpen = true;
    DroppedDown = true;
    // With no OnClick, the whole button acts as the menu button and is drawn pressed while the
    // menu shows.
    const bool noClick = !OnClick;
    TLifeWatch alive(this);
    // The flags are cleared however the menu ends, OnPopup or Popup raising included.
    auto cleanup = [&] {
        DropDownOpen = false;
        TempControl = nullptr;
        if (!alive.Alive())
            return;
        DroppedDown = false;
        if (noClick)
            FState = bsUp;
    };
    try {
        if (FCommonData)
            FCommonData->BGChanged = true;
        if (noClick)
            FState = bsDown;
        GraphRepaint();
        const TPoint p = ClientToScreen(TPoint(0, Height() + 1));
        FDropdownMenu->SetPopupComponent(this);
        FDropdownMenu->Popup(p.x, p.y);
        cleanup();
        if (!alive.Alive())
            return;
        const TPoint cur = kvCursorPos();
        // This rectangle is the button's own area in screen coordinates, worked back from p. For a
        // screen top of 100 and height 22, p.y is 123 and the rectangle spans 100 to 122.
        const TRect r(p.x, p.y - Height() - 1, p.x + Width(), p.y - 1);
        // If the cursor ended outside the button, a mouse-leave is sent so the hot look is
        // dropped.
        if (!r.Contains(cur))
            Perform(CM_MOUSELEAVE, 0, 0);
        if (alive.Alive() && (!FCommonData || !FCommonData->Skinned()))
            Repaint();
        else if (alive.Alive()) {
            FCommonData->BGChanged = true;
            GraphRepaint();
        }
    } catch (...) {
        cleanup();
        throw;
    }
}

void TsSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FHints.Hold();
    // The drop-down opens on a left press over the arrow zone, or anywhere on the button when
    // there is no OnClick. The inherited MouseDown is then skipped, so no click follows.
    if (Button == mbLeft && Enabled() && FButtonStyle == tbsDropDown && FDropdownMenu &&
        (X > Width() - sArrowZoneWidth || !OnClick)) {
        TLifeWatch alive(this);
        try {
            DropDown();
        } catch (...) {
            if (alive.Alive())
                FHints.Release();
            throw;
        }
        // The release went to the menu: the hints come back now.
        if (alive.Alive())
            FHints.Release();
        return;
    }
    TSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TsSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // ReleaseAny gives the hints back whichever way the press ended.
    FHints.ReleaseAny();
    if (Button == mbLeft && Enabled() && FButtonStyle == tbsDropDown) {
        DroppedDown = false;
        TempControl = nullptr;
    }
    TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TsSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TSpeedButton::ActionChange(Sender, CheckDefaults);
    auto* a = dynamic_cast<TCustomAction*>(Sender);
    if (!a)
        return;
    // The action list's images are taken only when it has an image list. The image index is copied
    // from the action in every case.
    if (a->ActionList() && a->ActionList()->Images())
        SetImages(a->ActionList()->Images());
    SetImageIndex(a->ImageIndex());
}

// ---------------------------------------------------------------------------
// Window procedure.
bool TsSpeedButton::SkinCommandBefore(TMessage& Message)
{
    // Returning false lets skin removal on a destroying button go on without the steps below.
    // Every other skin command first stops any running fade.
    if (Message.WParamHi == SMC_SKIN_REMOVE && IsDestroying())
        return false;
    StopFade();
    return true;
}

bool TsSpeedButton::SkinCommandAfter(TMessage& Message)
{
    switch (Message.WParamHi) {
    // Skin set: the button becomes opaque again if now skinned. Skin removal drops the opaque
    // style and repaints.
    case SMC_SKIN_SET:
        if (FCommonData->Skinned())
            FControlStyle += csOpaque;
        return true;
    case SMC_SKIN_REMOVE:
        FControlStyle -= csOpaque;
        if (Visible())
            Repaint();
        return false;  // goes on as an ordinary message
    default:
        if (Visible())
            Repaint();
        return true;
    }
}

bool TsSpeedButton::OwnCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    switch (Message.WParamHi) {
    case SMC_PARENT_UPDATED:
        // The repaint happens only when the button was actually in an update, so repeated parent
        // notices cost nothing.
        if (d->IsUpdating()) {
            d->SetUpdating(false);
            GraphRepaint();
        }
        return true;
    case SMC_REPAINT_NOW:
        // Ends any update and forces a full rebuild and repaint.
        d->SetUpdating(false);
        d->BGChanged = true;
        GraphRepaint();
        return false;
    }
    return false;
}

bool TsSpeedButton::BeforeFrame(TMessage& Message)
{
    // While common data exists, the frame's normal processing goes on. Without it, the message
    // goes straight to the inherited procedure and is reported handled.
    if (FCommonData)
        return false;
    TSpeedButton::WndProc(Message);
    return true;
}

void TsSpeedButton::NotSkinnedMessage(TMessage& Message)
{
    // The frame keeps the mouse above it; a press the mouse left is over.
    if (Message.Msg == CM_MOUSELEAVE && Enabled() && !Designing() && FState == bsDown)
        FState = bsUp;
    TSpeedButton::WndProc(Message);
}

void TsSpeedButton::SkinnedMouse(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    // A disabled button ignores mouse enter and leave.
    if (!Enabled())
        return;
    if (Message.Msg == CM_MOUSEENTER) {
        // The MouseAbove flag allows only one enter fade per entry. Repeated enter messages,
        // design time, or FMouseInControl already being set change nothing.
        if (FMouseInControl || Designing() || d->MouseAbove())
            return;
        d->SetMouseAbove(true);
        ChangeStatePaint(false, aeMouseEnter);
    } else {
        if (!d->MouseAbove())
            return;
        d->SetMouseAbove(false);
        // Leaving the button ends a press, so it is not drawn pressed after the mouse has left.
        if (FState == bsDown)
            FState = bsUp;
        if (Visible())
            ChangeStatePaint(false, aeMouseLeave);
    }
}

void TsSpeedButton::AfterInherited(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    // These run after the inherited handling, so the base button's state is already updated when
    // the new look is chosen.
    switch (Message.Msg) {
    case WM_MOVE:
        if (Designing() && !d->IsUpdating())
            Repaint();
        break;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        if (Designing() && !d->IsUpdating())
            GraphRepaint();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!Designing())
            ChangeStatePaint(true, aeMouseDown);
        break;
    case WM_LBUTTONUP:
        if (Designing() || IsDestroying())
            Message.Result = 1;
        else
            ChangeStatePaint(true, aeMouseUp);
        break;
    case CM_VISIBLECHANGED:
        d->SetMouseAbove(false);
        break;
    case CM_ENABLEDCHANGED:
        if ((Visible() || Designing()) && !Loading()) {
            d->BGChanged = true;
            GraphRepaint();
        }
        break;
    case CM_BUTTONPRESSED:
        d->BGChanged = true;
        GraphRepaint();
        break;
    }
}

bool TsSpeedButton::DoPaint(TsPaintRequest& Request)
{
    TsCommonData* d = FCommonData.get();
    // A paint request with a DC is served entirely from the cache when the request or the skin
    // data is skinned, except at design time.
    if (Request.Paint() && Request.DC() && !Designing() &&
        (Request.Skinned || (d && d->SkinIndex >= 0 && d->Skinned()))) {
        // The common procedure has nothing to do with a paint: the cache goes
        // straight to the context, also while the button is not ready yet but
        // its skin data is skinned (the canvas's font, pen and brush are not
        // needed for that).
        SkinnedPaint(Request.DC());
        return true;
    }
    if (!Request.Skinned)
        return false;
    // For a skinned control, background erasing is reported done with Result 1, so the cache copy
    // is the only drawing.
    if (Request.Erase()) {
        Request.Message.Result = 1;
        return true;
    }
    return false;
}

bool TsSpeedButton::OwnSkinnedMessage(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    // Answers the skin commands meant for this button. Result 1 means it is in an update.
    if (Message.Msg == SM_KORVEXCMD) {
        switch (Message.WParamHi) {
        case SMC_GET_UPDATING:
            Message.Result = d->IsUpdating() ? 1 : 0;
            return true;
        case SMC_SECTION_UPDATE:
            GraphRepaint();
            return true;
        case SMC_STOP_FADING:
            StopFade();
            return true;
        }
    }
    switch (Message.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        if (Visible())
            d->BGChanged = true;
        break;
    case WM_LBUTTONUP:
        // A release during a fade stops the fade and shows the final pressed-to-released look at
        // once.
        if (!Designing() && FadeTimer && FadeTimer->Enabled()) {
            StopFade();
            PrepareCache();
            GraphRepaint();
        }
        break;
    case CM_TEXTCHANGED:
        // With the caption shown, a text change rebuilds and repaints the cache, and the message
        // is consumed.
        if (FShowCaption) {
            d->BGChanged = true;
            GraphRepaint();
            return true;
        }
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        SkinnedMouse(Message);
        break;
    }
    return false;
}

// Every message goes through FFrame's procedure.
void TsSpeedButton::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

// ---------------------------------------------------------------------------
TsTimerSpeedButton::TsTimerSpeedButton(TComponent* AOwner) : TsSpeedButton(AOwner)
{
    // The width is set from the default height: a height of 25 gives a width of 21.
    SetWidth(Height() - 4);
}

// ---------------------------------------------------------------------------
KV_BEGIN_PUBLISHED(TsSpeedButton, TSpeedButton)
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, taCenter,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    // The AnimatEvents default is the set holding only aeGlobalDef.
    B.Set(L"AnimatEvents", &C::AnimatEvents, &C::SetAnimatEvents, TkvAnimatEvents{aeGlobalDef}.Ord(),
          {L"aeMouseEnter", L"aeMouseLeave", L"aeMouseDown", L"aeMouseUp", L"aeGlobalDef"}, L"TkvAnimatEvents");
    B.Int(L"Blend", &C::GetBlend, &C::SetBlend, 0);
    B.Enum(L"ButtonStyle", &C::ButtonStyle, &C::SetButtonStyle, tbsButton,
           {L"tbsButton", L"tbsCheck", L"tbsDropDown", L"tbsSeparator", L"tbsDivider", L"tbsTextButton"},
           L"TToolButtonStyle");
    B.Object(L"SkinData", &C::SkinData);
    B.Set(L"DisabledGlyphKind", &C::DisabledGlyphKind, &C::SetDisabledGlyphKind, 1, {L"dgBlended", L"dgGrayed"},
          L"TsDisabledGlyphKind");
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Ref(L"DropdownMenu", &C::DropdownMenu, &C::SetDropdownMenu);
    B.Bool(L"Grayed", &C::GetGrayed, &C::SetGrayed, false);
    B.Int(L"ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
    B.Ref(L"Images", &C::Images, &C::SetImages);
    B.Bool(L"Reflected", &C::Reflected, &C::SetReflected, false);
    B.Bool(L"ShowCaption", &C::ShowCaption, &C::SetShowCaption, true);
    B.Bool(L"DrawOverBorder", &C::DrawOverBorder, &C::SetDrawOverBorder, true);
    B.Int(L"TextOffset", &C::TextOffset, &C::SetTextOffset, 0);
    B.Enum(L"TextAlignment", &C::TextAlignment, &C::SetTextAlignment, taCenter,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Event(L"OnPaint", &C::OnPaint);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsTimerSpeedButton, TsSpeedButton)
    B.Bool(L"AllowTimer", &C::AllowTimer, &C::SetAllowTimer, true);
KV_END_PUBLISHED

namespace {
// Registration runs during static initialisation through the comma expression. The constant exists
// only to trigger it.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsSpeedButton, TsTimerSpeedButton>(), true);
} // namespace
