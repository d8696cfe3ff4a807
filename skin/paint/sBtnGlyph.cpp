/*
 * Draws a button's glyph onto the button's skinned picture or onto a canvas, from either a glyph
 * bitmap strip or an image-list image. DrawBtnGlyph clamps Blend on a copy of the info, works out
 * the grey tint once and then picks a path. A 32-bit bitmap has its frame cut out and
 * alpha-blended. Other bitmaps go through DrawGlyphEx. List images go through the alpha-list
 * routines, or through a keyed 24-bit copy for other lists. Drawing onto a canvas rather than the
 * cache goes through OnButtonCopy, which paints on a copy of the button's area and copies the
 * result back.
 */
#include "skin/paint/sBtnGlyph.h"

#include <algorithm>

#include "skin/paint/kvAlphaImageList.h"
#include "skin/paint/kvPNG.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// Key colour used when a list has no background colour of its own; the unskinned list path also
// makes it the bitmap's transparent colour.
constexpr TColor kNoListColor = 0xFF00FF;

TsColor SColor(TColor C)
{
    TsColor s;
    s.C = C;
    return s;
}

// True only for a disabled button whose DisabledGlyphKind includes Kind; an enabled button never
// matches.
bool DisabledWith(const TsBtnGlyphInfo& I, TsDisabledGlyphKindItem Kind)
{
    return !I.Enabled && I.DisabledGlyphKind.Contains(Kind);
}

// The tint of a greyed glyph, clNone when the glyph keeps its colours.
TColor GrayColorOf(const TsBtnGlyphInfo& I)
{
    // A Grayed glyph is tinted only in the normal state (State 0); a disabled glyph is tinted only
    // with dgGrayed. Hot or pressed Grayed glyphs keep their colours.
    if (!((I.State == 0 && I.Grayed) || DisabledWith(I, dgGrayed)))
        return clNone;
    // Skinned buttons take their section's colour; others take the system button face, converted
    // to RGB.
    return I.Skinned ? I.SectionColor : ColorToRGB(clBtnFace);
}

// Runs Paint on a 24-bit copy of the button's area of Canvas and copies the
// result back, so that blending sees what lies under the glyph.
template <class F>
void OnButtonCopy(const TsBtnGlyphInfo& I, TCanvas* Canvas, F Paint)
{
    // A zero-sized button has nothing to copy, so Paint is not called.
    if (I.Width <= 0 || I.Height <= 0)
        return;
    TOwned<TBitmap> area(CreateBmp24(I.Width, I.Height));
    HDC dc = area->Canvas()->Handle();
    ::BitBlt(dc, 0, 0, I.Width, I.Height, Canvas->Handle(), 0, 0, SRCCOPY);
    // The copy is taken from Canvas's origin and returned there, so Paint must draw in button
    // coordinates, using ImgRect as it is.
    Paint(area.get());
    ::BitBlt(Canvas->Handle(), 0, 0, I.Width, I.Height, dc, 0, 0, SRCCOPY);
}

// One frame of a 32-bit glyph drawn onto a canvas other than the cache.
void Draw32FrameOnCanvas(const TsBtnGlyphInfo& I, TCanvas* Canvas, const TRect& F, TColor Gray)
{
    // The frame size comes from ImgRect, not from the glyph bitmap.
    const int w = I.ImgRect.Width(), h = I.ImgRect.Height();
    if (w <= 0 || h <= 0)
        return;
    // A 32-bit PNG copy lets the frame's alpha bytes be edited before drawing.
    TOwned<TPNGGraphic> png(New<TPNGGraphic>());
    png->SetPixelFormat(pf32bit);
    png->SetSize(w, h);
    ::BitBlt(png->Canvas()->Handle(), 0, 0, w, h, I.Glyph->Canvas()->Handle(), F.left, F.top, SRCCOPY);
    // BitBlt keeps the four bytes of 32-bit DIBs; the frame's alpha stays.
    png->Reflected = I.Reflected;
    int blend = I.Blend;
    // A disabled dgGrayed glyph fades at least halfway: Blend 20 becomes 50, while Blend 70 stays
    // 70.
    if (DisabledWith(I, dgGrayed))
        blend = std::max(blend, 50);
    const TBitmapRows rows = png->Rows();
    // Only the normal state fades, and each alpha byte is scaled by (100 - blend) / 100. For
    // example, alpha 200 at blend 50 becomes 100.
    if (I.State == 0 && blend != 0)
        for (int y = 0; y < rows.Height; ++y) {
            uint8_t* p = rows.Row(y);
            for (int x = 0; x < rows.Width; ++x, p += 4)
                p[3] = uint8_t(p[3] * (100 - blend) / 100);
        }
    // Greying runs after fading, so the faded alpha is kept.
    if (Gray != clNone)
        GrayScale(png.get());
    OnButtonCopy(I, Canvas, [&](TBitmap* Area) { Area->Canvas()->Draw(I.ImgRect.left, I.ImgRect.top, png.get()); });
}

void DrawGlyphBitmap(const TsBtnGlyphInfo& I, TCanvas* Canvas, TColor Gray)
{
    TBitmap* glyph = I.Glyph;
    // Pixel access and alpha-keeping BitBlt need a DIB, so a device-dependent glyph is converted
    // first; this changes the caller's bitmap.
    if (glyph->HandleType() != bmDIB)
        glyph->SetHandleType(bmDIB);
    const bool onCache = Canvas == nullptr;
    if (glyph->PixelFormat() == pf32bit) {
        const int w = I.ImgRect.Width();
        // State picks the frame, capped at the last one, and NumGlyphs below 1 counts as 1. For
        // example, width 16, State 2 and NumGlyphs 2 give frame 1 at left 16.
        const int left = w * std::min(I.State, std::max(I.NumGlyphs, 1) - 1);
        const TRect F(left, 0, left + w, glyph->Height());
        // On the cache, CopyBmp32 blends by Blend only in the normal state, the same rule the
        // canvas path applies.
        if (onCache)
            CopyBmp32(I.ImgRect, F, I.Cache, glyph, EmptyCI, false, Gray, I.State == 0 ? I.Blend : 0, I.Reflected);
        else
            Draw32FrameOnCanvas(I, Canvas, F, Gray);
        return;
    }
    // Other pixel formats go through DrawGlyphEx, which picks the frame and the transparent colour
    // itself.
    auto paint = [&](TBitmap* Dst) {
        DrawGlyphEx(glyph, Dst, I.ImgRect, I.NumGlyphs, I.Enabled, I.DisabledGlyphKind, I.State, I.Blend, I.Down,
                    I.Reflected);
    };
    if (onCache)
        paint(I.Cache);
    else
        OnButtonCopy(I, Canvas, paint);
}

// Greys Bmp keeping its top-left colour.
void GrayKeepingCorner(TBitmap* Bmp)
{
    // Pixel (0, 0) is passed as the colour to leave untouched, so the keyed background stays a key
    // after greying.
    GrayScaleTrans(Bmp, SColor(Bmp->Canvas()->Pixels(0, 0)));
}

void DrawPlainListImage(const TsBtnGlyphInfo& I, TCanvas* Target, int X, int Y)
{
    TColor key;
    // The bitmap is owned here, and key receives the background it was filled with.
    TOwned<TBitmap> bmp(KeyedListImage(I.Images, I.Images, I.ImageIndex, key));
    // Unskinned buttons draw through the canvas with kNoListColor transparent, greyed only when
    // disabled with dgGrayed.
    if (!I.Skinned) {
        bmp->SetTransparentColor(kNoListColor);
        bmp->SetTransparent(true);
        if (DisabledWith(I, dgGrayed))
            GrayKeepingCorner(bmp.get());
        Target->Draw(X, Y, bmp.get());
        return;
    }
    const TRect all(0, 0, bmp->Width(), bmp->Height());
    // An enabled skinned button is greyed when Grayed and not Active. It is blended at Blend
    // percent only when it is not Active and Blend is at least 1.
    if (I.Enabled) {
        if (!I.Active && I.Grayed)
            GrayKeepingCorner(bmp.get());
        if (I.Active || I.Blend < 1)
            CopyTransBitmaps(I.Cache, bmp.get(), X, Y, SColor(key));
        else
            BlendTransRectangle(I.Cache, X, Y, bmp.get(), all, I.Blend / 100.0, SColor(key));
        return;
    }
    // A disabled button is greyed, faded to half, both or neither, as DisabledGlyphKind says.
    if (I.DisabledGlyphKind.Contains(dgGrayed))
        GrayKeepingCorner(bmp.get());
    if (I.DisabledGlyphKind.Contains(dgBlended))
        BlendTransRectangle(I.Cache, X, Y, bmp.get(), all, 0.5, SColor(key));
    else
        CopyTransBitmaps(I.Cache, bmp.get(), X, Y, SColor(key));
}

void DrawListImage(const TsBtnGlyphInfo& I, TCanvas* Target, TColor Gray)
{
    const int x = I.ImgRect.left, y = I.ImgRect.top;
    // Down adds one to the state given to the alpha-list routines, so pressed and down gives 3.
    const int state = I.State + (I.Down ? 1 : 0);
    // Blend fades only the normal state, as on the bitmap paths.
    const int blend = I.State == 0 ? I.Blend : 0;
    if (auto* alpha = dynamic_cast<TsAlphaImageList*>(I.Images)) {
        if (I.Skinned) {
            DrawAlphaImgList(alpha, I.Cache, x, y, I.ImageIndex, blend, Gray, state, I.NumGlyphs, I.Reflected);
        } else {
            // Unskinned disabled dgBlended images are faded at least halfway.
            const int b = std::max(DisabledWith(I, dgBlended) ? 50 : 0, blend);
            DrawAlphaImgListDC(alpha, Target->Handle(), x, y, I.ImageIndex, b, Gray, state, I.NumGlyphs, I.Reflected);
        }
        return;
    }
    DrawPlainListImage(I, Target, x, y);
}

} // namespace

void DrawBtnGlyph(const TsBtnGlyphInfo& Source, TCanvas* Canvas)
{
    // Blend is a percentage: outside 0..100 it would wrap the alpha bytes or
    // overshoot the blend weight on some of the paths below.
    TsBtnGlyphInfo Info = Source;
    Info.Blend = std::clamp(Info.Blend, 0, 100);
    const TColor gray = GrayColorOf(Info);
    // A non-empty glyph bitmap takes precedence over the image list; with neither a canvas nor a
    // cache, nothing is drawn.
    if (Info.Glyph && !Info.Glyph->Empty()) {
        if (Canvas || Info.Cache)
            DrawGlyphBitmap(Info, Canvas, gray);
        return;
    }
    // An index outside the list draws nothing.
    if (!Info.Images || Info.ImageIndex < 0 || Info.ImageIndex >= Info.Images->Count())
        return;
    // Skinned buttons draw onto their picture; Target serves the others.
    if (Info.Skinned && !Info.Cache)
        return;
    TCanvas* target = Canvas ? Canvas : Info.Cache ? Info.Cache->Canvas() : nullptr;
    if (!target)
        return;
    DrawListImage(Info, target, gray);
}

void DrawBtnGlyph(TControl* Control, TCanvas* Canvas)
{
    // Controls that do not implement TsBtnGlyphSource are ignored.
    if (auto* source = dynamic_cast<TsBtnGlyphSource*>(Control))
        DrawBtnGlyph(source->GlyphInfo(), Canvas);
}

TBitmap* KeyedListImage(TCustomImageList* List, TCustomImageList* ColorFrom, int Index, TColor& Key)
{
    // Key is ColorFrom's background in RGB, or kNoListColor when ColorFrom is nil or has clNone.
    Key = ColorFrom && ColorFrom->BkColor() != clNone ? ColorToRGB(ColorFrom->BkColor()) : kNoListColor;
    TOwned<TBitmap> bmp(CreateBmp24(List->Width(), List->Height()));
    FillDC(bmp->Canvas()->Handle(), TRect(0, 0, bmp->Width(), bmp->Height()), Key);
    // The image is drawn over the filled background, so pixels it leaves uncovered hold Key.
    List->Draw(bmp->Canvas(), 0, 0, Index, true);
    // release hands ownership to the caller.
    return bmp.release();
}
