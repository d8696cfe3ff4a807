/*
 * Geometry and painting for skinned push buttons and bit buttons. The free functions place a
 * caption and a glyph from the button's size, the text extent, the layout, alignment, margin and
 * spacing, and shift them one pixel down and right when the button is pressed. TsPushButtonPainter
 * paints into the skin data's cache bitmap with the background, position and state it was built
 * with. Face either paints the whole item over its parent's background in one call, or paints the
 * background and then the border cut to a region. Caption, FocusFrame and MeasureCaption use a
 * given canvas or fall back to the cache's.
 */
#include "skin/core/sButtonPainter.h"

#include "skin/core/sBorders.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sGraphUtils.h"

TRect ButtonCaptionRect(int Width, int Height, TSize Text, bool Pressed)
{
    // The text is centred: a 40-wide caption in an 80-wide button gives x0 = 20 and a rectangle
    // from 19 to 62, one pixel wider on the left and two on the right.
    const int x0 = (Width - Text.cx) / 2;
    const int y0 = (Height - Text.cy) / 2;
    TRect r(x0 - 1, y0, Width - x0 + 2, Height - y0);
    if (Pressed)
        ::OffsetRect(&r, 1, 1);
    return r;
}

int ButtonMaxCaptionWidth(int Width, bool HasCaption, int GlyphWidth)
{
    if (!HasCaption)
        return 0;
    // A glyph takes its width plus 2 from the room: a 75-wide button with a 16-wide glyph leaves
    // 75 - 2 - 18 = 55 for the caption.
    return GlyphWidth != 0 ? Width - 2 - (GlyphWidth + 2) : Width - 2;
}

namespace {
// A negative margin counts as none (0); any other margin gets 3 pixels more, so 2 gives 5.
int GenMargin(int Margin) { return Margin < 0 ? 0 : Margin + 3; }
} // namespace

TSize BitBtnGlyphSize(bool ImageValid, TSize ImageSize, TSize GlyphBitmapSize, int NumGlyphs)
{
    // A glyph count of zero or less counts as one, so the division is always by at least 1; each
    // glyph gets an equal share of the strip's width.
    const int n = NumGlyphs > 0 ? NumGlyphs : 1;
    if (ImageValid)
        return TSize(ImageSize.cx / n, ImageSize.cy);
    if (GlyphBitmapSize.cx > 0)
        return TSize(GlyphBitmapSize.cx / n, GlyphBitmapSize.cy);
    return TSize();
}

TRect BitBtnImgRect(const TsBitBtnGeometry& G)
{
    const int gw = G.GlyphWidth, gh = G.GlyphHeight;
    const int tw = G.Text.cx, th = G.Text.cy;
    // Spacing counts only when there is both a glyph and a shown caption.
    const int sp = G.ShowCaption && gw > 0 && G.HasCaption ? G.Spacing : 0;
    const int gm = GenMargin(G.Margin);
    // dx and dy are half the room left over by glyph, spacing and text, less the margin; centred
    // layouts add dx once and far-aligned ones add it twice.
    const int dx = (G.Width - gw - sp - tw) / 2 - gm;
    const int dy = (G.Height - gh - sp - th) / 2 - gm;
    int x = 0, y = (G.Height - gh) / 2;
    switch (G.Layout) {
    case blGlyphLeft:
        // Width 100, glyph 16, spacing 4, text 40 and margin 2 give gm = 5 and dx = 15, so the
        // glyph sits at x 5, 20 or 35 for left, centre or right alignment.
        x = G.Alignment == taLeftJustify ? gm : G.Alignment == taCenter ? gm + dx : gm + 2 * dx;
        break;
    case blGlyphRight:
        // With the glyph on the right and centre alignment, text, spacing and glyph are centred
        // together: the same numbers put the glyph at (100 + 4 + 40 - 16) / 2 = 64, after text
        // from 20 to 60.
        x = G.Alignment == taLeftJustify ? G.Width - gm - 2 * dx - sp - gw
            : G.Alignment == taCenter    ? (G.Width + sp + tw - gw) / 2
                                         : G.Width - gw - gm;
        break;
    case blGlyphTop:
        x = (G.Width - gw) / 2 + 1;
        y = dy + gm;
        break;
    case blGlyphBottom:
        x = (G.Width - gw) / 2 + 1;
        y = G.Height - gm - dy - gh;
        break;
    }
    if (G.Pressed) {
        ++x;
        ++y;
    }
    // The reflection is drawn below the glyph, which moves up to make room.
    if (G.Reflected)
        y -= gw / 6;
    return TRect(x, y, x + gw, y + gh);
}

int BitBtnMaxCaptionWidth(const TsBitBtnGeometry& G)
{
    if (!G.ShowCaption || !G.HasCaption)
        return 0;
    // Here the raw margin is taken on both sides, without GenMargin's extra 3; a glyph beside the
    // text also takes its width plus the spacing.
    int w = G.Width - 2 * G.Margin;
    if ((G.Layout == blGlyphLeft || G.Layout == blGlyphRight) && G.GlyphWidth > 0)
        w -= G.GlyphWidth + G.Spacing;
    return w;
}

TRect BitBtnCaptionRect(const TsBitBtnGeometry& G, int BiDiFlags)
{
    TPoint glyphPos;
    TRect r;
    // CalcButtonLayout places glyph and caption together; only the caption rectangle is kept, and
    // glyphPos is dropped.
    CalcButtonLayout(TRect(0, 0, G.Width, G.Height), TPoint{G.GlyphWidth, G.GlyphHeight}, G.Text, G.Layout,
                     G.Alignment, G.Margin, G.Spacing, glyphPos, r, BiDiFlags);
    if (G.Pressed)
        ::OffsetRect(&r, 1, 1);
    return r;
}

TsPushButtonPainter::TsPushButtonPainter(TsCommonData* SkinData, const TCacheInfo& Back, const TPoint& Pos, int State)
    : FSkinData(SkinData), FBack(Back), FPos(Pos), FState(State)
{
}

TCanvas* TsPushButtonPainter::CanvasOr(TCanvas* Canvas) const
{
    // Drawing goes to the cache bitmap's canvas unless a canvas is given.
    return Canvas ? Canvas : FSkinData->CacheBmp()->Canvas();
}

TRect TsPushButtonPainter::Whole() const
{
    const TBitmap* cache = FSkinData->CacheBmp();
    return TRect(0, 0, cache->Width(), cache->Height());
}

void TsPushButtonPainter::Face(TsButtonBorder How, HRGN Region)
{
    // OverBackground paints everything in one call; any other value paints the background and then
    // the border cut to Region.
    if (How == TsButtonBorder::OverBackground) {
        // Background, border with the parent's picture in its transparent
        // corners, corner glyphs.
        PaintItem(FSkinData, FBack, true, FState, Whole(), FPos, FSkinData->CacheBmp(), true);
        return;
    }
    Background();
    RegionBorder(Region);
}

void TsPushButtonPainter::Background()
{
    PaintItemBG(FSkinData, FBack, FState, Whole(), FPos, FSkinData->CacheBmp());
}

void TsPushButtonPainter::RegionBorder(HRGN Region)
{
    TsSkinManager* m = FSkinData->GetSkinManager();
    if (!m || !m->IsValidImgIndex(FSkinData->BorderIndex))
        return;
    const TsMaskData& mask = m->ma[FSkinData->BorderIndex];
    // In state 0, an image whose DrawMode has flag 2 set gets no border; in every other state the
    // border is painted.
    if (FState != 0 || !(mask.DrawMode & 2))
        PaintRgnBorder(FSkinData->CacheBmp(), Region, true, mask, FState);
}

void TsPushButtonPainter::Caption(const UnicodeString& Text, const TRect& R, UINT Flags, TCanvas* Canvas)
{
    TCanvas* c = CanvasOr(Canvas);
    c->Brush()->SetStyle(bsClear);
    TRect r = R;
    // A copy of R is handed on, so the caller's rectangle stays as it was; any non-zero state is
    // passed as true.
    kvWriteTextEx(c, Text.c_str(), true, r, Flags, FSkinData, FState != 0);
}

bool TsPushButtonPainter::SectionShowsFocus() const
{
    TsSkinManager* m = FSkinData->GetSkinManager();
    // False without a manager or without a valid skin section; otherwise the section's own
    // ShowFocus flag.
    return m && m->IsValidSkinIndex(FSkinData->SkinIndex) && m->gd[size_t(FSkinData->SkinIndex)].ShowFocus;
}

void TsPushButtonPainter::FocusFrame(const TRect& R, int Margin, TCanvas* Canvas)
{
    TRect r = R;
    ::InflateRect(&r, Margin, Margin);
    FocusRect(CanvasOr(Canvas), r);
}

TSize TsPushButtonPainter::MeasureCaption(TCanvas* Canvas, const UnicodeString& Text, int MaxWidth, UINT Flags)
{
    TRect r(0, 0, MaxWidth, 0);
    // With DT_CALCRECT the text is measured, not drawn, starting from a rectangle MaxWidth wide
    // and 0 high.
    kvDrawText(Canvas->Handle(), Text, r, DT_CALCRECT | Flags);
    return TSize(r.Width(), r.Height());
}
